// Judging the finger's selection letter by letter, through pointer events on the real board.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "game_fixture.h"

namespace leveltest {
namespace {

using board::TesselObj;
using Path = std::vector<TesselObj*>;

class GameSelection : public GameFixture {
 protected:
  engine::Vec2 At(const TesselObj* c) const { return c->gameObject().CanvasPosition(); }

  // Two open words of the layer in play with different texts.
  std::pair<Path, Path> TwoWords() {
    auto words = OpenWords();
    for (size_t a = 0; a < words.size(); ++a)
      for (size_t b = a + 1; b < words.size(); ++b)
        if (words[a].front()->GetFullWord() != words[b].front()->GetFullWord())
          return {words[a], words[b]};
    return {};
  }
  // An open word of at least `letters` letters.
  Path WordOfAtLeast(size_t letters) {
    for (auto& w : OpenWords())
      if (w.size() >= letters) return w;
    return {};
  }
};

TEST_F(GameSelection, WordsOfALayerAreFoundInAnyOrder) {
  Start("002002", 3);
  auto [first, second] = TwoWords();
  ASSERT_FALSE(first.empty()) << "the level needs two different words on its first board";
  const std::string firstText = first.front()->GetFullWord();
  const std::string secondText = second.front()->GetFullWord();

  // The later word of the verse first.
  bot->Trace(second);
  RunFor(0.1f);
  EXPECT_TRUE(Found(second));
  EXPECT_FALSE(Found(first));
  EXPECT_GE(VerseShowsFound(secondText), 1);
  EXPECT_EQ(VerseShowsFound(firstText), 0);
  EXPECT_EQ(Played(level::kSoundWordCorrect), 1);

  bot->Trace(first);
  RunFor(0.1f);
  EXPECT_TRUE(Found(first));
  EXPECT_GE(VerseShowsFound(firstText), 1);
  EXPECT_EQ(Played(level::kSoundWordCorrect), 2);
  EXPECT_EQ(gm()->textEffectIndex, 2);
}

TEST_F(GameSelection, DraggingBackDropsTheLastLetterAndTheWordCanStillBeFinished) {
  Start("002002", 2);
  Path word = WordOfAtLeast(3);
  ASSERT_FALSE(word.empty());

  bot->Press(At(word[0]));
  bot->MoveTo(At(word[1]));
  EXPECT_EQ(gm()->selectedWord, word[0]->word + word[1]->word);
  bot->MoveTo(At(word[0]));
  EXPECT_EQ(gm()->selectedWord, word[0]->word);
  EXPECT_EQ(gm()->tesselsSelected.size(), 1u);
  EXPECT_FALSE(word[1]->selected);
  EXPECT_TRUE(word[0]->selected);

  for (size_t i = 1; i < word.size(); ++i) bot->MoveTo(At(word[i]));
  bot->Release();
  RunFor(0.1f);
  EXPECT_TRUE(Found(word));
}

TEST_F(GameSelection, ACellThatIsNotANeighbourIsSkippedAndThePathGoesOn) {
  Start("002002", 2);
  Path word = WordOfAtLeast(2);
  ASSERT_FALSE(word.empty());
  TesselObj* far = nullptr;
  for (TesselObj* c : layer()->GetTesselObjsInGame())
    if (c != word[0] && !word[0]->CanConnect(c) && !c->isCompleted &&
        std::find(word.begin(), word.end(), c) == word.end())
      far = c;
  ASSERT_NE(far, nullptr);

  bot->Press(At(word[0]));
  bot->MoveTo(At(far));
  EXPECT_EQ(gm()->selectedWord, word[0]->word);
  EXPECT_FALSE(far->selected);
  for (size_t i = 1; i < word.size(); ++i) bot->MoveTo(At(word[i]));
  bot->Release();
  RunFor(0.1f);
  EXPECT_TRUE(Found(word));
}

TEST_F(GameSelection, ReleasingOnAPartialWordShakesItBackAndForgetsIt) {
  Start("002002", 2);
  Path word = WordOfAtLeast(3);
  ASSERT_FALSE(word.empty());
  audio.ClearPlayed();

  bot->Press(At(word[0]));
  bot->MoveTo(At(word[1]));
  EXPECT_EQ(game.selectedWord->Shown(), word[0]->word + word[1]->word);
  bot->Release();
  RunFor(0.1f);
  EXPECT_EQ(gm()->selectedWord, "");
  EXPECT_TRUE(gm()->tesselsSelected.empty());
  EXPECT_FALSE(word[0]->selected);
  EXPECT_FALSE(word[1]->selected);
  EXPECT_FALSE(Found(word));
  EXPECT_EQ(Played(level::kSoundWordWrong), 1);
  EXPECT_EQ(Played(level::kSoundWordCorrect), 0);
  // The letters stay a moment in red, then go.
  EXPECT_TRUE(game.selectedWord->ShowsWrong());
  EXPECT_EQ(game.selectedWord->Shown(), word[0]->word + word[1]->word);
  RunFor(level::SHOW_WORD_WRONG_SECONDS);
  EXPECT_FALSE(game.selectedWord->ShowsWrong());
  EXPECT_EQ(game.selectedWord->Shown(), "");
  EXPECT_TRUE(board()->tesselSelectedContainer.empty());
}

TEST_F(GameSelection, AWordIsTakenAtItsLastLetterEvenWhenTheFingerMovesOn) {
  Start("002002", 3);
  Path word;
  TesselObj* beyond = nullptr;
  for (auto& w : OpenWords()) {
    for (TesselObj* n : w.back()->GetTesselsConnectAround())
      if (n->gameObject().activeInHierarchy() && !n->isCompleted &&
          std::find(w.begin(), w.end(), n) == w.end()) {
        word = w;
        beyond = n;
      }
    if (beyond) break;
  }
  ASSERT_NE(beyond, nullptr);

  bot->Press(At(word[0]));
  for (size_t i = 1; i < word.size(); ++i) bot->MoveTo(At(word[i]));
  // The next sample arrives before the completion a hundredth of a second later.
  bot->MoveTo(At(beyond));
  RunFor(0.1f);
  EXPECT_TRUE(Found(word));
  // The completion removed only the word's own cells and ended the selection.
  EXPECT_FALSE(beyond->isCompleted);
  EXPECT_FALSE(beyond->selected);
  EXPECT_TRUE(gm()->tesselsSelected.empty());
  bot->Release();
}

// Once a word is taken the finger picks nothing more until it is lifted: moving on over the
// word's neighbours after its letters left adds no stray letter.
TEST_F(GameSelection, AfterAWordIsTakenTheFingerPicksNoLetterUntilItIsLifted) {
  Start("002002", 3);
  Path word;
  std::vector<TesselObj*> beyond;
  for (auto& w : OpenWords()) {
    beyond.clear();
    for (TesselObj* n : w.back()->GetTesselsConnectAround())
      if (n->gameObject().activeInHierarchy() && !n->isCompleted &&
          std::find(w.begin(), w.end(), n) == w.end())
        beyond.push_back(n);
    if (!beyond.empty()) {
      word = w;
      break;
    }
  }
  ASSERT_FALSE(beyond.empty());

  bot->Press(At(word[0]));
  for (size_t i = 1; i < word.size(); ++i) bot->MoveTo(At(word[i]));
  RunFor(0.1f);  // taken, and its letters on their way
  ASSERT_TRUE(Found(word));
  audio.ClearPlayed();
  // Still pressed: back over the word's last place, then over its neighbours.
  bot->MoveTo(At(word.back()));
  for (TesselObj* n : beyond) bot->MoveTo(At(n));
  EXPECT_EQ(gm()->selectedWord, "");
  EXPECT_TRUE(gm()->tesselsSelected.empty());
  EXPECT_TRUE(board()->tesselSelectedContainer.empty());
  for (TesselObj* n : beyond) EXPECT_FALSE(n->selected);
  bot->Release();
  RunFor(0.1f);
  EXPECT_EQ(game.selectedWord->Shown(), "");

  // A new press opens a new selection.
  bot->Press(At(beyond.front()));
  EXPECT_EQ(gm()->selectedWord, beyond.front()->word);
  EXPECT_TRUE(beyond.front()->selected);
  bot->Release();
}

// A word traced over cells the board laid for other words is accepted; its letters fly to
// the word's own hint tiles, and a second later the board is reshuffled for free.
TEST_F(GameSelection, AWordTracedOverOtherWordsCellsIsAcceptedAndReshuffled) {
  const std::vector<std::string> candidates = {"002002", "002003", "002004", "002005", "002006",
                                               "002008", "002009", "002010", "002011", "002012",
                                               "002013", "002014", "002016", "002017", "002019"};
  Path own, foreign;
  for (const std::string& id : candidates) {
    Start(id, 3);
    for (auto& w : OpenWords()) {
      if (OpenWords().size() < 2) break;
      Path other = OtherPathSpelling(*layer(), Letters(w), w);
      const bool usesOtherCells = std::any_of(other.begin(), other.end(), [&](TesselObj* c) {
        return c->GetFullWord() != w.front()->GetFullWord();
      });
      if (!other.empty() && usesOtherCells) {
        own = w;
        foreign = other;
        break;
      }
    }
    if (!foreign.empty()) break;
  }
  ASSERT_FALSE(foreign.empty()) << "no level of the list lets a word be traced over other cells";
  const std::string text = own.front()->GetFullWord();
  std::vector<engine::SceneObject*> ownTiles;
  for (TesselObj* c : own) ownTiles.push_back(c->Target.get());
  ASSERT_TRUE(std::all_of(ownTiles.begin(), ownTiles.end(), [](auto* t) { return t != nullptr; }));
  board::TesselContainer* played = layer();

  bot->Trace(foreign);
  bot->Step();
  for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel)
    if (w->word == text) {
      EXPECT_TRUE(w->completed);
    }
  for (size_t n = 0; n < foreign.size(); ++n)
    EXPECT_EQ(foreign[n]->Target.get(), ownTiles[n]) << "letter " << n << " of " << text;

