// The help pages, about the maker and the information page as the app builds them, on a
// headless scene with the real screen and popup managers, through pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame.h"
#include "common/pointer.h"
#include "common/screen_stage.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/widgets_layout.h"
#include "screens/AboutScreen.h"
#include "screens/HelpScreen.h"
#include "screens/VidudidMessage.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace {

// Sets up the three pages together with their managers. Calls that would leave the screens, for
// the header and for links, end in lists that the tests read.
class InfoPagesTest : public ::testing::Test {
 protected:
  // Called by the tests and not from SetUp, since some must first choose the device language or
  // fill the document.
  void Build(screens::AboutDocument document = {}) {
    const test_stage::ScreenStage stage =
        test_stage::BuildScreenStage(scene, {"Splash", "menu"}, &pages);
    engine::SceneObject* canvas = stage.canvas;
    manager = stage.manager;
    engine::SceneObject* holder = scene.CreateObject("popups");
    holder->rect.Stretch();
    popups = holder->AddComponent<PopUpFrameWork::PopupManager>();
    help = screens::BuildHelpScreen(canvas);
    this->about = screens::BuildAboutScreen(canvas, std::move(document));
    // Set before the first showing, which already reports a header.
    this->about.screen->showHeaderInfor = [this](const std::vector<std::string>& l) {
      headers.push_back(l);
    };
    this->about.screen->openUrl = [this](const std::string& url) {
      // Reports success without opening a browser.
      opened.push_back(url);
      return true;
    };
    info = screens::BuildInformationScreen(canvas, holder);
    // The popup manager finds messages by id, so the message has to be registered before the
    // information page can open it.
    popups->popupInfos.push_back({screens::VidudidMessage::kPopupId, info.message});
    for (ScreenObjFrameWork::ScreenObj* s : std::initializer_list<ScreenObjFrameWork::ScreenObj*>{
             help.screen, this->about.screen, info.screen})
      manager->screens.push_back(s);
    Frames(2);
    // Moving from Splash to the menu leaves Splash on the back stack, which the help test later
    // expects to find there alone.
    manager->Show("menu");
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame, &drawing);
  }
  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }
  // A box with Arabic text keeps the text as it was given in the shaping component, and its own
  // text may hold the shaped form. Comparing through this function lets expectations be written as
  // plain strings.
  static std::string Shown(const engine::TextBox& box) {
    if (auto* shaped = box.GetComponent<engine::ArabicShapedText>()) return shaped->fixedText;
    return box.text;
  }
  // Gives -1 when no page is showing. Two pages at once fail the test but do not stop it, and the
  // later one is returned.
  int VisiblePage() const {
    int visible = -1;
    for (size_t i = 0; i < help.screen->screens.size(); ++i)
      if (help.screen->screens[i]->activeSelf()) {
        EXPECT_EQ(visible, -1) << "one page at a time";
        visible = int(i);
      }
    return visible;
  }
  static screens::AboutObject Entry(const char* ar, const char* en, const char* link) {
    screens::AboutObject o;
    o.text.AR = ar;
    o.text.EN = en;
    // The other two links are filled in even when this one is empty, so a tap that fell back on
    // them would show up in `opened`.
    o.link.general = link;
    o.link.ios = "https://ios.example/app";
    o.link.android = "https://android.example/app";
    return o;
  }

  engine::Scene scene;
  engine::NullRenderer drawing;
  ScreenObjFrameWork::ScreenObjManager* manager = nullptr;
  PopUpFrameWork::PopupManager* popups = nullptr;
  screens::HelpObjects help;
  screens::AboutObjects about;
  screens::InformationObjects info;
  // The stage gets the address of this list and the page names reported on showing land in it.
  // They can differ from the screen's id: "about" reports "Vidudid".
  std::vector<std::string> pages;
  std::vector<std::vector<std::string>> headers;
  std::vector<std::string> opened;
};

// ------------------------------------------------------------------------------------ help

