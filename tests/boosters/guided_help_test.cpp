// The guided help on the game screen: started by its button or by itself on a first run,
// moved on by the finger, restarted by a release that finds no word, stopped by a found word.
#include <gtest/gtest.h>

#include "board/effects/WorldSpace.h"
#include "booster_fixture.h"

namespace boostertest {
namespace {

using level::HelpUseKind;

// Runs the guided help against a real board and compares box text, target cell and hand position
// at each stage. The three strings are the texts expected for the first letter, the second letter
// and the rest of the word. A first run starts the help through hasHelp_, the other tests through
// the ADVANCE button; from there the bot's finger drives it. Time has to be run after each input
// before the result is read.
const char* kStep0 = "اضغط بشكل مستمر على الحرف الأول من الكلمة";
const char* kStep1 = "اسحب مع الاستمرار بالضغط إلى الحرف التالي من الكلمة";
const char* kStep2 = "استمر بالسحب حتى نهاية الكلمة المطلوبة";

class GuidedHelp : public BoosterFixture {
 protected:
  boosters::GuidedHelp& help() { return manager->guidedHelp; }
  bool BoxShown() { return help().helpAdvancBox && help().helpAdvancBox->activeSelf(); }
  std::string BoxText() { return help().helpAdvancBoxText ? help().helpAdvancBoxText->text : ""; }
  bool HandShown() { return help().hand && help().hand->activeSelf(); }
  // Compares world positions with a tolerance of 0.02. HandShown comes first, so a missing or
  // hidden hand gives false before its position is asked for.
  bool HandOn(const board::TesselObj* cell) {
    return HandShown() && engine::Distance(board::WorldPosition(*help().hand),
                                           board::WorldPosition(cell->gameObject())) < 0.02f;
  }
};

TEST_F(GuidedHelp, OnAFirstRunItStartsByItselfOnceTheFirstLayerHasOpened) {
  gm()->hasHelp_ = true;
  level::StartLevelOnGameScreen(game, "002255");
  bot->Step();
  bool early = false;
  // Bounded at 3000 steps so that a board that never gets ready fails the assertion below instead
  // of hanging. The tap dismisses suraStart whenever it is showing, and the early check is made
  // after every step, so even a brief premature start is remembered.
  for (int i = 0; i < 3000 && !bot->BoardReady(); ++i) {
    if (game.suraStart->isShowing) bot->Tap({0, 0});
    bot->Step();
    if (gm()->helpAdvance && board()->gameState != board::GameState::NONE) early = true;
  }
  ASSERT_TRUE(bot->BoardReady());
  EXPECT_FALSE(early) << "not before the first layer has opened";
  RunFor(0.1f);
  EXPECT_TRUE(gm()->helpAdvance);
  EXPECT_FALSE(gm()->hasHelp_) << "offered once";
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(BoxText(), kStep0);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(gm()->helpCuTar.get(), words[0].front());
  EXPECT_TRUE(HandOn(words[0].front())) << "the hand on the first letter of the first open word";
  EXPECT_TRUE(helpAnalytics.helps.empty()) << "the first-run help is not a help use";

  // The next level opens without it.
  gm()->SetUpGame("002256", false, false);
  WaitForBoard();
  RunFor(0.1f);
  EXPECT_FALSE(gm()->helpAdvance);
  EXPECT_FALSE(BoxShown());
  EXPECT_FALSE(HandShown());
}

TEST_F(GuidedHelp, TheFingerMovesItOnAndAReleaseWithoutAWordRestartsItAtStep0) {
  StartAndEnable("002002", 3);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  const Path& word = words[0];
  // The test follows the target as far as word[2], so a shorter word could not show the third
  // text.
  ASSERT_GE(word.size(), 3u);

  Press(BoosterType::ADVANCE);
  RunFor(0.1f);
  EXPECT_FALSE(manager->ButtonsInteractable()) << "off while the help runs";
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::ProgramHelp), 1);
  EXPECT_EQ(BoxText(), kStep0);
  EXPECT_TRUE(HandOn(word[0]));
  EXPECT_EQ(Label(BoosterType::ADVANCE), "44") << "the guided help has no count";

  // The finger goes down and stays down: the target moves on to word[1] while the press lasts, and
  // the release comes only at the end.
  bot->Press(word[0]->gameObject().CanvasPosition());
  RunFor(0.1f);
  EXPECT_EQ(BoxText(), kStep1);
  EXPECT_EQ(gm()->helpCuTar.get(), word[1]);
  // Text and target have already changed after 0.1 s, but the hand is still travelling, so its
  // position is checked only after a further second.
  RunFor(1.0f);  // the hand glides over
  EXPECT_TRUE(HandOn(word[1]));

  bot->MoveTo(word[1]->gameObject().CanvasPosition());
  RunFor(0.1f);
  EXPECT_EQ(BoxText(), kStep2);
  EXPECT_EQ(gm()->helpCuTar.get(), word[2]);

  // Lifted before the end of the word: back to the first letter.
  bot->Release();
  RunFor(0.1f);
  EXPECT_TRUE(gm()->helpAdvance);
  // helpSteps runs one ahead of the text names: 1 goes with kStep0, while 0 means no help is
  // running, as the next test expects after a found word.
  EXPECT_EQ(gm()->helpSteps, 1);
  EXPECT_EQ(BoxText(), kStep0);
  EXPECT_EQ(gm()->helpCuTar.get(), word[0]);
  EXPECT_TRUE(HandOn(word[0]));
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::ProgramHelp), 1) << "a restart is no new use";
}

TEST_F(GuidedHelp, AFoundWordEndsItAndBringsTheButtonsBack) {
  StartAndEnable("002002", 3);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  Press(BoosterType::ADVANCE);
  RunFor(0.1f);
  ASSERT_TRUE(gm()->helpAdvance);

  // Traces the very word the help is pointing at, in one go, so the help has to end from whatever
  // step the finger has brought it to.
  bot->Trace(words[0]);
  RunFor(0.2f);
  EXPECT_TRUE(Found(words[0]));
  EXPECT_FALSE(gm()->helpAdvance);
  EXPECT_EQ(gm()->helpSteps, 0);
  EXPECT_FALSE(BoxShown());
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(manager->ButtonsInteractable());
}

}  // namespace
}  // namespace boostertest
