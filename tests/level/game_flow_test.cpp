// The road of a level: boards opened in order, parts and the next-part button, the win once,
// and leaving the game screen before the win popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "level/VerseTemplates.h"

namespace leveltest {
namespace {

class GameFlow : public GameFixture {
 protected:
  // Sets the level up with its own entries regrouped into `boards` boards, one word (or more
  // for the last) and a share of the fillers each: the verse's word choice never fills three
  // boards, but the board order must hold for any count.
  bool StartWithBoards(const std::string& id, int difficulty, size_t boards) {
    Start(id, difficulty);
    gm()->SetUpGame(id, false, false);
    content::WordList words, fillers;
    for (const auto& l : gm()->GetAllWordsInLevel())
      for (const auto& w : l) (w->isIgnored ? fillers : words).push_back(w);
    if (words.size() < boards) return false;
    std::vector<content::WordList> layers(boards);
    for (size_t i = 0; i < words.size(); ++i) layers[std::min(i, boards - 1)].push_back(words[i]);
    for (size_t i = 0; i < fillers.size(); ++i) layers[i % boards].push_back(fillers[i]);
    gm()->layerSplit().allWordsInLevel = layers;
    WaitForBoard();
    return board()->GetTesselContainersInLevel().size() == boards;
  }
  static float Alpha(const board::TesselContainer* l) { return l->GetCanvasGroup()->alpha; }
  static std::vector<std::string> Texts(const content::WordList& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w->word);
    return out;
  }
  static std::vector<std::string> Texts(const level::WordHintLayer& hints) {
    std::vector<std::string> out;
    for (auto* c : hints.wordHintContainersInGame()) out.push_back(c->GetWordFull());
    return out;
  }
  void SolveBoardInPlay() {
    board::TesselContainer* l = layer();
    for (int guard = 0; guard < 60 && layer() == l && gm()->Play(); ++guard) {
      auto words = OpenWords();
      if (!words.empty() && bot->BoardReady()) bot->Trace(words.front());
      RunFor(0.06f);
    }
  }
  engine::Vec2 NextPartButton() const { return game.nextPartButton->CanvasPosition(); }
};

TEST_F(GameFlow, ThreeBoardsOpenFromTheLastAndComeForwardInOrder) {
  ASSERT_TRUE(StartWithBoards("002002", 3, 3));
  const auto& boards = board()->GetTesselContainersInLevel();
  // The hint rows are made as each board opens: board 2 first, board 0 last.
  ASSERT_EQ(game.hintRows->wordHintLayers.size(), 3u);
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(Texts(*game.hintRows->wordHintLayers[k]), Texts(boards[2 - k]->wordDatas));
  EXPECT_EQ(layer(), boards[0]);
  EXPECT_FLOAT_EQ(Alpha(boards[0]), 1.0f);
  for (size_t k : {1u, 2u}) {
    EXPECT_FLOAT_EQ(Alpha(boards[k]), 0.3f) << "board " << k;
    EXPECT_FLOAT_EQ(boards[k]->GetRectT().localScale.x, 0.8f) << "board " << k;
  }
  EXPECT_EQ(game.hintRows->cuIndexLayer, 2);

  SolveBoardInPlay();
  WaitForBoard();
  EXPECT_EQ(layer(), boards[1]);
  EXPECT_FLOAT_EQ(Alpha(boards[1]), 1.0f);
  EXPECT_FLOAT_EQ(boards[1]->GetRectT().localScale.x, board()->ScaleContainer);
  EXPECT_EQ(game.hintRows->cuIndexLayer, 1);

  SolveBoardInPlay();
  WaitForBoard();
  EXPECT_EQ(layer(), boards[2]);
  EXPECT_EQ(game.hintRows->cuIndexLayer, 0);
  // The praise count runs on across boards.
  EXPECT_EQ(gm()->textEffectIndex, 2);

  SolveBoardInPlay();
  EXPECT_GE(gm()->textEffectIndex, 3);
  RunFor(1.3f);
  EXPECT_TRUE(game.win->isShowing);
}

// The last word of the first board traced while a shuffle shrinks it: no board of the level is
// dropped, skipped or cut short, and the win comes after every word of every board.
TEST_F(GameFlow, AWordTracedWhileTheBoardShufflesLosesNoBoard) {
  ASSERT_TRUE(StartWithBoards("002002", 3, 3));
  const std::vector<board::TesselContainer*> boards = board()->GetTesselContainersInLevel();
  auto words = OpenWords();
  ASSERT_EQ(words.size(), 1u);

  boosters.OnEventBoosterShuffle(false);  // the shuffle button
  bot->Step();
  bot->Trace(words.front());
  RunFor(0.1f);

  std::vector<board::TesselContainer*> played;
  for (int guard = 0; guard < 400 && gm()->Play(); ++guard) {
    auto open = OpenWords();
    if (open.empty() || !bot->BoardReady()) {
      bot->Step();
      continue;
    }
    if (played.empty() || played.back() != layer()) played.push_back(layer());
    bot->Trace(open.front());
    RunFor(0.06f);
  }
  ASSERT_FALSE(gm()->Play()) << "the level was not won";
  EXPECT_EQ(played, boards);
  EXPECT_EQ(board()->GetTesselContainersInLevel(), boards);
  for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel) {
    if (!w->isIgnored) {
      EXPECT_TRUE(w->completed) << w->word << " was never found";
    }
  }
}

