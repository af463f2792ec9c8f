// Stills of the real game at 540 x 960 with the offscreen renderer, as a player reaches each
// screen: the menu, a short aya, 2:255, a joined group, a difficulty-3 level, the win popup,
// the sura list, an aya grid, the about screen and the others. Each still checks what it is
// there to show, and every text and tinted icon on it meets the WCAG 2.1 AA contrast against
// what is drawn behind it. HEXAYA_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/scene_screens.h"
#include "board/TesselContainer.h"
#include "board/TesselContainerManager.h"
#include "build_config.h"
#include "common/contrast_check.h"
#include "engine/platform/offscreen.h"
#include "game_run_fixture.h"
#include "level/GameManager.h"
#include "level/GameScreen.h"
#include "level/GameScreenLayout.h"
#include "level/LevelBot.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "screens/LevelsScreenItems.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "screens/UpdateMessage.h"
#include "screens/VidudidMessage.h"
#include "screens/WinPopup.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

using engine::SceneObject;

class LookStills : public GameRunTest {
 protected:
  std::unique_ptr<engine::OffscreenCanvas> canvas;
  std::unique_ptr<GameRun> run;
  contrast::Report report;
  int stills = 0;

  void SetUp() override {
    GameRunTest::SetUp();
    canvas = std::make_unique<engine::OffscreenCanvas>(540, 960);
    ASSERT_TRUE(canvas->ok());
    run = Start();
    run->scene->screenSize = {540, 960};
  }
  void TearDown() override {
    run.reset();
    GameRunTest::TearDown();
  }

  void Wait(float seconds) { run->driver->bot().RunFor(seconds); }
  ScreenObjFrameWork::ScreenObjManager& Screens() { return *run->session.objects().screens; }
  SceneObject& Root() { return run->scene->root(); }

  // Draws a still and checks the contrast of what is drawn under `roots` (the screen in front,
  // or the popup over it, and what stays on top of every screen).
  engine::Bitmap Still(const std::string& name, std::vector<SceneObject*> roots) {
    run->scene->Frame(0.02f, &canvas->renderer());
    if (const char* shotDir = std::getenv("HEXAYA_SHOT_DIR"))
      canvas->SavePng((std::filesystem::path(shotDir) / (name + ".png")).string());
    engine::Bitmap pixels = canvas->ReadPixels();
    contrast::Checker checker(pixels, canvas->renderer().mapping());
    const size_t before = report.checked.size();
    for (SceneObject* root : roots)
      if (root) checker.Check(*root, report);
    EXPECT_GT(report.checked.size(), before) << name << ": nothing was checked";
    for (size_t i = before; i < report.checked.size(); ++i)
      report.checked[i].what = name + ": " + report.checked[i].what;
    ++stills;
    return pixels;
  }
  // The current screen, the header and the settings column: what a still of a screen shows.
  std::vector<SceneObject*> ScreenRoots() {
    return {&Screens().currentScreen->gameObject(), Root().FindChild("Header"),
            Root().FindChild("settingPopup")};
  }
  std::vector<SceneObject*> PopupRoots(const std::string& id) {
    return {&run->session.objects().popups->GetPopupById(id)->gameObject()};
  }