  RunFor(0.8f);  // the letters have landed
  EXPECT_TRUE(boosters.shuffles.empty()) << "the reshuffle waits a second";
  for (engine::SceneObject* tile : ownTiles) {
    auto* hint = tile->GetComponent<board::IWordHintTile>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->completedObj()->activeSelf());
  }

  RunFor(0.3f);
  ASSERT_EQ(boosters.shuffles, std::vector<bool>{true});
  RunFor(float(played->GetTesselObjsInGame().size()) * 0.07f + 1.0f);
  // Rebuilt with the open words only: the found word and its letters are gone.
  EXPECT_EQ(layer(), played);
  for (TesselObj* c : played->GetTesselObjsInGame()) {
    EXPECT_NE(c->GetFullWord(), text);
    EXPECT_FALSE(c->isCompleted);
  }
  // And the new board plays on.
  auto rest = OpenWords();
  ASSERT_FALSE(rest.empty());
  bot->Trace(rest.front());
  RunFor(0.1f);
  EXPECT_TRUE(Found(rest.front()));
}

// Two equal filler letters side by side are two entries: a word traced over its own cells
// after them is an ordinary find, and the board is not reshuffled.
TEST_F(GameSelection, AnOrdinaryFindAfterTwoEqualFillersIsNotReshuffled) {
  Start("002002", 3);
  // The same level again, its first two fillers made equal before the boards are built.
  gm()->SetUpGame("002002", false, false);
  content::WordList& first = gm()->layerSplit().allWordsInLevel.at(0);
  ASSERT_GE(first.size(), 3u);
  ASSERT_TRUE(first[0]->isIgnored && first[1]->isIgnored) << "a level opens with two fillers";
  first[1]->word = first[0]->word;
  WaitForBoard();
  const std::vector<TesselObj*> cells = layer()->GetTesselObjsInGame();
  ASSERT_EQ(cells[0]->word, cells[1]->word);

  Path word = OpenWords().front();
  bot->Trace(word);
  RunFor(0.1f);
  ASSERT_TRUE(Found(word));
  RunFor(3.5f);  // past a reshuffle a second later and its rebuild
  EXPECT_TRUE(boosters.shuffles.empty()) << "an ordinary find was taken for a foreign path";
  EXPECT_EQ(layer()->GetTesselObjsInGame(), cells) << "the board was rebuilt";
}