TEST_F(InfoPagesTest, HelpPagesTurnWithNextAndTheLastGoesBackToTheMenu) {
  Build();
  manager->Show("help");
  Frames(1);
  ASSERT_EQ(help.screen->screens.size(), 5u);
  EXPECT_EQ(VisiblePage(), 0);
  EXPECT_EQ(pages.back(), "help");
  // Four presses lead from page 0 to page 4, the last, and the dot at the same index has to
  // follow.
  for (int page = 1; page < 5; ++page) {
    Tap(help.next->gameObject());
    EXPECT_EQ(VisiblePage(), page);
    EXPECT_EQ(help.screen->progressPoints[size_t(page)]->color, help.screen->dotCurrent);
  }
  // On the last page the button changes its label because its next press leaves the help.
  EXPECT_EQ(Shown(*help.screen->nextLabel), help.screen->lastText);
  Tap(help.next->gameObject());
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  EXPECT_EQ(manager->backStack, (std::vector<std::string>{"Splash"}))
      << "going back drops the menu's entry";
  // Shown again, it starts from the first page.
  manager->Show("help");
  Frames(1);
  EXPECT_EQ(VisiblePage(), 0);
  EXPECT_EQ(Shown(*help.screen->nextLabel), help.screen->nextText);
}

TEST_F(InfoPagesTest, NextOnTheLastHelpPageWithNoBackStackOnlyWarns) {
  Build();
  manager->Show("help");
  Frames(1);
  // Cleared after Show, because showing the help puts the menu on the back stack.
  manager->ClearBackStack();
  help.screen->ShowScreen(4);
  // The capture must exist before the tap to receive the warning.
  engine::Log::Capture log;
  Tap(help.next->gameObject());
  EXPECT_TRUE(log.Contains("There is no screen on the back stack"));
  EXPECT_EQ(manager->CurrentScreenId(), "help");
  EXPECT_EQ(VisiblePage(), 4);
}

TEST_F(InfoPagesTest, TheLastHelpPageNamesEveryKeyOfKeyboardPlay) {
  Build();
  engine::SceneObject* page = help.screen->screens.back().get();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->name(), "keyboard");
  std::string text;
  std::vector<engine::TextBox*> boxes;
  // The help has not been shown in this test, so inactive children are asked for as well.
  page->GetComponentsInChildren(boxes, true);
  // The line break keeps the end of one box and the start of the next from forming a key's name
  // together.
  for (engine::TextBox* box : boxes) text += box->text + "\n";
  for (const char* key : {"Tab", "Enter", "Backspace", "Esc", "1", "2", "3", "4"})
    EXPECT_NE(text.find(key), std::string::npos) << key << " is not on the page";
}

// --------------------------------------------------------------------------- about the maker

struct LanguageCase {
  const char* language;
  bool arabic;
};

class AboutLanguageTest : public InfoPagesTest,
                          public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(AboutLanguageTest, EntriesAndTitleFollowTheDeviceLanguage) {
  screens::AboutDocument doc;
  doc.entries = {Entry("نص أول", "First text", "https://one.example/"),
                 Entry("نص ثان", "Second text", "")};
  doc.titleAR = std::make_shared<engine::Texture>(engine::Bitmap(2, 2));
  doc.titleEN = std::make_shared<engine::Texture>(engine::Bitmap(2, 2));
  // Copies of the pointers, kept because the document is moved into the screen below. Two separate
  // textures let the last check tell by identity which title is shown.
  const engine::TexturePtr ar = doc.titleAR, en = doc.titleEN;
  // Set before Build, so the language is in place for both the building and the first showing.
  scene.language = GetParam().language;
  Build(std::move(doc));
  manager->Show("dorerUvazar");
  Frames(1);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0], (std::vector<std::string>{"من نحن"}));
  const std::vector<screens::AboutCell*> cells = about.screen->Cells();
  ASSERT_EQ(cells.size(), 2u);
  // A cell has a box for each language, and exactly one of the two may be active.
  EXPECT_EQ(cells[0]->textBox->gameObject().activeSelf(), GetParam().arabic);
  EXPECT_EQ(cells[0]->textBoxEn->gameObject().activeSelf(), !GetParam().arabic);
  if (GetParam().arabic)
    EXPECT_EQ(Shown(*cells[1]->textBox), "نص ثان");
  else
    EXPECT_EQ(cells[1]->textBoxEn->text, "Second text");
  EXPECT_EQ(about.screen->textImage->sprite, GetParam().arabic ? ar : en);
}

// A region after the language makes no difference: "ar_EG" is Arabic like "ar". A language with no
// text of its own, here French, gets the English.
INSTANTIATE_TEST_SUITE_P(Languages, AboutLanguageTest,
                         ::testing::Values(LanguageCase{"ar", true}, LanguageCase{"ar_EG", true},
                                           LanguageCase{"en_US", false},
                                           LanguageCase{"fr_FR", false},
                                           LanguageCase{"en", false}));

