// Jump to aya in the built game, by taps: backing out of it keeps the range and the position
// the player had; picking an aya plays it and goes on in order from there.
#include <string>

#include "game_run_fixture.h"
#include "screens/AdvacedSettings.h"
#include "screens/LevelsScreenItems.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "ui/screen_obj.h"

namespace app_test {

using ScreenObjFrameWork::RecyclingListView;
namespace {

using player::Ranges;

// Each test gets its own run, already on the menu, and goes on by taps from there. The two screen
// pointers are looked up once in SetUp and belong to the run's session, so they must not be used
// after the run is gone.
class JumpToAyaRun : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    run->ToMenu();
    auto* screens = run->session.objects().screens;
    settings = static_cast<screens::AdvacedSettings*>(screens->GetScreenById("settings"));
    levels = static_cast<screens::LevelsScreenObj*>(screens->GetScreenById("levels"));
    // GetScreenById gives a base pointer and the casts above are unchecked, so this catches only a
    // null screen, not one of another type.
    ASSERT_TRUE(settings && levels);
  }

  void Tap(const engine::SceneObject& o) {
    // The frames after the tap let the screen react before the next lookup or check.
    run->driver->Tap(o);
    run->driver->Frames(10);
  }
  // The gear, then a button of the column.
  void FromColumn(const char* button) {
    screens::SettingPopup* popup = run->session.objects().settings;
    Tap(*popup->settingIcons[0]->parent());
    Tap(*popup->buttonsSettingContainer[0]->FindChild(button));
  }
  // Gives null when no button's keyValue equals the range's name. The tests dereference the result
  // at once, so they may ask only for ranges the settings screen offers.
  screens::OptionButton* Option(Ranges r) {
    for (auto& ref : settings->rangeOptButtons)
      if (ref && ref->keyValue == player::RangeName(r)) return ref.get();
    return nullptr;
  }
  engine::SceneObject& Back() { return *levels->gameObject().Find("backButton"); }
  // Presses play on the menu and gives the level it started.
  std::string Play() {
    EXPECT_TRUE(run->driver->PressPlay());
    return run->driver->LevelInPlay();
  }

  std::unique_ptr<GameRun> run;
  screens::AdvacedSettings* settings = nullptr;
  screens::LevelsScreenObj* levels = nullptr;
};

TEST_F(JumpToAyaRun, BackingOutKeepsTheRangeAndPositionThePlayerHad) {
  FromColumn("settings");
  ASSERT_EQ(run->driver->CurrentScreen(), "settings");
  Tap(Option(Ranges::JAma)->gameObject());
  ASSERT_EQ(run->session.GetDataInGame().currentRangeName, Ranges::JAma);
  const std::string position = run->Position();
  // A position is three digits of sura, then three of aya: "078001" is sura 78, aya 1.
  ASSERT_EQ(position, "078001");

  // Custom opens the levels screen. Until an aya is picked there, the range chosen before must
  // stay in force.
  Tap(Option(Ranges::Custom)->gameObject());
  ASSERT_EQ(run->driver->CurrentScreen(), "levels");
  Tap(Back());
  EXPECT_EQ(run->driver->CurrentScreen(), "settings");
  EXPECT_TRUE(Option(Ranges::JAma)->val);
  EXPECT_FALSE(Option(Ranges::FQ)->val);

  // Again, and away with the back key this time.
  Tap(Option(Ranges::Custom)->gameObject());
  ASSERT_EQ(run->driver->CurrentScreen(), "levels");
  // The flag stands in for the key itself and is acted on in the frames that follow. From here it
  // leads to the menu, not back to settings.
  run->scene->backKeyPressed = true;
  run->driver->Frames(10);
  ASSERT_EQ(run->driver->CurrentScreen(), "menu");

  EXPECT_EQ(run->session.GetDataInGame().currentRangeName, Ranges::JAma);
  EXPECT_EQ(Play(), position);
  // The stored record says so too.
  const nlohmann::json saved =
      nlohmann::json::parse(run->store.GetString(player::SavedState::kDataKey, "{}"));
  // A missing record or field reads as -1, so it fails here instead of passing for a range.
  EXPECT_EQ(saved.value("currentRangeName", -1), int(Ranges::JAma));
}

TEST_F(JumpToAyaRun, PickingAnAyaPlaysItAndPlayGoesOnInOrderFromIt) {
  FromColumn("settings");
  // Starting from another range makes the change to FQ below show that the pick caused it.
  Tap(Option(Ranges::JAma)->gameObject());
  Tap(Option(Ranges::Custom)->gameObject());
  ASSERT_EQ(run->driver->CurrentScreen(), "levels");
  RecyclingListView& list = *levels->suraListPanel->theList;
  ASSERT_EQ(list.RowCount(), 114);
  // Rows count from 0, so sura n is row n - 1. The row is scrolled into view first, because the
  // list reuses its items for the rows on show.
  list.ScrollToRow(17);
  run->driver->Frames(2);
  Tap(list.GetRowItem(17)->gameObject());  // sura 18
  engine::SceneObject* aya10 = nullptr;
  for (engine::SceneObject* b : levels->AyaButtons())
    if (b->GetComponent<screens::LevelItem>()->aya_num == 10) aya10 = b;
  ASSERT_NE(aya10, nullptr);
  run->driver->Tap(*aya10);
  ASSERT_TRUE(run->driver->RunUntil(
      [&] { return run->driver->CurrentScreen() == "game" && run->game().Play(); }, 5));
  EXPECT_EQ(run->driver->LevelInPlay(), "018010");
  EXPECT_EQ(run->session.GetDataInGame().currentRangeName, Ranges::FQ);
  EXPECT_FALSE(run->session.GetDataInGame().randomLevels);
  ASSERT_TRUE(run->driver->PlayLevel().won);
  // Winning 018010 moves the position on by one aya within the same sura.
  EXPECT_EQ(run->Position(), "018011");
}

}  // namespace
}  // namespace app_test
