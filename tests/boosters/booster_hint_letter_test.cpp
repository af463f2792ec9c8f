// Button labels, saved counts and the hint letter, pressed as a player would.
#include <gtest/gtest.h>

#include "board/Letters.h"
#include "booster_fixture.h"

namespace boostertest {
namespace {

using level::HelpUseKind;

class HintLetter : public BoosterFixture {};

TEST_F(HintLetter, LabelsShowTheCountWhileHeldElseThePriceWithTheCoin) {
  struct Case {
    BoosterType type;
    int32_t held;
    std::string label;
    bool gold;
  };
  const Case cases[] = {
      {BoosterType::WORD_HINT_TILE, 2, "x2", false},
      {BoosterType::WORD_HINT_TILE, 0, "11", true},
      {BoosterType::SHOW_FULL_WORD, 1, "x1", false},
      {BoosterType::SHOW_FULL_WORD, 0, "22", true},
      {BoosterType::SHUFFLE, 12, "x12", false},
      {BoosterType::SHUFFLE, 0, "33", true},
      // The guided help has no count: always its price.
      {BoosterType::ADVANCE, 5, "44", true},
  };
  for (const Case& c : cases) {
    data().boosterWordHintTile = data().boosterShowFullWord = data().boosterShuffle = c.held;
    manager->UpdateAllBoosterText();
    EXPECT_EQ(Label(c.type), c.label) << int(c.type) << " holding " << c.held;
    EXPECT_EQ(GoldShown(c.type), c.gold) << int(c.type) << " holding " << c.held;
  }
}

TEST_F(HintLetter, TwoHeldReadX2ThenX1ThenThePriceAndAUseAtZeroStillRevealsALetter) {
  data().boosterWordHintTile = 2;
  manager->UpdateAllBoosterText();
  StartAndEnable("002002", 3);
  ASSERT_EQ(Label(BoosterType::WORD_HINT_TILE), "x2");

  Press(BoosterType::WORD_HINT_TILE);
  EXPECT_EQ(HintsShown(), 1);
  EXPECT_EQ(Label(BoosterType::WORD_HINT_TILE), "x1");
  EXPECT_FALSE(GoldShown(BoosterType::WORD_HINT_TILE));

  Press(BoosterType::WORD_HINT_TILE);
  EXPECT_EQ(HintsShown(), 2);
  EXPECT_EQ(Label(BoosterType::WORD_HINT_TILE), "11");
  EXPECT_TRUE(GoldShown(BoosterType::WORD_HINT_TILE));

  // Holding none: one is given and used at once, and no gold is taken.
  data().gold = 0;
  Press(BoosterType::WORD_HINT_TILE);
  EXPECT_EQ(HintsShown(), 3);
  EXPECT_EQ(data().boosterWordHintTile, 0);
  EXPECT_EQ(data().gold, 0);
  EXPECT_EQ(Label(BoosterType::WORD_HINT_TILE), "11");

  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::LetterHelp), 3);
  EXPECT_EQ(sound.Count(boosters::kSoundHintUsed), 3);
  // Every report names the level's aya.
  for (const auto& [kind, path] : helpAnalytics.helps) EXPECT_EQ(path, gm()->LevelPosition());
  EXPECT_FALSE(helpAnalytics.helps.front().second.empty());
}

TEST_F(HintLetter, EveryCountChangeIsSaved) {
  data().boosterWordHintTile = 1;
  StartAndEnable("002002", 3);
  const int before = saving.saves;
  manager->AddBooster(BoosterType::SHUFFLE, 3);
  EXPECT_EQ(data().boosterShuffle, 3);
  EXPECT_EQ(Label(BoosterType::SHUFFLE), "x3");
  manager->AddBooster(BoosterType::ADVANCE, 1);  // no count, still saved
  EXPECT_EQ(saving.saves, before + 2);
}

TEST_F(HintLetter, AHintThatCannotBeGivenIsNeitherBoughtNorCounted) {
  StartAndEnable("002002", 3);
  // Every letter of the board's words is already shown.
  for (const auto& w : layer()->ActualWordDatas) w->hintShow = board::LetterCount(w->word);
  const int shown = HintsShown();
  for (int32_t held : {0, 1}) {
    data().boosterWordHintTile = held;
    manager->UpdateAllBoosterText();
    const int saves = saving.saves;
    Press(BoosterType::WORD_HINT_TILE);
    EXPECT_EQ(data().boosterWordHintTile, held);
    EXPECT_EQ(HintsShown(), shown);
    EXPECT_EQ(saving.saves, saves);
  }
  EXPECT_TRUE(helpAnalytics.helps.empty());
  EXPECT_EQ(sound.Count(boosters::kSoundHintUsed), 0);
}

// The game's gold pays for helps (tests/app/rewards_gold_test.cpp); a board without one gives
// them free.
TEST_F(HintLetter, WithoutAGoldBalanceEveryPurchaseMayGoAhead) {
  data().gold = 0;
  for (int32_t value : {0, 1, 1000}) EXPECT_TRUE(gm()->CanBuy(value)) << value;
}

}  // namespace
}  // namespace boostertest