TEST_F(InfoPagesTest, AboutIsBuiltOnceAndItsEntriesOpenTheirGeneralLinkOnly) {
  screens::AboutDocument doc;
  doc.entries = {Entry("أ", "A", "https://one.example/"), Entry("ب", "B", "")};
  Build(std::move(doc));
  manager->Show("dorerUvazar");
  Frames(1);
  manager->Show("menu");
  Frames(1);
  // The second showing is the point of the test: building the list again would leave four cells
  // instead of two.
  manager->Show("dorerUvazar");
  Frames(1);
  const std::vector<screens::AboutCell*> cells = about.screen->Cells();
  ASSERT_EQ(cells.size(), 2u) << "the list is built at the first showing only";
  // Canvas y grows upwards, so the first entry stands above the second.
  EXPECT_GT(Centre(cells[0]->gameObject()).y, Centre(cells[1]->gameObject()).y);
  Tap(cells[0]->gameObject());
  Tap(cells[1]->gameObject());  // no general link: nothing, whatever its other links say
  EXPECT_EQ(opened, (std::vector<std::string>{"https://one.example/"}));
}

TEST(AboutDocument, TheShippedOneHasItsPicturesAndLinks) {
  const screens::AboutDocument doc = screens::LoadAboutDocument(engine::Resources::Default());
  ASSERT_GE(doc.entries.size(), 3u);
  EXPECT_NE(doc.titleAR, nullptr);
  EXPECT_NE(doc.titleEN, nullptr);
  for (const screens::AboutObject& e : doc.entries) {
    EXPECT_NE(e.image, nullptr);
    // The texts are optional, and value_or makes a missing one fail in the same way as an empty
    // one.
    EXPECT_FALSE(e.text.AR.value_or("").empty());
    EXPECT_FALSE(e.text.EN.value_or("").empty());
  }
}

TEST(AboutDocument, BadEntriesAreLeftOutAndUnusableLinksOpenNothing) {
  engine::Log::Capture log;
  const screens::AboutDocument doc = screens::ParseAboutDocument(
      R"json({"entries": [
           {"text": {"AR": "أ", "EN": "A"}, "image": "../secret.png",
            "link": {"general": "javascript:alert(1)"}},
           "not an entry",
           {"image": "about/hexaya.png"},
           {"text": {"AR": "ب"}, "image": "about/none.png", "link": {"general": "https://b.example/"}}
         ]})json",
      engine::Resources::Default(), "test");
  // Of the four items, the plain string and the one with a picture but no text are dropped. The
  // others stay, although parts of them cannot be used.
  ASSERT_EQ(doc.entries.size(), 2u);
  // A picture path that leaves the assets folder and a link of another scheme are emptied, while
  // the entry keeps its text.
  EXPECT_EQ(doc.entries[0].image, nullptr);
  EXPECT_TRUE(doc.entries[0].link.general.empty());
  EXPECT_EQ(doc.entries[1].link.general, "https://b.example/");
  // The path is allowed but yields no picture; the entry and its link remain.
  EXPECT_EQ(doc.entries[1].image, nullptr);
  EXPECT_TRUE(log.Contains("not a path inside the assets folder"));
  // An array where an object is expected gives a document without entries.
  EXPECT_TRUE(screens::ParseAboutDocument("[]", engine::Resources::Default(), "t").entries.empty());
}

// ------------------------------------------------------------------------- information page

TEST_F(InfoPagesTest, TheInformationPageReportsVidudidAndOpensItsMessage) {
  Build();
  manager->Show("about");
  Frames(1);
  EXPECT_EQ(pages.back(), "Vidudid");
  EXPECT_FALSE(info.message->innerMessage->activeInHierarchy());
  Tap(info.open->gameObject());
  // Time for the message to finish appearing; closing it below gets the same.
  Frames(20);
  ASSERT_TRUE(info.message->isShowing);
  engine::SceneObject* panel = info.message->innerMessage.get();
  ASSERT_TRUE(panel->activeInHierarchy());
  auto* fitter = panel->GetComponent<engine::AspectRatioFitter>();
  ASSERT_NE(fitter, nullptr);
  EXPECT_FLOAT_EQ(fitter->aspectRatio, 1.05f);
  // The fitter's setting alone does not prove the layout, so the size it produced is measured too:
  // 1.05 units wide for each unit of height.
  EXPECT_NEAR(panel->Size().x / panel->Size().y, 1.05f, 1e-3f);
  Tap(info.close->gameObject());
  Frames(20);
  EXPECT_FALSE(info.message->isShowing);
}

}  // namespace
