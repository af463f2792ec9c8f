// A level left before it is won (back to the menu, then play again) comes back as it was: the
// same words on the same boards, the words found still found and gone from the board, the
// layer in play and the part of a long aya kept. Another level, another difficulty or a won
// level starts afresh.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game_fixture.h"

namespace leveltest {
namespace {

// One cell in play: where it is, its letter and the entry it was laid for.
using Cell = std::tuple<int, int, std::string, std::string>;
using Board = std::vector<std::vector<Cell>>;  // the layers of the level, first first

class Resume : public GameFixture {
 protected:
  std::vector<std::string> HiddenWords() const {
    std::vector<std::string> out;
    for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel)
      if (!w->isIgnored) out.push_back(w->word);
    return out;
  }
  std::set<std::string> FoundWords() const {
    std::set<std::string> out;
    for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel)
      if (!w->isIgnored && w->completed) out.insert(w->word);
    return out;
  }
  Board Cells() const {
    Board out;
    for (const board::TesselContainer* l : board()->GetTesselContainersInLevel()) {
      out.emplace_back();
      for (const board::TesselObj* c : l->GetTesselObjsInGame())
        if (!c->isCompleted)
          out.back().emplace_back(c->GetX(), c->GetY(), c->word, c->GetFullWord());
    }
    return out;
  }
  // The board as it should come back: the cells of found words gone, a layer with no word left
  // to find gone with them.
  static Board Without(const Board& before, const std::set<std::string>& found,
                       const std::set<std::string>& words) {
    Board out;
    for (const auto& layer : before) {
      std::vector<Cell> kept;
      bool open = false;
      for (const Cell& c : layer) {
        if (found.count(std::get<3>(c))) continue;
        kept.push_back(c);
        open = open || words.count(std::get<3>(c));
      }
      if (open) out.push_back(kept);
    }
    return out;
  }
  // Finds the first open word of the board in play with the finger; returns it.
  std::string FindOneWord() {
    auto words = OpenWords();
    EXPECT_FALSE(words.empty());
    if (words.empty()) return {};
    const std::string word = Spell(words.front());
    bot->Trace(words.front());
    RunFor(0.3f);
    EXPECT_TRUE(Found(words.front())) << word;
    return word;
  }
  // The back key, as a player leaves the game for the menu.
  void LeaveForTheMenu() {
    scene.backKeyPressed = true;
    bot->Step();
    RunFor(0.5f);
    ASSERT_EQ(game.screens->CurrentScreenId(), "menu");
  }
  bool VerseShowsInOrange(const std::string& word) const {
    auto it = game.verse->wordsObjs.find(word);
    if (it == game.verse->wordsObjs.end() || it->second.empty()) return false;
    return std::all_of(it->second.begin(), it->second.end(), [](const auto& w) {
      const engine::TextBox* box = w ? w->TextBoxOf() : nullptr;
      return box && box->color == level::VERSE_ORANGE;
    });
  }
  bool OnLayerInPlay(const std::string& word) const {
    const auto& entries = layer()->GetWordData();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& w) { return w->word == word; });
  }
  // The hint box of `word` on the layer in play shows all its letters.
  bool HintRowShowsFound(const std::string& word) const {
    const auto& hints = game.hintRows->currentWordHintLayer;
    if (!hints) return false;
    for (const auto& ref : hints->containers) {
      const level::WordHintContainer* c = ref.get();
      if (!c || c->GetWordFull() != word) continue;
      bool all = c->complete;
      for (const auto& t : c->wordHintTilesInGame) all = all && t && t->Revealed();
      return all;
    }
    return false;
  }
  void SolveBoardInPlay() {
    board::TesselContainer* l = layer();
    for (int guard = 0; guard < 60 && layer() == l && gm()->Play(); ++guard) {
      auto words = OpenWords();
      if (!words.empty() && bot->BoardReady()) bot->Trace(words.front());
      RunFor(0.06f);
    }
  }
};