  // Plays `id` from the menu's play button, the sura start card let close by itself; with
  // `card`, a still of the card first.
  void Play(const std::string& id, int difficulty, const std::string& card = {}) {
    run->session.GetDataInGame().diffLevel = difficulty;
    run->session.levelSelection()->updateCurrentAya(id);
    ASSERT_TRUE(run->driver->PressPlay());
    if (!card.empty()) {
      Wait(0.6f);
      ASSERT_TRUE(run->driver->PopupShowing("suraStart"));
      Still(card, PopupRoots("suraStart"));
    }
    Wait(level::SURA_START_SECONDS + 1.5f);
    ASSERT_FALSE(run->driver->PopupShowing("suraStart"));
    ASSERT_TRUE(run->driver->bot().BoardReady());
  }
  void ToMenu() {
    run->scene->backKeyPressed = true;
    Wait(1);
    ASSERT_EQ(run->driver->CurrentScreen(), "menu");
  }
  level::SolvedWordsManager& Verse() { return *run->game().solvedWordsManager.get(); }
  // The sizes a still shows, in pixels of the 540 x 960 window, kept in the test's report.
  void Figures(const std::string& name) {
    const float px = 540.0f / 1080;
    board::TesselContainerManager* b = run->game().tesselContainerManager.get();
    RecordProperty(name + "_text_em_px", std::to_string(Verse().plan.fontSize * px));
    RecordProperty(name + "_verse_box_px", std::to_string(VerseArea().Size().y * px));
    RecordProperty(name + "_cell_px", std::to_string(120 * b->ScaleContainer * px));
    RecordProperty(name + "_cells",
                   std::to_string(b->GetCurrentTesselLayer()->GetTesselObjsInGame().size()));
  }
  SceneObject& VerseArea() { return *Verse().gameObject().parent(); }
};