TEST_F(GameFlow, PartsEndWithTheNextPartButtonAndTheLastWithTheWinPopup) {
  Start("002255", 1);
  content::LevelData* record = gm()->GetCurrentLevelData();
  ASSERT_TRUE(record->hasAyaParts);
  const int parts = int(record->partArray.size());
  ASSERT_GE(parts, 2);
  const std::string header = HeaderLine(0);
  EXPECT_EQ(analytics.Count("start"), 1);

  for (int part = 1; part < parts; ++part) {
    SolveBoardInPlay();
    ASSERT_FALSE(gm()->Play()) << "part " << part;
    RunFor(1.1f);
    EXPECT_FALSE(game.nextPartButton->activeSelf()) << "shown 1.2 s after the last word";
    RunFor(0.2f);
    ASSERT_TRUE(game.nextPartButton->activeSelf()) << "part " << part;
    EXPECT_FALSE(game.win->isShowing);
    EXPECT_GT(gm()->textEffectIndex, 0);

    bot->Tap(NextPartButton());
    EXPECT_FALSE(game.nextPartButton->activeSelf());
    EXPECT_TRUE(gm()->Play());
    EXPECT_EQ(gm()->textEffectIndex, 0);
    EXPECT_EQ(HeaderLine(0), header);
    EXPECT_FALSE(game.suraStart->isShowing);
    WaitForBoard();
  }
  EXPECT_EQ(analytics.Count("start"), 1) << "a part is no new level";
  EXPECT_EQ(analytics.Count("end"), 0);

  SolveBoardInPlay();
  RunFor(1.3f);
  EXPECT_FALSE(game.nextPartButton->activeSelf());
  EXPECT_TRUE(game.win->isShowing);
  ASSERT_EQ(analytics.Count("end"), 1);
  EXPECT_EQ(analytics.events.back().sections, parts);
  // The whole aya replaces the last part in the verse display.
  EXPECT_NE(game.verse->gameObject().GetComponentInChildren<level::FullAya>(), nullptr);
}

TEST_F(GameFlow, TheWinCountsOnce) {
  Start("112002", 1);
  SolveBoardInPlay();
  ASSERT_FALSE(gm()->Play());
  // The board can report the end twice (a dropped layer and the last removal).
  gm()->WinGame();
  board()->LoadNextTesselContainer();
  RunFor(1.5f);
  EXPECT_TRUE(game.win->isShowing);
  EXPECT_EQ(analytics.Count("end"), 1);
  EXPECT_EQ(gm()->winsShown(), 1);
  EXPECT_EQ(Played(level::kSoundCompleteLevel), 1);
  std::vector<bool> hidden(boosters.present.end() - 1, boosters.present.end());
  EXPECT_EQ(hidden, std::vector<bool>{false}) << "booster buttons hidden at the win";
}

TEST_F(GameFlow, LeavingTheGameScreenBeforeThePopupBooksNothing) {
  Start("112002", 1);
  SolveBoardInPlay();
  ASSERT_FALSE(gm()->Play());
  RunFor(0.5f);
  // The back key, within the 1.2 s.
  scene.backKeyPressed = true;
  bot->Step();
  ASSERT_EQ(game.screens->CurrentScreenId(), "menu");
  RunFor(1.5f);
  EXPECT_FALSE(game.win->isShowing);
  EXPECT_EQ(analytics.Count("end"), 0);
  EXPECT_EQ(gm()->winsShown(), 0);
  EXPECT_TRUE(board()->GetTesselContainersInLevel().empty());
  EXPECT_EQ(HeaderLine(0), "");
}

TEST_F(GameFlow, LeavingMidLevelDropsTheBoardAndItsPendingWord) {
  Start("002002", 3);
  auto words = OpenWords();
  ASSERT_FALSE(words.empty());
  bot->Trace(words.front());
  // The word is judged; its completion is still to come when the player leaves.
  scene.backKeyPressed = true;
  bot->Step();
  RunFor(1.5f);
  EXPECT_EQ(game.screens->CurrentScreenId(), "menu");
  EXPECT_EQ(board()->GetCurrentTesselLayer(), nullptr);
  // A new level starts clean on the same screen.
  Start("002003", 1);
  EXPECT_TRUE(gm()->Play());
  EXPECT_FALSE(OpenWords().empty());
}

}  // namespace
}  // namespace leveltest