struct Case {
  const char* start;  // the level set up first
  const char* again;  // the identifier it is played again with
  int difficulty;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.start << " then " << c.again << " at " << c.difficulty;
}

class ResumeCases : public Resume, public ::testing::WithParamInterface<Case> {};

TEST_P(ResumeCases, AWordFoundBeforeTheMenuIsStillFoundWhenPlayComesBack) {
  const Case c = GetParam();
  Start(c.start, c.difficulty);
  const std::vector<std::string> words = HiddenWords();
  const Board before = Cells();
  const std::string found = FindOneWord();
  ASSERT_FALSE(found.empty());
  LeaveForTheMenu();

  Start(c.again, c.difficulty);
  EXPECT_EQ(HiddenWords(), words) << "the same words are hidden";
  EXPECT_EQ(FoundWords(), std::set<std::string>{found});
  EXPECT_EQ(Cells(), Without(before, {found}, {words.begin(), words.end()}))
      << "the same boards, the found word's cells gone";
  EXPECT_GE(VerseShowsFound(found), 1) << "the verse shows it found";
  EXPECT_TRUE(VerseShowsInOrange(found)) << "in the colour of a found word";
  if (OnLayerInPlay(found)) {
    EXPECT_TRUE(HintRowShowsFound(found)) << "its hint box is full";
  }
  for (const auto& path : OpenWords()) EXPECT_NE(Spell(path), found);

  // The rest of the level plays to its end.
  SolveAllLayers();
}

INSTANTIATE_TEST_SUITE_P(Levels, ResumeCases,
                         ::testing::Values(Case{"002019", "002019", 2},
                                           // The first part of a long aya.
                                           Case{"002255", "002255", 2}, Case{"002255", "002255", 3},
                                           // A joined group is played again from its last aya,
                                           // where the reading position moved.
                                           Case{"001004", "001005", 2},
                                           Case{"002001", "002002", 3}));

TEST_F(Resume, TheLayerInPlayComesBackWithTheEarlierLayersSolved) {
  Start("002282", 3);
  ASSERT_GE(board()->GetTesselContainersInLevel().size(), 2u) << "a level of several boards";
  const std::vector<std::string> words = HiddenWords();
  const size_t layers = board()->GetTesselContainersInLevel().size();
  SolveBoardInPlay();
  WaitForBoard();
  const std::set<std::string> foundOnFirst = FoundWords();
  ASSERT_FALSE(foundOnFirst.empty());
  const Board before = Cells();
  std::set<std::string> found = foundOnFirst;
  found.insert(FindOneWord());
  std::vector<std::string> layerWords;
  for (const auto& w : layer()->GetWordData()) layerWords.push_back(w->word);
  LeaveForTheMenu();

  Start("002282", 3);
  EXPECT_EQ(HiddenWords(), words);
  EXPECT_EQ(FoundWords(), found);
  EXPECT_EQ(board()->GetTesselContainersInLevel().size(), layers - 1) << "the solved board is gone";
  std::vector<std::string> inPlay;
  for (const auto& w : layer()->GetWordData()) inPlay.push_back(w->word);
  EXPECT_EQ(inPlay, layerWords) << "the board in play is the one left";
  EXPECT_EQ(Cells(), Without(before, found, {words.begin(), words.end()}));
  for (const std::string& w : found) EXPECT_GE(VerseShowsFound(w), 1) << w;
  SolveAllLayers();
}