TEST_F(GameSelection, AWordOfTheNextBoardIsRefusedUntilItsBoardIsInPlay) {
  const std::vector<std::string> candidates = {"002255", "002019", "002020", "002025", "002027",
                                               "002030", "002033", "002035", "002037", "002040"};
  Path next;
  for (const std::string& id : candidates) {
    Start(id, 3);
    if (board()->GetTesselContainersInLevel().size() < 2) continue;
    std::set<std::string> firstBoard;
    for (const auto& w : layer()->wordDatas) firstBoard.insert(w->word);
    for (auto& w : level::LevelBot::OpenWordPaths(*board()->GetTesselContainersInLevel()[1]))
      if (!firstBoard.count(w.front()->GetFullWord())) next = w;
    if (!next.empty()) break;
  }
  ASSERT_FALSE(next.empty()) << "no level of the list has a second board with a word of its own";
  const std::string text = next.front()->GetFullWord();
  auto found = [&] {
    for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel)
      if (w->word == text && w->completed) return true;
    return false;
  };

  // Spelt on the first board, if its letters allow, or traced where the waiting board shows it.
  Path onFirst = OtherPathSpelling(*layer(), Letters(next), {});
  if (!onFirst.empty()) {
    bot->Trace(onFirst);
  } else {
    bot->Press(At(next.front()));
    for (size_t i = 1; i < next.size(); ++i) bot->MoveTo(At(next[i]));
    bot->Release();
  }
  RunFor(0.1f);
  EXPECT_FALSE(found());

  // Once the first board is solved the second comes into play and takes the word.
  board::TesselContainer* first = layer();
  for (int guard = 0; guard < 40 && layer() == first; ++guard) {
    auto words = OpenWords();
    if (!words.empty() && bot->BoardReady()) bot->Trace(words.front());
    RunFor(0.1f);
  }
  WaitForBoard();
  ASSERT_EQ(layer(), board()->GetTesselContainersInLevel()[1]);
  bot->Trace(next);
  RunFor(0.1f);
  EXPECT_TRUE(found());
}

}  // namespace
}  // namespace leveltest
