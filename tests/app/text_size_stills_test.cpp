// The text size setting on stills of the real game at 540 x 960: chosen on the settings
// screen, it grows the interface texts and the verse at once, and at 150 % the menu, 2:255 and
// the settings screen hold every text where it fitted at 100 %, the verse whole in its display,
// with every text in contrast. HEXAYA_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/contrast_check.h"
#include "engine/platform/offscreen.h"
#include "engine/textbox.h"
#include "game_run_fixture.h"
#include "level/GameScreen.h"
#include "level/GameScreenLayout.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "player/saved_state.h"
#include "screens/AdvacedSettings.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

using engine::SceneObject;

class TextSizeStills : public StillRunTest {
 protected:
  void SetUp() override {
    StillRunTest::SetUp();
    Wait(1);
  }
  void Wait(float seconds) { run->driver->bot().RunFor(seconds); }
  ScreenObjFrameWork::ScreenObjManager& Screens() { return *run->session.objects().screens; }
  std::vector<SceneObject*> Roots() {
    return {&Screens().currentScreen->gameObject(), run->scene->root().FindChild("Header")};
  }
  void Show(const char* id) {
    Screens().Show(id);
    Wait(1);
  }

  // Whether each drawn text box's lines lie in its rectangle.
  std::map<engine::TextBox*, bool> Fits(const std::vector<SceneObject*>& roots) {
    std::map<engine::TextBox*, bool> out;
    for (SceneObject* root : roots) {
      if (!root) continue;
      std::vector<engine::TextBox*> boxes;
      root->GetComponentsInChildren(boxes);
      for (engine::TextBox* box : boxes) {
        if (box->text.empty() || !box->gameObject().activeInHierarchy()) continue;
        const engine::TextLayout& l = box->layout();
        const engine::Vec2 size = box->gameObject().Size();
        out[box] = l.contentWidth <= size.x + 1 && l.height <= size.y + 1;
      }
    }
    return out;
  }
  // A still, its texts and icons in contrast.
  void Still(const std::string& name) {
    run->scene->Frame(0.02f, &canvas->renderer());
    if (const char* shotDir = std::getenv("HEXAYA_SHOT_DIR"))
      canvas->SavePng((std::filesystem::path(shotDir) / (name + ".png")).string());
    const engine::Bitmap pixels = canvas->ReadPixels();
    contrast::Checker checker(pixels, canvas->renderer().mapping());
    contrast::Report report;
    for (SceneObject* root : Roots())
      if (root) checker.Check(*root, report);
    EXPECT_FALSE(report.checked.empty()) << name;
    EXPECT_TRUE(report.failures().empty()) << name << ":\n" << report.Describe();
  }
  // Every text that fitted at 100 % fits at 150 %, and some grew.
  void ExpectGrownAndFitting(const std::string& name,
                             const std::map<engine::TextBox*, bool>& before) {
    int grown = 0;
    for (const auto& [box, fitted] : Fits(Roots())) {
      if (box->layout().request.size > box->fontSize * 1.1f) ++grown;
      auto was = before.find(box);
      if (was != before.end() && was->second) {
        EXPECT_TRUE(fitted) << name << ": " << contrast::PathOf(box->gameObject()) << " \""
                            << box->text << "\" no longer fits at " << box->layout().request.size;
      }
    }
    EXPECT_GT(grown, 0) << name << ": no text grew";
  }
  void PlayLongAya() {
    run->session.GetDataInGame().diffLevel = 1;
    run->session.levelSelection()->updateCurrentAya("002255");
    ASSERT_TRUE(run->driver->PressPlay());
    Wait(level::SURA_START_SECONDS + 1.5f);
    ASSERT_TRUE(run->driver->bot().BoardReady());
  }
  void ToMenu() {
    run->scene->backKeyPressed = true;
    Wait(1);
  }
  level::SolvedWordsManager& Verse() { return *run->game().solvedWordsManager.get(); }
};

TEST_F(TextSizeStills, At150PercentTheMenuALongAyaAndTheSettingsGrowWithoutClipping) {
  // At 100 %: what fits where, and the verse's size.
  const auto menu100 = Fits(Roots());
  Show("settings");
  const auto settings100 = Fits(Roots());
  ToMenu();
  PlayLongAya();
  const float verse100 = Verse().plan.fontSize;
  ToMenu();

  // 150 % pressed on the settings screen: saved, and on the scene at once.
  Show("settings");
  auto* settings = static_cast<screens::AdvacedSettings*>(Screens().GetScreenById("settings"));
  SceneObject* button150 = settings->gameObject().Find("panel/textSize150");
  ASSERT_NE(button150, nullptr);
  run->driver->Tap(*button150);
  EXPECT_EQ(run->session.GetDataInGame().textSizePercent, 150);
  EXPECT_FLOAT_EQ(run->scene->textScale, 1.5f);
  EXPECT_NE(run->store.GetString(player::SavedState::kDataKey).find("\"textSizePercent\":150"),
            std::string::npos)
      << "the choice is not in the saved state";
  Wait(0.5f);
  Still("text150_settings");
  ExpectGrownAndFitting("settings", settings100);

  ToMenu();
  Still("text150_menu");
  ExpectGrownAndFitting("menu", menu100);

  PlayLongAya();
  Still("text150_002255");
  EXPECT_GT(Verse().plan.fontSize, verse100);
  SceneObject& display = *Verse().gameObject().parent();
  EXPECT_GE(display.Size().y + 0.5f, Verse().ContentHeight()) << "the verse is cut";
  for (level::SolvedWord* w : Verse().WordObjects()) {
    const engine::Vec2 p = w->gameObject().CanvasPosition();
    EXPECT_LT(std::fabs(p.x), 540.0f) << w->theWord << " leaves the screen";
  }
}

TEST_F(TextSizeStills, TheSavedSizeHoldsAtTheNextStartAndABadOneReadsAsAKnownSize) {
  run->session.GetDataInGame().textSizePercent = 125;
  run->session.SaveData("test");
  run.reset();
  run = Start();
  run->ToMenu();
  EXPECT_FLOAT_EQ(run->scene->textScale, 1.25f);
  struct Case {
    int32_t stored;
    int32_t size;
  };
  for (const Case c : {Case{100, 100}, Case{125, 125}, Case{150, 150}, Case{130, 125}, Case{0, 100},
                       Case{-150, 100}, Case{1000, 100}, Case{160, 150}})
    EXPECT_EQ(screens::TextSizeOf(c.stored), c.size) << c.stored;
}

}  // namespace
}  // namespace app_test