TEST_F(Resume, APartOfALongAyaComesBackAtThatPart) {
  Start("002025", 2);
  ASSERT_TRUE(gm()->GetCurrentLevelData()->hasAyaParts);
  SolveAllLayers();
  RunFor(1.5f);
  ASSERT_TRUE(game.nextPartButton->activeInHierarchy());
  bot->Tap(game.nextPartButton->CanvasPosition());
  WaitForBoard();
  const std::vector<std::string> secondPart = HiddenWords();
  const std::vector<std::string> tokens = gm()->GetCurrentLevelData()->finalWordArray;
  const int32_t letters = gm()->GetCurrentLevelData()->lettersCount;
  const std::string found = FindOneWord();
  LeaveForTheMenu();

  Start("002025", 2);
  const content::LevelData& record = *gm()->GetCurrentLevelData();
  EXPECT_EQ(record.finalWordArray, tokens) << "the second part, not the first";
  EXPECT_EQ(HiddenWords(), secondPart);
  EXPECT_EQ(FoundWords(), std::set<std::string>{found});
  EXPECT_TRUE(record.hasAyaParts) << "a third part is still to come";
  EXPECT_EQ(record.lettersCount, letters) << "the letters of the parts played so far";
  SolveAllLayers();
  RunFor(1.5f);
  EXPECT_TRUE(game.nextPartButton->activeInHierarchy()) << "the third part follows";
}

TEST_F(Resume, AnotherLevelOrDifficultyIgnoresTheStoredProgress) {
  Start("002255", 2);
  const std::vector<std::string> words = HiddenWords();
  FindOneWord();
  const player::LevelProgress stored = *gm()->GetDataInGame().levelInProgress;
  EXPECT_EQ(stored.ID, "002255");
  EXPECT_EQ(stored.diffLevel, 2);
  LeaveForTheMenu();

  Start("002256", 2);
  EXPECT_TRUE(FoundWords().empty()) << "another level";
  EXPECT_FALSE(gm()->resumedLevel());
  LeaveForTheMenu();
  gm()->GetDataInGame().levelInProgress = stored;  // as if 002256 had never been opened
  Start("002255", 3);
  EXPECT_TRUE(FoundWords().empty()) << "another difficulty";
  EXPECT_FALSE(gm()->resumedLevel());
  LeaveForTheMenu();
  gm()->GetDataInGame().levelInProgress = stored;
  Start("002255", 2);
  EXPECT_TRUE(gm()->resumedLevel());
  EXPECT_EQ(HiddenWords(), words);
}

TEST_F(Resume, ProgressThatNoLongerMatchesTheWordsStartsTheLevelAfresh) {
  Start("002255", 2);
  FindOneWord();
  LeaveForTheMenu();
  // Content changed under a stored progress (a new build): its words are not the level's.
  player::LevelProgress& stored = *gm()->GetDataInGame().levelInProgress;
  stored.words.front().word = "xyz";
  stored.words.front().completed = true;
  Start("002255", 2);
  EXPECT_FALSE(gm()->resumedLevel());
  EXPECT_TRUE(FoundWords().empty());
  EXPECT_TRUE(gm()->Play());
  EXPECT_EQ(gm()->GetDataInGame().levelInProgress->words.size(), HiddenWords().size())
      << "the new puzzle is stored in its place";
}

TEST_F(Resume, AWonLevelStartsAfresh) {
  Start("002019", 1);
  SolveAllLayers();
  RunFor(1.5f);
  ASSERT_EQ(gm()->winsShown(), 1);
  EXPECT_FALSE(gm()->GetDataInGame().levelInProgress.has_value()) << "nothing left to resume";
  Start("002019", 1);  // the win panel's replay
  EXPECT_FALSE(gm()->resumedLevel());
  EXPECT_TRUE(FoundWords().empty());
  EXPECT_FALSE(OpenWords().empty());
}

// A word solved in the last moment before leaving, with the win still to come, is not a won
// level: the level comes back solved and is won then.
TEST_F(Resume, ALevelSolvedButLeftBeforeItsWinIsWonWhenItComesBack) {
  Start("002019", 1);
  SolveAllLayers();
  LeaveForTheMenu();  // within the pause before the win
  EXPECT_EQ(gm()->winsShown(), 0);
  // Nothing is left to play on its boards, so the board never waits for a finger.
  level::StartLevelOnGameScreen(game, "002019");
  RunFor(2.0f);
  EXPECT_TRUE(gm()->resumedLevel());
  EXPECT_TRUE(board()->GetTesselContainersInLevel().empty());
  EXPECT_EQ(gm()->winsShown(), 1);
}

}  // namespace
}  // namespace leveltest
