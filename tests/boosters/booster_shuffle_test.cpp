// The shuffle: the paid one from the button and the free one after a word traced over other
// words' cells.
#include <gtest/gtest.h>

#include "booster_fixture.h"

namespace boostertest {
namespace {

using level::HelpUseKind;

// Checks shuffles by what they leave behind: the saved count, the button label, the reported help
// uses, the chime and whether the buttons can be pressed. The first two tests press the button,
// holding two and then none; the third traces a word across foreign cells and lets the board
// shuffle by itself. In each, a DurationLoadShuffleSuccess above zero on the played layer is the
// sign that a shuffle ran.
class Shuffle : public BoosterFixture {};

TEST_F(Shuffle, TheButtonReshufflesSpendsOneAndTheButtonsWaitForTheRebuild) {
  data().boosterShuffle = 2;
  manager->UpdateAllBoosterText();
  StartAndEnable("002002", 3);
  board::TesselContainer* played = layer();
  const auto before = OpenWords();

  Press(BoosterType::SHUFFLE);
  EXPECT_EQ(data().boosterShuffle, 1);
  EXPECT_EQ(Label(BoosterType::SHUFFLE), "x1");
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::Reshuffel), 1);
  EXPECT_EQ(sound.Count(boosters::kSoundHintUsed), 1);
  // Read only after the press, since the field is still 0 on a layer that has not been shuffled.
  const float duration = played->DurationLoadShuffleSuccess;
  ASSERT_GT(duration, 0);
  EXPECT_FALSE(manager->ButtonsInteractable());

  // The two runs straddle the rebuild: 0.1 s before its end the buttons must be off, 0.1 s after
  // it they must be on.
  RunFor(duration - 0.1f);
  EXPECT_FALSE(manager->ButtonsInteractable()) << "off until the board is rebuilt";
  RunFor(0.2f);
  EXPECT_TRUE(manager->ButtonsInteractable());
  EXPECT_EQ(layer(), played);
  EXPECT_EQ(OpenWords().size(), before.size()) << "the same words, laid again";
}

TEST_F(Shuffle, HoldingNoneStillShufflesAndLeavesTheCountAtZero) {
  // With none held the count must end at 0, not -1, and the label stays the price, yet the use is
  // still reported.
  data().boosterShuffle = 0;
  StartAndEnable("002002", 3);
  Press(BoosterType::SHUFFLE);
  EXPECT_GT(layer()->DurationLoadShuffleSuccess, 0);
  EXPECT_EQ(data().boosterShuffle, 0);
  EXPECT_EQ(Label(BoosterType::SHUFFLE), "33");
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::Reshuffel), 1);
}

TEST_F(Shuffle, TheFreeShuffleAfterAMixedWordFindChangesNoCountAndReportsNothing) {
  data().boosterShuffle = 2;
  manager->UpdateAllBoosterText();
  Path own, foreign;
  ASSERT_TRUE(FindForeignPath(own, foreign)) << "no level lets a word be traced over other cells";
  RunFor(float(manager->helpToolsDelay) + 0.1f);
  board::TesselContainer* played = layer();
  // This zero is the baseline: without it, the check after the trace could pass on an earlier
  // shuffle.
  ASSERT_EQ(played->DurationLoadShuffleSuccess, 0) << "not shuffled yet";
  const int savesBefore = saving.saves;

  bot->Trace(foreign);
  RunFor(1.2f);  // the reshuffle comes a second after the word
  EXPECT_GT(played->DurationLoadShuffleSuccess, 0) << "the board was reshuffled";
  EXPECT_EQ(data().boosterShuffle, 2);
  EXPECT_EQ(Label(BoosterType::SHUFFLE), "x2");
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::Reshuffel), 0);
  EXPECT_TRUE(helpAnalytics.helps.empty());
  EXPECT_EQ(saving.saves, savesBefore + 1)
      << "the found word is saved; the free shuffle changed no count and saves nothing";
  EXPECT_EQ(sound.Count(boosters::kSoundHintUsed), 1) << "the chime still plays";

  // The buttons come back once the board is rebuilt.
  RunFor(played->DurationLoadShuffleSuccess + 0.1f);
  EXPECT_TRUE(manager->ButtonsInteractable());
}

}  // namespace
}  // namespace boostertest
