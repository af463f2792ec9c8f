// The full-word reveal: from the button on the game screen, and on a layer laid by hand with
// found words and fillers in front, in both its trail and its hand variant.
#include <gtest/gtest.h>

#include "board/TesselContainer.h"
#include "board/board_fixture.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/MoveTo.h"
#include "board/effects/TemplateContainer.h"
#include "board/effects/WorldSpace.h"
#include "booster_fixture.h"

namespace boostertest {
namespace {

using level::HelpUseKind;

// ---------------------------------------------------------------- from the game screen

class FullWordOnScreen : public BoosterFixture {};

// The first word is traced by hand beforehand, so the reveal has to skip it, take the second and
// leave the third untouched.
TEST_F(FullWordOnScreen, TheButtonSelectsTheNextOpenWordAndStopsBeforeTheOneAfter) {
  data().boosterShowFullWord = 1;
  StartAndEnable("002002", 3);
  auto words = OpenWords();
  ASSERT_GE(words.size(), 3u);
  bot->Trace(words[0]);
  RunFor(0.3f);
  ASSERT_TRUE(Found(words[0]));

  Press(BoosterType::SHOW_FULL_WORD);
  EXPECT_FALSE(manager->ButtonsInteractable()) << "off while the word is revealed";
  EXPECT_EQ(data().boosterShowFullWord, 0);
  // With the last one spent the label changes to the price, the second of the costs set in the
  // fixture.
  EXPECT_EQ(Label(BoosterType::SHOW_FULL_WORD), "22");
  EXPECT_EQ(helpAnalytics.Helps(HelpUseKind::WordHelp), 1);
  EXPECT_EQ(sound.Count(boosters::kSoundHintUsed), 1);

  // A step of 0.2 s per letter, a trail's flight of a second, the word's completion.
  RunFor(0.2f * float(words[1].size()) + 2.0f);
  EXPECT_TRUE(Found(words[1]));
  EXPECT_TRUE(manager->ButtonsInteractable()) << "back once the word is found";
  for (board::TesselObj* c : words[2]) {
    EXPECT_FALSE(c->isCompleted);
    EXPECT_FALSE(c->selected);
  }
  // Every trail went back to the pool.
  auto* effects = board::EffectManager::Instance(scene);
  ASSERT_NE(effects, nullptr);
  // An empty pool would let the loop below pass without checking a single trail.
  EXPECT_FALSE(effects->trails.empty());
  for (auto& t : effects->trails) EXPECT_FALSE(t->gameObject().activeSelf());
}

// Neither the count nor the gold may drop below zero when the help is used with nothing in hand.
TEST_F(FullWordOnScreen, HoldingNoneStillRevealsAndLeavesTheCountAtZero) {
  data().boosterShowFullWord = 0;
  data().gold = 0;
  StartAndEnable("002002", 3);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  Press(BoosterType::SHOW_FULL_WORD);
  RunFor(0.2f * float(words[0].size()) + 2.0f);
  EXPECT_TRUE(Found(words[0]));
  EXPECT_EQ(data().boosterShowFullWord, 0);
  EXPECT_EQ(data().gold, 0);
}

TEST_F(FullWordOnScreen, TheGuidedVariantWaitsASecondAndCostsNothing) {
  data().boosterShowFullWord = 0;
  StartAndEnable("002002", 3);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  // The guided help is started through the flag and getHelp(), not by a button press. The flag has
  // to be cleared again by the time the word is found.
  gm()->hasHelp_ = true;
  gm()->getHelp();
  EXPECT_FALSE(manager->ButtonsInteractable());
  RunFor(0.9f);
  EXPECT_FALSE(words[0].front()->selected) << "nothing before the second is over";
  // Half a second per letter plus slack: for a four-letter word the test runs 0.9 + 2 + 1 = 3.9 s
  // in all, of which the opening wait takes one second and the letters two.
  RunFor(0.5f * float(words[0].size()) + 1.0f);
  EXPECT_TRUE(Found(words[0]));
  EXPECT_FALSE(gm()->hasHelp_);
  EXPECT_EQ(data().boosterShowFullWord, 0);
  EXPECT_TRUE(helpAnalytics.helps.empty());
}

// ------------------------------------------------------------- on a layer laid by hand

struct RecordingGame : boardtest::FakeGame {
  std::vector<board::TesselObj*> shown;
  std::vector<bool> byBooster;
  // Entry i of both vectors belongs to the same call. The cell itself is not touched, so a
  // selected flag seen in a test was not set here.
  bool ShowWord(board::TesselObj* t, bool useBooster) override {
    shown.push_back(t);
    byBooster.push_back(useBooster);
    return false;
  }
};

// Stands in for the game screen. It keeps every help text in order but just the latest cell
// pointed at, and it does not own the hand, which belongs to the scene.
struct FakeHost : board::ILayerBoosterHost {
  bool gameScreen = true;
  engine::SceneObject* hand = nullptr;
  std::vector<std::string> texts;
  board::TesselObj* pointed = nullptr;
  bool IsGameScreenShown() const override { return gameScreen; }
  engine::SceneObject* GetHand() const override { return hand; }
  void ShowHelpAdvanceBox(const std::string& text) override { texts.push_back(text); }
  void SetHelpCuTar(board::TesselObj* cell) override { pointed = cell; }
};

class FullWordOnLayer : public boardtest::BoardFixture {
 protected:
  RecordingGame recorder;
  FakeHost host;
  board::EffectManager* effects = nullptr;
  board::TesselContainer* layer = nullptr;
  content::WordList words;
  std::vector<board::TesselObj*> found, fillers, next, after;