TEST_F(LookStills, EveryScreenAsAPlayerSeesItWithTextsAndIconsInContrast) {
  // ---- the onboarding pages of the first start ----
  ASSERT_TRUE(run->driver->WaitForStart());
  Wait(1);
  ASSERT_EQ(run->driver->CurrentScreen(), "onboarding");
  auto& onboarding = static_cast<hexaya::OnboardingScreen&>(*Screens().currentScreen);
  for (int page = 1; page <= 3; ++page) {
    onboarding.setPage(page);
    Still("onboarding_" + std::to_string(page), ScreenRoots());
  }
  run->ToMenu();
  Wait(1);

  // ---- the menu, with its crescent count ----
  run->session.UpdateHilals(120);
  Still("menu", ScreenRoots());
  EXPECT_EQ(run->session.objects().menu->hilalsText->text, "120");
  run->session.objects().settings->OnEventSettingClicked();
  Wait(1);
  // The open column lies over the menu: what shows is the column.
  Still("menu_settings_column", {Root().FindChild("settingPopup"), Root().FindChild("Header")});
  run->session.objects().settings->OnEventSettingClicked();
  Wait(1);

  // ---- a short aya: large text in a box as tall as its lines ----
  Play("103001", 1, "sura_start_card");
  Still("game_short_103001", ScreenRoots());
  EXPECT_GE(Verse().plan.fontSize, 1.6f * level::VERSE_FONT_SIZE);
  EXPECT_LT(VerseArea().Size().y, level::VERSE_DISPLAY_SIZE.y);
  Figures("short");
  EXPECT_EQ(run->session.objects().gameHilals->text, "120");  // the header's count
  // The booster icons are drawn as outlined shapes: each outline against its button's face.
  SceneObject* row = Screens().currentScreen->gameObject().FindChild("BoosterRow");
  ASSERT_NE(row, nullptr);
  int outlines = 0;
  for (SceneObject* button : row->Children()) {
    const engine::Color face = button->GetComponent<engine::Image>()->color;
    std::vector<engine::Image*> parts;
    button->GetComponentsInChildren(parts);
    for (engine::Image* part : parts) {
      const std::string& name = part->gameObject().name();
      if (name != "HexEdge" && name != "Ring" && name.find("Edge") == std::string::npos) continue;
      ++outlines;
      EXPECT_GE(contrast::Ratio(part->color, face), 3.0) << contrast::PathOf(part->gameObject());
    }
  }
  EXPECT_GE(outlines, 4);
  ToMenu();

  // ---- 2:255: never below the authored size, nothing cut ----
  Play("002255", 1);
  Still("game_002255", ScreenRoots());
  Figures("2_255");
  EXPECT_GE(Verse().plan.fontSize, level::VERSE_FONT_SIZE);
  EXPECT_GE(VerseArea().Size().y + 0.5f, Verse().ContentHeight());
  // Its first part solved: the next-part button over the empty board.
  SceneObject* nextPart = run->game().nextPartBt.get();
  ASSERT_NE(nextPart, nullptr);
  for (int layer = 0; layer < 8 && !nextPart->activeSelf(); ++layer) {
    for (const auto& path : level::LevelBot::OpenWordPaths(
             *run->game().tesselContainerManager->GetCurrentTesselLayer()))
      run->driver->bot().Trace(path);
    Wait(3);
  }
  ASSERT_TRUE(nextPart->activeSelf());
  Still("game_next_part_002255", ScreenRoots());
  ToMenu();

  // ---- a joined group: the aya-end sign with its number between the ayat ----
  Play("112001", 1);
  Still("game_joined_112001", ScreenRoots());
  bool sign = false;
  for (level::SolvedWord* w : Verse().WordObjects())
    if (w->theWord == "*") sign = w->TextBoxOf()->text == "\u06DD\u0661";
  EXPECT_TRUE(sign);
  ToMenu();

  // ---- difficulty 3: the boards waiting behind never show between the cells in play ----
  Play("002282", 3);
  engine::Bitmap stacked = Still("game_stacked_002282", ScreenRoots());
  Figures("2_282_d3");
  // A long part: smaller than a short aya, never below the authored size, nothing cut.
  EXPECT_LT(Verse().plan.fontSize, 1.6f * level::VERSE_FONT_SIZE);
  EXPECT_GE(Verse().plan.fontSize, level::VERSE_FONT_SIZE);
  EXPECT_GE(VerseArea().Size().y + 0.5f, Verse().ContentHeight());
  board::TesselContainerManager* board = run->game().tesselContainerManager.get();
  ASSERT_GT(board->tesselContainersInLevel.size(), 1u);
  board::TesselContainer* front = board->GetCurrentTesselLayer();
  int between = 0;
  for (board::TesselContainer* waiting : board->tesselContainersInLevel) {
    if (waiting == front) continue;
    for (board::TesselObj* c : waiting->GetTesselObjsInGame()) {
      const engine::Vec2 p = c->gameObject().CanvasPosition();
      bool covered = false;
      for (board::TesselObj* f : front->GetTesselObjsInGame())
        covered |= (f->gameObject().CanvasPosition() - p).Length() < 64 * board->ScaleContainer;
      if (covered) continue;
      const engine::Vec2 px = canvas->renderer().mapping().ToPixel(p);
      const uint8_t* rgb = stacked.At(int(px.x), int(px.y));
      EXPECT_NEAR(rgb[1], board::BOARD_PLATE_COLOR.g * 255, 3) << "a waiting cell shows";
      ++between;
    }
  }
  EXPECT_GT(between, 0);

  // ---- the win popup, and the header's count updated by the win ----
  ASSERT_TRUE(run->driver->PlayLevel().won);
  Wait(1);
  Still("win_popup", PopupRoots("win"));
  Wait(1);
  EXPECT_EQ(run->session.objects().gameHilals->text,
            std::to_string(run->session.GetDataInGame().hilals));
  EXPECT_GT(run->session.GetDataInGame().hilals, 120);
  run->session.objects().popups->Hide("win");
  Wait(1);
  // Behind it, the whole of 2:282 in its box: inside the box's side margin, no line cut off.
  Still("game_full_002282", ScreenRoots());
  auto* full = Verse().gameObject().GetComponentInChildren<level::FullAya>();
  ASSERT_NE(full, nullptr);
  auto* fullBox = full->GetComponent<engine::TextBox>();
  EXPECT_LE(fullBox->layout().contentWidth, VerseArea().Size().x - level::VERSE_SIDE_MARGIN + 1);
  EXPECT_GE(VerseArea().Size().y + 0.5f, Verse().ContentHeight());
  ToMenu();

  // ---- the sura list, an aya grid with the ayat read marked, a short sura's grid ----
  Screens().Show("levels");
  Wait(1);
  Still("levels_suras", ScreenRoots());
  auto* levels = static_cast<screens::LevelsScreenObj*>(Screens().GetScreenById("levels"));
  // 2:282 was won: its button on the last page is marked read, the one before it is not.
  levels->SelectSura(run->session.quranIndexList()[1]);
  levels->SelectPage(5);
  Wait(0.5f);
  Still("levels_ayat_002", ScreenRoots());
  std::vector<SceneObject*> buttons = levels->AyaButtons();
  ASSERT_EQ(buttons.size(), 36u);  // 251 to 286
  auto* read = buttons[282 - 251]->GetComponent<screens::LevelItem>();
  EXPECT_TRUE(read->isRead);
  EXPECT_TRUE(read->readMark->activeSelf());
  EXPECT_FALSE(buttons[281 - 251]->GetComponent<screens::LevelItem>()->isRead);
  // A short sura: the card ends under its one row of buttons, not at the foot of the screen.
  levels->SelectSura(run->session.quranIndexList()[102]);
  Wait(0.5f);
  Still("levels_ayat_103", ScreenRoots());
  buttons = levels->AyaButtons();
  ASSERT_EQ(buttons.size(), 3u);
  const SceneObject& card = *levels->ayatCard;
  const float cardBottom = card.CanvasPosition().y - card.Size().y / 2;
  const float rowBottom = buttons[0]->CanvasPosition().y - buttons[0]->Size().y / 2;
  EXPECT_NEAR(cardBottom, rowBottom - levels->ayatCardPadding, 1);

  // ---- the pages the settings column opens ----
  for (const char* id : {"settings", "help", "about", "dorerUvazar", "achievement"}) {
    Screens().Show(id);
    Wait(1);
    Still(std::string("screen_") + id, ScreenRoots());
  }
  // The about page: version, verse text source and licence, the fonts' licences.
  Screens().Show("about");
  Wait(1);
  auto* about = static_cast<screens::InformationScreen*>(Screens().GetScreenById("about"));
  auto* shaped = about->body->GetComponent<engine::ArabicShapedText>();
  const std::string aboutText = shaped ? shaped->fixedText : about->body->text;
  for (const char* part : {HEXAYA_VERSION, "quran-json", "CC BY-SA 4.0", "Amiri Quran", "Lemonada",
                           "SIL OFL 1.1", "MIT"})
    EXPECT_NE(aboutText.find(part), std::string::npos) << part;
  // Its button opens where the verse text comes from.
  run->driver->Tap(*about->gameObject().FindChild("source"));
  Wait(1);
  ASSERT_TRUE(run->driver->PopupShowing(screens::VidudidMessage::kPopupId));
  Still("popup_verse_source", PopupRoots(screens::VidudidMessage::kPopupId));
  run->session.objects().popups->Hide(screens::VidudidMessage::kPopupId);
  Wait(1);

  // ---- the message popups ----
  Screens().Show("menu");
  Wait(1);
  if (auto* box = run->session.objects().noticeText->GetComponent<engine::TextBox>())
    engine::SetArabicText(*box,
                          "لا تستطيع اللعبة الكتابة في \u200E/home/player/.local/share/hexaya\u200E"
                          "، فلن يُحفظ تقدمك.");
  for (const char* id : {"internet", "motivation", "notice", "update", "update_forced"}) {
    std::string popup = id;
    if (popup.rfind("update", 0) == 0) {
      run->session.objects().update->Setup(popup == "update_forced");
      popup = "update";
    }
    run->session.objects().popups->Show(popup);
    Wait(1);
    Still(std::string("popup_") + id, PopupRoots(popup));
    run->session.objects().popups->Hide(popup);
    Wait(1);
  }

  EXPECT_GE(stills, 17);
  EXPECT_TRUE(report.failures().empty()) << report.Describe();
  for (const std::string& overflow : report.overflows) ADD_FAILURE() << overflow;
}

}  // namespace
}  // namespace app_test
