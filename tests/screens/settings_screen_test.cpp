// The advanced settings screen driven by taps: the first opening, the difficulty and random
// switches, the range options and their labels, "Custom", and OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/localization_helper.h"
#include "screens_fixture.h"

namespace screens_test {

using ScreenObjFrameWork::RecyclingListView;
namespace {

using player::Ranges;
using Strings = std::vector<std::string>;

// Drives the settings screen by taps and reads the outcome from three places: the saved data, the
// host's records of saves, analytics and headers, and the knobs and option buttons on the screen.
// SettingsScreen finds an option by its range and works out where a knob must stand. JumpToAya
// builds on it and begins with "Custom" already tapped. The order inside a test matters: state
// goes into the host before the screen opens, and the save counter is reset afterwards where the
// opening's own saves would blur the count.
class SettingsScreen : public ScreensFixture {
 protected:
  // Null when no button carries the range's name. The tests use the result unchecked, so a range
  // asked for here must have an option on the screen.
  screens::OptionButton* Option(Ranges r) {
    for (auto& ref : settings->rangeOptButtons)
      if (ref && ref->keyValue == player::RangeName(r)) return ref.get();
    return nullptr;
  }
  float DiffKnobX() { return settings->diffLevelCircle->rect.anchoredPosition.x; }
  // The farthest the knob's centre can move from the middle with the knob still inside the track:
  // a track of 300 with a knob of 100 would give 100.
  float DiffHalfTravel() {
    return (settings->diffLevelBg->Size().x - settings->diffLevelCircle->Size().x) / 2;
  }
  // Plus the half travel is off, minus the half travel is on.
  float RandomKnobX() { return settings->randomCircle->rect.anchoredPosition.x; }
  float RandomHalfTravel() {
    return (settings->randomBg->Size().x - settings->randomCircle->Size().x) / 2;
  }
  // Lists the keys of all lit options, so comparing with a one-element list also proves that no
  // second option stayed lit.
  Strings Selected() {
    Strings out;
    for (auto& ref : settings->rangeOptButtons)
      if (ref->val) out.push_back(ref->keyValue);
    return out;
  }
};

TEST_F(SettingsScreen, FirstOpeningIsMarkedOnceAndTheHeaderFollowsTheScreen) {
  struct Case {
    int32_t before, after;
    int saves;
  };
  // Anything below 1 becomes 1 with one save; 1 and above stays and saves nothing. The -3 tells
  // setting the mark from adding one, which would give -2.
  for (Case c : {Case{0, 1, 1}, Case{-3, 1, 1}, Case{1, 1, 0}, Case{4, 4, 0}}) {
    SCOPED_TRACE(c.before);
    Open("menu");
    host->data.hasOpenSetupPage = c.before;
    // Reset after the menu has opened, so only saves made by opening the settings are counted.
    host->saves = 0;
    Open("settings");
    EXPECT_EQ(host->data.hasOpenSetupPage, c.after);
    EXPECT_EQ(host->saves, c.saves);
    EXPECT_EQ(host->headers.back(), Strings{content::LocalizationHelper::Localize("settings")});
  }
  EXPECT_EQ(pages.back(), "settings");
  Open("menu");
  EXPECT_EQ(host->headers.back(), Strings{""});  // leaving clears the title
}

TEST_F(SettingsScreen, DifficultySwitchCyclesThroughThreePlaces) {
  Open("settings");
  host->saves = 0;
  const float half = DiffHalfTravel();
  // With no room to travel, the three places would coincide and the knob checks below would prove
  // nothing.
  ASSERT_GT(half, 0);
  EXPECT_FLOAT_EQ(DiffKnobX(), half);  // difficulty 1 on the right
  // Kept to show that the switch moves its knob sideways only.
  const float y = settings->diffLevelCircle->rect.anchoredPosition.y;

  struct Step {
    int32_t level;
    float knob;
  };
  // From 1, the taps lead to 2 in the middle, 3 on the left, then wrap to 1 on the right.
  for (Step s : {Step{2, 0}, Step{3, -half}, Step{1, half}}) {
    Tap(*settings->diffLevelBg);
    EXPECT_EQ(host->data.diffLevel, s.level);
    EXPECT_FLOAT_EQ(DiffKnobX(), s.knob);
    EXPECT_FLOAT_EQ(settings->diffLevelCircle->rect.anchoredPosition.y, y);
  }
  // Nothing was cleared after opening, so this also shows that opening the screen reports no
  // difficulty of its own.
  EXPECT_EQ(host->analytics, (Strings{"SetDifficulty 2", "SetDifficulty 3", "SetDifficulty 1"}));
  EXPECT_EQ(host->saves, 3);
}

TEST_F(SettingsScreen, DifficultyFromARecordOlderThanTheSettingGoesToOne) {
  host->data.diffLevel = 0;
  Open("settings");
  EXPECT_FLOAT_EQ(DiffKnobX(), DiffHalfTravel());
  Tap(*settings->diffLevelBg);
  // The knob stood at the place of 1, but the record still held 0: had opening the screen written
  // 1, this tap would have led to 2.
  EXPECT_EQ(host->data.diffLevel, 1);
}

TEST_F(SettingsScreen, RandomSwitchFlipsAndMovesItsKnob) {
  Open("settings");
  host->saves = 0;
  const float half = RandomHalfTravel();
  EXPECT_FLOAT_EQ(RandomKnobX(), half);  // off
  Tap(*settings->randomBg);
  EXPECT_TRUE(host->data.randomLevels);
  EXPECT_FLOAT_EQ(RandomKnobX(), -half);
  Tap(*settings->randomBg);
  EXPECT_FALSE(host->data.randomLevels);
  EXPECT_FLOAT_EQ(RandomKnobX(), half);
  EXPECT_EQ(host->analytics, (Strings{"SetRandom 1", "SetRandom 0"}));
  EXPECT_EQ(host->saves, 2);
}

TEST_F(SettingsScreen, RangeOptionsCarryTheLocalizedLabelOfTheirRange) {
  Open("settings");
  // The loop below pairs buttons and ranges by index, so the two lists must have the same length
  // and order.
  ASSERT_EQ(settings->rangeOptButtons.size(), player::kAllRanges.size());
  for (size_t i = 0; i < player::kAllRanges.size(); ++i) {
    const std::string key(player::RangeName(player::kAllRanges[i]));
    screens::OptionButton* option = settings->rangeOptButtons[i].get();
    SCOPED_TRACE(key);
    EXPECT_EQ(option->keyValue, key);
    const std::string label = content::LocalizationHelper::Localize(key);
    EXPECT_NE(label, key);  // the table has it
    EXPECT_EQ(Shown(*option->tx), label);
    EXPECT_EQ(option->suraNum, 0);
  }
  EXPECT_EQ(Selected(), Strings{"FQ"});
  // The two looks: selected and not.
  EXPECT_EQ(Option(Ranges::FQ)->image->color, Option(Ranges::FQ)->images[0].color);
  // images[0] holds the selected look and images[1] the other; image is the one on show.
  EXPECT_EQ(Option(Ranges::Q1)->image->color, Option(Ranges::Q1)->images[1].color);
  EXPECT_TRUE(settings->listCover->activeSelf());
}

TEST_F(SettingsScreen, ChoosingARangeResumesItAtItsOwnPosition) {
  // A level id is three digits of sura and three of aya, so 080012 is sura 80, aya 12. The first
  // value is the current position, the second is lastAllowed.
  host->data.rangesProgress->JAma = player::RangeProgress{"080012", "080030"};
  Open("settings");
  host->saves = 0;

  Tap(*Option(Ranges::JAma));
  EXPECT_EQ(host->data.currentRangeName, Ranges::JAma);
  EXPECT_EQ(host->selection.currentRangeProgress()->current, "080012");
  EXPECT_EQ(Selected(), Strings{"JAma"});
  EXPECT_EQ(Option(Ranges::JAma)->image->color, Option(Ranges::JAma)->images[0].color);
  EXPECT_EQ(Option(Ranges::FQ)->image->color, Option(Ranges::FQ)->images[1].color);

  // A range never played starts at the first aya of its first sura.
  Tap(*Option(Ranges::Q2));
  EXPECT_EQ(host->selection.currentRangeProgress()->current, "007001");
  EXPECT_EQ(host->selection.currentRangeProgress()->lastAllowed, "007001");
  EXPECT_EQ(host->analytics, (Strings{"SetRange JAma", "SetRange Q2"}));
  // At least one save for each choice; the exact number is left open.
  EXPECT_GE(host->saves, 2);
  EXPECT_EQ(manager->CurrentScreenId(), "settings");
}

// "Custom" (jump to aya): the sura list of the whole Quran; only picking an aya there switches
// to the whole Quran in order. Each way of backing out keeps the range and position the
// player had.
class JumpToAya : public SettingsScreen {
 protected:
  // Random play on and JAma in play are both the opposite of what picking an aya sets, so a change
  // made too early would show. The two ranges also get different positions, so a mix-up between
  // them would show too.
  void SetUp() override {
    SettingsScreen::SetUp();
    host->data.randomLevels = true;
    host->data.rangesProgress->JAma = player::RangeProgress{"080012", "085001"};
    host->data.rangesProgress->FQ = player::RangeProgress{"010005", "010005"};
    host->selection.setCurrentRange(Ranges::JAma);
    Open("settings");
    // Cleared before the tap on "Custom", so ExpectUnchanged covers that tap as well.
    host->analytics.clear();
    host->saves = 0;
    Tap(*Option(Ranges::Custom));
  }
  RecyclingListView& List() { return *levels->suraListPanel->theList; }
  // Expects exactly the values written in SetUp, so the two must be changed together. The range is
  // checked both in the saved data and in the selection, and an empty setUps means that no game
  // was prepared.
  void ExpectUnchanged() {
    EXPECT_EQ(host->data.currentRangeName, Ranges::JAma);
    EXPECT_EQ(host->selection.currentRangeName(), Ranges::JAma);
    EXPECT_EQ(*host->data.rangesProgress->JAma, (player::RangeProgress{"080012", "085001"}));
    EXPECT_EQ(*host->data.rangesProgress->FQ, (player::RangeProgress{"010005", "010005"}));
    EXPECT_TRUE(host->data.randomLevels);
    EXPECT_TRUE(host->analytics.empty());
    EXPECT_EQ(host->saves, 0);
    EXPECT_TRUE(host->setUps.empty());
  }
};

TEST_F(JumpToAya, OpensTheSuraListOfTheWholeQuranAndChangesNothingYet) {
  EXPECT_EQ(manager->CurrentScreenId(), "levels");
  EXPECT_TRUE(levels->jumping());
  // The range in play, JAma, would give 37 rows.
  EXPECT_EQ(List().RowCount(), 114);
  ExpectUnchanged();
}

TEST_F(JumpToAya, BackingOutWithTheBackButtonKeepsTheRangeAndPosition) {
  Tap(*levels->gameObject().Find("backButton"));
  EXPECT_EQ(manager->CurrentScreenId(), "settings");
  ExpectUnchanged();
  EXPECT_EQ(Selected(), Strings{"JAma"});
  EXPECT_FLOAT_EQ(RandomKnobX(), -RandomHalfTravel()) << "random play still on";
  // The sura list opened another way is that of the range in play again.
  Open("levels");
  EXPECT_FALSE(levels->jumping());
  EXPECT_EQ(List().RowCount(), 37);
}

TEST_F(JumpToAya, BackingOutFromASurasAyatKeepsTheRangeAndPosition) {
  // Rows count from 0, so row 1 is sura 2. The frame after scrolling lets the list lay out the row
  // before its item is asked for.
  List().ScrollToRow(1);
  Frames(1);
  Tap(List().GetRowItem(1)->gameObject());  // sura 2: its ayat
  // The two taps on the back button below only make sense from the ayat: the first returns to the
  // sura list, the second to the settings.
  ASSERT_TRUE(levels->ayatView->activeSelf());
  Tap(*levels->gameObject().Find("backButton"));
  Tap(*levels->gameObject().Find("backButton"));
  EXPECT_EQ(manager->CurrentScreenId(), "settings");
  ExpectUnchanged();
}

TEST_F(JumpToAya, LeavingForTheMenuKeepsTheRangeAndPosition) {
  // The key is taken up by the next frame and leads straight to the menu, past the settings.
  scene.backKeyPressed = true;
  Frames(1);
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  ExpectUnchanged();
  Open("levels");
  // Leaving by this way ends the jump too, or the list would still have 114 rows.
  EXPECT_EQ(List().RowCount(), 37);
}

TEST_F(JumpToAya, PickingAnAyaSwitchesToTheWholeQuranInOrderAndPlaysIt) {
  List().ScrollToRow(1);
  Frames(1);
  Tap(List().GetRowItem(1)->gameObject());  // sura 2
  screens::LevelItem* aya = nullptr;
  for (engine::SceneObject* b : levels->AyaButtons())
    if (auto* item = b->GetComponent<screens::LevelItem>(); item->aya_num == 7) aya = item;
  ASSERT_NE(aya, nullptr);
  Tap(*aya);

  EXPECT_EQ(host->data.currentRangeName, Ranges::FQ);
  EXPECT_FALSE(host->data.randomLevels);
  // The report says "Custom" although the range stored is FQ, and random play is switched off
  // first.
  EXPECT_EQ(host->analytics, (Strings{"SetRandom 0", "SetRange Custom"}));
  EXPECT_GE(host->saves, 1);
  ASSERT_EQ(host->setUps.size(), 1u);
  EXPECT_EQ(std::get<0>(host->setUps[0]), "002007");
  EXPECT_EQ(host->data.rangesProgress->FQ->current, "002007");
  // Jumping back from sura 10 to sura 2 moves only the current position; lastAllowed stays where
  // it was.
  EXPECT_EQ(host->data.rangesProgress->FQ->lastAllowed, "010005");
  EXPECT_EQ(*host->data.rangesProgress->JAma, (player::RangeProgress{"080012", "085001"}))
      << "the range left keeps its own position";
  EXPECT_EQ(manager->CurrentScreenId(), "game");
  // Back in the settings, the whole Quran is the range shown, in order.
  Open("settings");
  EXPECT_EQ(Selected(), Strings{"FQ"});
  EXPECT_FLOAT_EQ(RandomKnobX(), RandomHalfTravel());
}

TEST_F(SettingsScreen, OptionsAnswerOnceAfterManyOpenings) {
  // Listeners added again at each opening would pile up, and after four openings one tap would
  // report four times.
  for (int i = 0; i < 3; ++i) {
    Open("settings");
    Open("menu");
  }
  Open("settings");
  host->analytics.clear();
  Tap(*Option(Ranges::Q1));
  EXPECT_EQ(host->analytics, Strings{"SetRange Q1"});
}

TEST_F(SettingsScreen, OkGoesToTheMenu) {
  Open("settings");
  engine::SceneObject* ok = settings->gameObject().Find("panel/okButton");
  ASSERT_NE(ok, nullptr);
  Tap(*ok);
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  // Hidden now: the same spot no longer reaches the difficulty switch.
  Tap(*settings->diffLevelBg);
  // A tap that reached the switch would have made this 2.
  EXPECT_EQ(host->data.diffLevel, 1);
}

}  // namespace
}  // namespace screens_test
