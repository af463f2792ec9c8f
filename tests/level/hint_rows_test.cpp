// The hint rows: rows cut at 14 letters, one tile per letter from the last letter to the first,
// tiles revealed by found words and hints, the pool of rows across levels, the hint booster's
// walk over the words of the layer in play.
#include <gtest/gtest.h>

#include "board/Letters.h"
#include "verse_fixture.h"

namespace versetest {
namespace {

using level::WordHintContainer;
using level::WordHintLayer;
using level::WordHintTileManager;

content::WordList Entries(const std::vector<std::string>& words) {
  content::WordList out;
  for (const std::string& w : words) out.push_back(Entry(w, board::LetterCount(w) == 1));
  return out;
}

// The letters a container shows, tile by tile as laid out ("" for a blank tile).
std::vector<std::string> Revealed(const WordHintContainer& c) {
  std::vector<std::string> out;
  for (const auto& t : c.wordHintTilesInGame) out.push_back(t && t->Revealed() ? t->Letter() : "");
  return out;
}

TEST(HintRowSplit, RowsTakeEntriesWhileTheirLettersTotalAtMostFourteen) {
  struct Case {
    std::vector<int> lengths;
    std::vector<std::vector<size_t>> rows;
  } cases[] = {
      {{5, 4, 6, 1}, {{0, 1}, {2, 3}}},
      {{14}, {{0}}},
      {{14, 1}, {{0}, {1}}},
      {{7, 7, 1}, {{0, 1}, {2}}},
      {{3, 15, 2}, {{0}, {1}, {2}}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {14}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    content::WordList entries;
    for (int n : c.lengths) {
      std::string w;
      for (int i = 0; i < n; ++i) w += "ب";
      entries.push_back(Entry(w));
    }
    EXPECT_EQ(WordHintTileManager::SplitRows(entries), c.rows)
        << ::testing::PrintToString(c.lengths);
  }
}

// Rows as shown: as few as hold the words within 14 letters and the row's width, then as even
// as the order allows; fillers take no room and stay with the word before them.
TEST(HintRowSplit, ShownRowsAreFewBalancedAndWithinTheWidth) {
  struct Case {
    std::vector<int> lengths;  // negative: a filler of that many letters
    std::vector<std::vector<size_t>> rows;
  } cases[] = {
      {{5, 4, 6, 1}, {{0, 1}, {2, 3}}},
      {{2, 2, 2, 2, 2, 6}, {{0, 1, 2, 3}, {4, 5}}},  // 14 letters in one would be 986 wide
      {{4, 4, 4, 4}, {{0, 1}, {2, 3}}},              // 16 letters: two rows of 8, not 12 + 4
      {{5, 4, -1, 5, 2}, {{0, 1, 2}, {3, 4}}},
      {{-1, -1, 7}, {{0, 1, 2}}},
      {{3, 15, 2}, {{0}, {1}, {2}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    content::WordList entries;
    for (int n : c.lengths) {
      std::string w;
      for (int i = 0; i < std::abs(n); ++i) w += "ب";
      entries.push_back(Entry(w, n < 0));
    }
    const auto rows = WordHintTileManager::RowsFor(entries);
    EXPECT_EQ(rows, c.rows) << ::testing::PrintToString(c.lengths);
    for (const auto& row : rows) {
      float width = 0;
      int words = 0;
      for (size_t i : row) {
        if (entries[i]->isIgnored) continue;
        width += float(board::LetterCount(entries[i]->word)) *
                 (level::SIZE_WORD_HINT_TILE + level::HINT_TILE_SPACING);
        ++words;
      }
      width += float(std::max(0, words - 1)) * level::HINT_WORD_GAP;
      if (words > 1) {
        EXPECT_LE(width, level::HINT_ROW_MAX_WIDTH);
      }
    }
  }
}

TEST_F(VerseScene, RowsAreCentredWithAGapBetweenWordsAndNoBoxForAFiller) {
  hints->Reset();
  hints->gameObject().rect.sizeDelta = level::HINT_ROWS_SIZE;
  content::WordList words = Entries({"قالوا", "ف", "ربنا"});
  auto layer = std::static_pointer_cast<WordHintLayer>(hints->GetWordHintLayer(words));
  engine::RebuildLayoutTree(hints->gameObject());
  EXPECT_FALSE(layer->containers[1]->gameObject().activeSelf());  // the filler
  const engine::SceneObject& first = layer->containers[0]->gameObject();
  const engine::SceneObject& second = layer->containers[2]->gameObject();
  // Right to left: the first word on the right, a word gap between the two boxes.
  const float firstLeft = first.CanvasPosition().x - first.Size().x / 2;
  const float secondRight = second.CanvasPosition().x + second.Size().x / 2;
  EXPECT_NEAR(firstLeft - secondRight, level::HINT_WORD_GAP, 0.5f);
  // The row is centred on the hint rows.
  const float rowLeft = second.CanvasPosition().x - second.Size().x / 2;
  const float rowRight = first.CanvasPosition().x + first.Size().x / 2;
  EXPECT_NEAR((rowLeft + rowRight) / 2, hints->gameObject().CanvasPosition().x, 1);
}

TEST_F(VerseScene, ALayerGetsOneContainerPerEntryWithTilesFromTheLastLetter) {
  hints->Reset();
  content::WordList words = Entries({"قالوا", "ربنا", "ف", "ءامنا", "لا"});
  words[1]->hintShow = 2;
  words[3]->completed = true;
  auto layer = std::static_pointer_cast<WordHintLayer>(hints->GetWordHintLayer(words));
  ASSERT_TRUE(layer);
  ASSERT_EQ(layer->rowObjs().size(), 2u);  // 5 + 4 + 1 = 10, then 5 + 2
  ASSERT_EQ(layer->wordHintContainersInGame().size(), words.size());
  EXPECT_EQ(hints->countRowsInLevel, 2);
  EXPECT_EQ(hints->wordsContainerRow,
            (std::vector<std::vector<std::string>>{{"قالوا", "ربنا", "ف"}, {"ءامنا", "لا"}}));
  EXPECT_EQ(layer->rowObjs()[0], layer->containers[0]->gameObject().parent());
  EXPECT_EQ(layer->rowObjs()[1], layer->containers[3]->gameObject().parent());

  const WordHintContainer& first = *layer->containers[0];
  EXPECT_EQ(first.GetWordFull(), "قالوا");
  ASSERT_EQ(first.wordHintTilesInGame.size(), 5u);
  // Tile k holds letter (length - 1 - k): laid out left to right the word reads right to left.
  const std::vector<std::string> letters = board::SplitLetters("قالوا");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(first.TileAt(k)->Letter(), letters[size_t(4 - k)]);
  // The board asks for tiles by letter: letter 0 is the last tile in use.
  EXPECT_EQ(first.GetWordHintTile(0), &first.TileAt(4)->gameObject());
  EXPECT_EQ(first.GetWordHintTile(4), &first.TileAt(0)->gameObject());
  EXPECT_EQ(first.GetWordHintTile(-1), nullptr);
  EXPECT_EQ(first.GetWordHintTile(5), nullptr);
  EXPECT_FLOAT_EQ(first.gameObject().Size().x,
                  5 * (first.horizontal->spacing + level::SIZE_WORD_HINT_TILE));
  // The first tile of the word sits at the right.
  engine::RebuildLayoutTree(hints->gameObject());
  EXPECT_GT(first.TileAt(4)->gameObject().CanvasPosition().x,
            first.TileAt(0)->gameObject().CanvasPosition().x);

  EXPECT_EQ(Revealed(first), (std::vector<std::string>{"", "", "", "", ""}));
  EXPECT_EQ(Revealed(*layer->containers[1]), (std::vector<std::string>{"", "", "ب", "ر"}));
  EXPECT_EQ(Revealed(*layer->containers[2]), (std::vector<std::string>{""}));  // a filler
  EXPECT_TRUE(layer->containers[3]->complete);
  EXPECT_EQ(Revealed(*layer->containers[3]), (std::vector<std::string>{"ا", "ن", "م", "ا", "ء"}));

  // The board finds the tile component through the tile object, as its flying letters do.
  auto* tile = first.GetWordHintTile(2)->GetComponent<board::IWordHintTile>();
  ASSERT_TRUE(tile && tile->completedObj());
  EXPECT_FALSE(tile->completedObj()->activeSelf());
}

TEST_F(VerseScene, RowsHideAndShowAndComeBackFromThePoolAtTheNextLevel) {
  hints->Reset();
  auto layer = hints->GetWordHintLayer(Entries({"الحمد", "لله", "رب", "العالمين"}));
  std::vector<engine::SceneObject*> rows = layer->rowObjs();
  ASSERT_EQ(rows.size(), 2u);
  layer->VisibleRow(false);
  for (auto* r : rows) EXPECT_FALSE(r->activeSelf());
  layer->VisibleRow(true);
  for (auto* r : rows) EXPECT_TRUE(r->activeSelf());
  rows[0]->GetComponent<engine::FadeGroup>()->alpha = 0;  // faded by a push-back
  auto oldContainer = layer->wordHintContainersInGame()[0];
  engine::Ref<engine::SceneObject> oldObject(
      &static_cast<WordHintContainer*>(oldContainer)->gameObject());

  hints->Reset();
  for (auto* r : rows) EXPECT_FALSE(r->activeSelf());
  EXPECT_TRUE(layer->wordHintContainersInGame().size() == 4u);  // until the end of the frame
  Run(1.0f / 60.0f);
  EXPECT_FALSE(oldObject);
  EXPECT_TRUE(layer->wordHintContainersInGame().empty());

  // Three rows now: the two pooled ones first, at full opacity, and one new.
  auto next = hints->GetWordHintLayer(
      Entries({"قل", "هو", "الله", "أحد", "الله", "الصمد", "لم", "يلد", "ولم", "يولد"}));
  std::vector<engine::SceneObject*> again = next->rowObjs();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], rows[0]);
  EXPECT_EQ(again[1], rows[1]);
  EXPECT_EQ(again[0]->GetComponent<engine::FadeGroup>()->alpha, 1.0f);
  EXPECT_EQ(hints->rowsContainer.size(), 3u);
}

TEST_F(VerseScene, CurrentHintLayerFollowsTheIndexGiven) {
  hints->Reset();
  auto a = hints->GetWordHintLayer(Entries({"قل"}));
  auto b = hints->GetWordHintLayer(Entries({"هو"}));
  hints->SetCurrentWordHintLayer(1);
  EXPECT_EQ(hints->currentWordHintLayer, b);
  EXPECT_EQ(hints->cuIndexLayer, 1);
  hints->SetCurrentWordHintLayer(5);  // no such layer: unchanged
  EXPECT_EQ(hints->currentWordHintLayer, b);
  hints->SetCurrentWordHintLayer(0);
  EXPECT_EQ(hints->currentWordHintLayer, a);
}

// The hint booster over a layer laid out like a real one, with the verse display built.
class HintBooster : public VerseScene {
 protected:
  void SetUp() override {
    words = Entries({"ربنا", "ف", "لا", "تؤاخذنا", "ن"});
    Show({"رَبَّنَا", "لَا", "تُؤَاخِذۡنَا"}, words);
    hints->Reset();
    hints->GetWordHintLayer(words);
    hints->SetCurrentWordHintLayer(0);
  }
  WordHintContainer& Container(size_t i) { return *hints->currentWordHintLayer->containers[i]; }
  std::vector<std::string> VerseSlots(const std::string& w) {
    auto it = verse->wordsObjs.find(w);
    if (it == verse->wordsObjs.end() || it->second.empty() || !it->second.front()) return {"?"};
    return Slots(*it->second.front().get());
  }
  content::WordList words;
};

TEST_F(HintBooster, HintsVisitTheWordsInTurnOneLetterEachInReadingOrder) {
  words[2]->completed = true;  // "لا" found
  // p: 0 -> ربنا, then past the filler and the found word to تؤاخذنا, then round again.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(hints->BoosterWordHintTile(false));
  EXPECT_EQ(words[0]->hintShow, 2);
  EXPECT_EQ(words[3]->hintShow, 2);
  EXPECT_EQ(words[2]->hintShow, 0);
  EXPECT_EQ(Revealed(Container(0)), (std::vector<std::string>{"", "", "ب", "ر"}));
  EXPECT_EQ(Revealed(Container(3)), (std::vector<std::string>{"", "", "", "", "", "ؤ", "ت"}));
  EXPECT_EQ(VerseSlots("ربنا"), (std::vector<std::string>{"ر", "ب", "", ""}));
  EXPECT_EQ(VerseSlots("تؤاخذنا"), (std::vector<std::string>{"ت", "ؤ", "", "", "", "", ""}));
  EXPECT_EQ(hintHost.position, 4);  // next try: the filler, which will be skipped
  // Every use writes the saved state (a use that skips words writes it once more).
  EXPECT_GE(hintHost.saves.size(), 4u);
  for (const std::string& from : hintHost.saves) EXPECT_EQ(from, "notDef");
  EXPECT_EQ(hintHost.pulses, std::vector<float>(4, level::HINT_PULSE_SCALE));
}

TEST_F(HintBooster, FullyRevealedAndFoundWordsAreSkippedUntilNoneIsLeft) {
  words[0]->hintShow = 4;  // every letter shown
  words[3]->completed = true;
  hintHost.position = 3;  // on a found word: wraps past the end to the next that can
  EXPECT_TRUE(hints->BoosterWordHintTile(true));
  EXPECT_EQ(words[2]->hintShow, 0);  // a test changes nothing
  EXPECT_EQ(hintHost.position, 3);
  EXPECT_TRUE(hints->BoosterWordHintTile(false));
  EXPECT_EQ(words[2]->hintShow, 1);
  EXPECT_TRUE(hints->BoosterWordHintTile(false));
  EXPECT_EQ(words[2]->hintShow, 2);
  const size_t saves = hintHost.saves.size();
  // Nothing can take a hint now: the booster is not spent and nothing is written.
  EXPECT_FALSE(hints->BoosterWordHintTile(true));
  EXPECT_FALSE(hints->BoosterWordHintTile(false));
  EXPECT_EQ(hintHost.saves.size(), saves);
}

TEST_F(HintBooster, ARevealedLetterPulsesAndSettlesBack) {
  ASSERT_TRUE(hints->BoosterWordHintTile(false));
  level::WordHintTile* tile = Container(0).TileAt(3);  // the first letter
  ASSERT_TRUE(tile && tile->Revealed());
  engine::SceneObject* letter = tile->rectText.get();
  ASSERT_TRUE(letter);
  Run(level::SCALE_PULSE_SECONDS + 0.05f);
  EXPECT_NEAR(letter->rect.localScale.x, level::HINT_PULSE_SCALE, 1e-3);
  Run(2 * level::SCALE_PULSE_SECONDS + 0.05f);
  EXPECT_NEAR(letter->rect.localScale.x, 1.0f, 1e-3);
  EXPECT_NEAR(letter->rect.localScale.y, 1.0f, 1e-3);
}

TEST_F(VerseScene, WithoutALayerInPlayNoHintIsGiven) {
  hints->Reset();
  EXPECT_FALSE(hints->BoosterWordHintTile(true));
  EXPECT_FALSE(hints->BoosterWordHintTile(false));
  EXPECT_TRUE(hintHost.saves.empty());
}

}  // namespace
}  // namespace versetest
