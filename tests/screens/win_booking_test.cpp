// Opening the win popup books the won level: the order of the steps, one crescent per letter
// (of every part), one booking per opening, the daily-challenge panel, and a missing record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/log.h"
#include "engine/rtl_text.h"
#include "win_fixture.h"

namespace win_test {
namespace {

using Log = std::vector<std::string>;

TEST_F(WinFixture, BooksInOrderAndCreditsOneCrescentPerLetter) {
  PlayLevel("001002");
  ASSERT_EQ(level->lettersCount, 20);
  ShowWin();

  EXPECT_EQ(game.log, (Log{"sound complete_level", "addAyaProgress 1:2", "GetNextLevel",
                           "UpdateHilals 20", "SaveData notDef", "OnLevelWon normal"}));
  EXPECT_TRUE(level->levelCompleted);
  EXPECT_EQ(game.data.hilals, 120);
  // The state written after the credit holds it.
  EXPECT_EQ(game.hilalsAtSave, (std::vector<int32_t>{120}));
  EXPECT_EQ(popup->oldHilals->text, "100");
  EXPECT_EQ(popup->hilalPlus->text, "+20");
  EXPECT_EQ(popup->totalHilals->text, "120");
  EXPECT_TRUE(popup->normalWinObj->activeSelf());
  EXPECT_FALSE(popup->dailyWinObj->activeSelf());

  // The motivation message is asked for once the popup closes, and once only.
  game.log.clear();
  popup->Hide(false);
  EXPECT_EQ(game.log, (Log{"CheckCanShowMotivation", "ShowMotivation"}));
  Frames(30);
  popup->Hide(false);
  EXPECT_EQ(game.Count("ShowMotivation"), 1);
}

TEST_F(WinFixture, ASnoozedMotivationIsNotAskedFor) {
  PlayLevel("001002");
  game.canShowMotivation = false;
  ShowWin();
  popup->Hide(false);
  EXPECT_EQ(game.Count("CheckCanShowMotivation"), 1);
  EXPECT_EQ(game.Count("ShowMotivation"), 0);
}

TEST_F(WinFixture, ALevelWithPartsCreditsTheLettersOfAllItsParts) {
  PlayLevel("001003");
  ASSERT_FALSE(level->hasAyaParts);
  // The tokens of the three parts, counted apart from the record.
  const int expected = content::LevelData::CountWordsListLetters(
      {"قل", "هو", "الله", "احد", "الله", "الصمد", "لم", "يلد", "ولم", "يولد"});
  ASSERT_GT(expected, content::LevelData::CountWordsListLetters({"لم", "يلد", "ولم", "يولد"}));

  ShowWin();
  EXPECT_EQ(game.Count("UpdateHilals " + std::to_string(expected)), 1);
  EXPECT_EQ(game.Count("addAyaProgress 1:3"), 1);
  EXPECT_EQ(game.data.hilals, 100 + expected);
  EXPECT_EQ(popup->hilalPlus->text, "+" + std::to_string(expected));
}

TEST_F(WinFixture, EachOpeningBooksExactlyOneWin) {
  PlayLevel("001002");
  ShowWin();
  // Asked again while it shows: nothing is booked twice.
  popups->Show(screens::WinPopup::kPopupId);
  Frames(1);
  EXPECT_EQ(game.Count("GetNextLevel"), 1);
  EXPECT_EQ(game.Count("addAyaProgress"), 1);
  EXPECT_EQ(game.Count("UpdateHilals"), 1);
  EXPECT_EQ(game.data.hilals, 120);

  popup->Hide(false);
  Frames(60);
  ASSERT_FALSE(popup->gameObject().activeSelf());
  ShowWin();
  EXPECT_EQ(game.Count("GetNextLevel"), 2);
  EXPECT_EQ(game.Count("addAyaProgress"), 2);
  EXPECT_EQ(game.data.hilals, 140);
  EXPECT_EQ(popup->oldHilals->text, "120");
  EXPECT_EQ(popup->totalHilals->text, "140");
}

TEST_F(WinFixture, ADailyLevelShowsTheDailyPanelAndBooksNothingInTheDatabase) {
  PlayLevel("001002");
  game.daily = true;
  ShowWin();
  EXPECT_TRUE(popup->dailyWinObj->activeSelf());
  EXPECT_FALSE(popup->normalWinObj->activeSelf());
  EXPECT_EQ(game.Count("addAyaProgress"), 0);
  EXPECT_FALSE(level->levelCompleted);
  // The position step is asked for (the game leaves it alone in a daily challenge).
  EXPECT_EQ(game.Count("GetNextLevel"), 1);
  EXPECT_FALSE(popup->btn_x2Reward->gameObject().activeSelf());
  EXPECT_TRUE(popup->btn_noTks->interactable);
  EXPECT_EQ(game.Count("OnLevelWon daily"), 1);
}

// The daily panel says whether this win earns the day's reward, and its button ends the daily
// level with the reward only then.
struct DailyRewardCase {
  bool due;
  const char* line;
  bool amountShown;
  const char* ended;
};

class DailyReward : public WinFixture, public ::testing::WithParamInterface<DailyRewardCase> {};

TEST_P(DailyReward, ThePanelTellsAndTheButtonCreditsOnlyAFirstWin) {
  const DailyRewardCase& c = GetParam();
  PlayLevel("001002");
  game.daily = true;
  game.rewardDue = c.due;
  ShowWin();
  EXPECT_EQ(popup->dailyRewardAmount->activeSelf(), c.amountShown);
  EXPECT_EQ(popup->dailyRewardGold->text, "+60");
  auto* line = popup->dailyRewardText->GetComponent<engine::ArabicShapedText>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->fixedText, c.line);
  popup->OnEarnReward();
  EXPECT_EQ(game.Count(c.ended), 1);
  EXPECT_EQ(game.Count("EndDailyChallenge"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    FirstAndSecondWin, DailyReward,
    ::testing::Values(DailyRewardCase{true, screens::WinPopup::kDailyRewardLine, true,
                                      "EndDailyChallenge credit"},
                      DailyRewardCase{false, screens::WinPopup::kDailyDoneLine, false,
                                      "EndDailyChallenge nothing"}),
    [](const auto& c) { return c.param.due ? "FirstWinOfTheDay" : "SecondWinSameDay"; });

TEST_F(WinFixture, WithoutALevelRecordNothingIsBookedAndTheGameGoesOn) {
  engine::Log::Capture capture;
  game.level = nullptr;
  ShowWin();
  EXPECT_TRUE(popup->isShowing);
  EXPECT_EQ(game.Count("addAyaProgress"), 0);
  EXPECT_EQ(game.data.hilals, 100);
  EXPECT_EQ(popup->hilalPlus->text, "+0");
  EXPECT_TRUE(capture.Contains("no level record"));
}

}  // namespace
}  // namespace win_test