  void SetUp() override {
    engine::SceneObject* services = scene.CreateObject("Services");
    board::InstallEffectTemplates(*services->AddComponent<board::TemplateContainer>());
    effects = services->AddComponent<board::EffectManager>();
    host.hand = scene.CreateObject("Hand");
    host.hand->AddComponent<board::MoveTo>();
    // Hidden from the start, so a test that finds the hand active knows that the reveal or the
    // guided step showed it.
    host.hand->SetActive(false);

    layer = MakeLayer();
    // A found word, two fillers, then the word to reveal and one more.
    words = boardtest::Words(
        {{"قلم", false}, {"ب", true}, {"س", true}, {"كتاب", false}, {"نور", false}});
    layer->Setup(words, 0);
    RunFrames(5);
    layer->gameManager = &recorder;
    layer->boosterHost = &host;
    // Cells are collected in list order, so next also gives the order in which the letters must be
    // taken. Fillers are told apart by their flag, not by their word.
    for (board::TesselObj* c : layer->tesselObjsInGame) {
      if (c->GetFullWord() == "قلم") found.push_back(c);
      if (c->isIgnored) fillers.push_back(c);
      if (c->GetFullWord() == "كتاب") next.push_back(c);
      if (c->GetFullWord() == "نور") after.push_back(c);
    }
    ASSERT_EQ(found.size(), 3u);
    ASSERT_EQ(fillers.size(), 2u);
    ASSERT_EQ(next.size(), 4u);
    // No trace runs on this layer, so the word and its cells are both marked found by hand.
    words[0]->completed = true;
    for (auto* c : found) c->isCompleted = true;
  }
};

TEST_F(FullWordOnLayer, TrailsFlyToTheLettersOfTheFirstOpenWordOnlyInOrder) {
  // The list is checked before any frame runs, so the trimming must happen in the routine's first
  // step. Of 12 cells, the three found and two fillers go, leaving 4 + 3 = 7.
  layer->StartRoutine(layer->BoosterShowFullWordOnLayer({1, -8}, false));
  // The found word and the fillers in front leave the list of cells in play.
  EXPECT_EQ(layer->tesselObjsInGame.front(), next.front());
  EXPECT_EQ(layer->tesselObjsInGame.size(), next.size() + after.size());
  for (auto* c : fillers) EXPECT_TRUE(c->gameObject().activeSelf()) << "fillers stay visible";

  RunFrames(15, 0.02f);  // 0.3 s: the first trail is in flight from the button's corner
  ASSERT_FALSE(effects->trails.empty());
  EXPECT_TRUE(recorder.shown.empty()) << "a letter is taken when its trail arrives";

  RunFrames(150, 0.02f);
  // Comparing the whole list checks the order and also that no letter is taken twice and none
  // comes from the word after.
  EXPECT_EQ(recorder.shown, next);
  EXPECT_EQ(recorder.byBooster, std::vector<bool>(next.size(), true));
  for (auto* c : next) EXPECT_TRUE(c->selected);
  for (auto* c : after) EXPECT_FALSE(c->selected);
  for (auto& t : effects->trails) EXPECT_FALSE(t->gameObject().activeSelf());
  // A routine still waiting would be counted here even though it selects nothing more.
  EXPECT_EQ(scene.routines().CountFor(layer), 0u) << "the walk ended at the next word";
}

TEST_F(FullWordOnLayer, TheHandVariantWalksTheHandToEachLetterHalfASecondApart) {
  layer->StartRoutine(layer->BoosterShowFullWordOnLayer({0, 0}, true));
  EXPECT_TRUE(host.hand->activeSelf()) << "put on the first letter and shown";
  EXPECT_NEAR(engine::Distance(board::WorldPosition(*host.hand),
                               board::WorldPosition(next[0]->gameObject())),
              0, 1e-3);
  for (size_t k = 0; k < next.size(); ++k) {
    // Frames are run one at a time to time each letter. The cap of 100 turns a letter that never
    // comes into a failed assertion instead of an endless loop.
    int frames = 0;
    while (recorder.shown.size() == k && frames < 100) {
      RunFrames(1, 0.02f);
      ++frames;
    }
    ASSERT_EQ(recorder.shown.size(), k + 1);
    EXPECT_EQ(recorder.shown[k], next[k]);
    // 25 frames of 0.02 s make the half second, and two more are allowed for frame rounding. The
    // first letter has the same wait, counted from the start of the routine.
    EXPECT_GE(frames, 25) << "letter " << k << " comes half a second after the last";
    EXPECT_LE(frames, 27) << "letter " << k;
  }
  // One more second, twice the step between letters, would bring out a fifth letter if the walk
  // ran on.
  RunFrames(50, 0.02f);
  EXPECT_EQ(recorder.shown, next);
  EXPECT_TRUE(effects->trails.empty()) << "no trail in the hand variant";
}

TEST_F(FullWordOnLayer, OffTheGameScreenNothingIsSelected) {
  host.gameScreen = false;
  layer->StartRoutine(layer->BoosterShowFullWordOnLayer({0, 0}, false));
  // Two seconds is longer than the first trail needs to arrive, so a letter would have been
  // recorded by now had the reveal gone on.
  RunFrames(100, 0.02f);
  EXPECT_TRUE(recorder.shown.empty());
}

TEST_F(FullWordOnLayer, ALayerWithNothingOpenEndsTheRevealAtOnce) {
  // With every cell completed the search for an open word runs off the end of the list, which must
  // empty it without reading a front cell that is not there.
  for (auto* c : layer->tesselObjsInGame) c->isCompleted = true;
  layer->StartRoutine(layer->BoosterShowFullWordOnLayer({0, 0}, false));
  EXPECT_TRUE(layer->tesselObjsInGame.empty());
  RunFrames(50, 0.02f);
  EXPECT_TRUE(recorder.shown.empty());
}

TEST_F(FullWordOnLayer, AGuidedStepShowsItsTextAndPointsAtTheCellOfThatPlace) {
  struct Case {
    int32_t step;
    const char* text;
  };
  const Case cases[] = {
      {0, "اضغط بشكل مستمر على الحرف الأول من الكلمة"},
      {1, "اسحب مع الاستمرار بالضغط إلى الحرف التالي من الكلمة"},
      {2, "استمر بالسحب حتى نهاية الكلمة المطلوبة"},
      {3, "استمر بالسحب حتى نهاية الكلمة المطلوبة"},
  };
  for (const Case& c : cases) {
    // Each step must add exactly one text, so those of the step before are dropped first. The same
    // layer serves all four steps.
    host.texts.clear();
    layer->StartRoutine(layer->ShowAdvanceHelp(c.step));
    ASSERT_EQ(host.texts, std::vector<std::string>{c.text}) << c.step;
    RunFrames(40, 0.02f);
    // The step counts from the first open word: step 0 gives the first cell of next, although five
    // found or filler cells stood ahead of it after setup.
    ASSERT_EQ(host.pointed, next[size_t(c.step)]) << c.step;
    EXPECT_EQ(next[size_t(c.step)]->wordImage->color,
              board::TesselContainer::ADVANCE_HELP_LETTER_COLOR);
    EXPECT_TRUE(host.hand->activeSelf());
    EXPECT_NEAR(engine::Distance(board::WorldPosition(*host.hand),
                                 board::WorldPosition(next[size_t(c.step)]->gameObject())),
                0, 1e-3)
        << c.step;
  }
}

TEST_F(FullWordOnLayer, AGuidedStepPastTheEndOfTheListDoesNothing) {
  // Taken before the routine runs, this is 12, one past the last index of the full list, and it
  // stays out of range if the cells in front are removed.
  const int32_t beyond = int32_t(layer->tesselObjsInGame.size());
  layer->StartRoutine(layer->ShowAdvanceHelp(beyond));
  RunFrames(10, 0.02f);
  EXPECT_EQ(host.pointed, nullptr);
  EXPECT_FALSE(host.hand->activeSelf());
  // The text is sent even though there is no cell to point at, so the box and the hand do not
  // depend on each other.
  EXPECT_EQ(host.texts.size(), 1u) << "the box still shows the last instruction";
}

}  // namespace
}  // namespace boostertest
