// Layer split by letter count, and the list shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/list_extensions.h"
#include "content/quran_index.h"

namespace content {
namespace {

// An entry of `length` letters; fillers have one.
std::shared_ptr<WordData> Entry(int length) {
  // Built as a shared object, so a test can hold the same entry through the record and through a
  // layer and see one change from both sides.
  auto entry = std::make_shared<WordData>();
  // The letter takes two bytes in UTF-8, so length 5 gives ten bytes; counts below go through
  // LetterLength, which has to count letters and not bytes.
  for (int i = 0; i < length; ++i) entry->word += "ب";
  entry->isIgnored = length == 1;
  return entry;
}

WordList Entries(const std::vector<int>& lengths) {
  WordList list;
  for (int length : lengths) list.push_back(Entry(length));
  return list;
}

// Sums letters, not entries: a layer of lengths 1, 1, 5 is three entries but seven letters, and
// the thresholds are compared with the second number.
int Letters(const WordList& layer) {
  int sum = 0;
  for (const auto& entry : layer) sum += LetterLength(entry->word);
  return sum;
}

// A record holding these entries; the split reads only `wordsInLevel`.
struct Level {
  // Members are initialised in declaration order, and the initialiser of data uses host, index and
  // random, so these three must stay above it.
  StandaloneLevelHost host;
  engine::Random random{1};
  QuranIndex index;
  LevelData data{host, index, TextLoader{}, random};

  // Puts the words straight into the record without calling SetUp, so the empty TextLoader is not
  // needed for any text.
  explicit Level(WordList entries) { data.wordsInLevel = std::move(entries); }
};

TEST(LayerSplitPoints, FirstThresholdByLetterSum) {
  // Pairs of letter sum and expected first threshold, taken at both edges of each band: up to 25
  // gives 25, 26 to 30 gives 18, 31 to 40 gives 22, and from 41 it is 25 again.
  const std::pair<int, int> cases[] = {{1, 25},  {25, 25}, {26, 18}, {30, 18},
                                       {31, 22}, {40, 22}, {41, 25}, {80, 25}};
  for (const auto& [sum, first] : cases) {
    // With one letter per entry the letter sum equals the entry count. The parentheses matter:
    // braces would make a list of two numbers.
    std::vector<int> lengths(static_cast<size_t>(sum), 1);
    EXPECT_EQ(LayerSplit::calculateLayerSplitPoints(Entries(lengths)),
              (std::vector<int>{first, 25, 25}))
        << "sum " << sum;
  }
}

struct SplitCase {
  const char* name;
  std::vector<int> lengths;
  std::vector<size_t> layerSizes;  // entries per layer
};

TEST(LayerSplit, ClosesALayerBeforeTheEntryThatWouldOverfillIt) {
  // In the worked example the first eight entries hold 15 letters, 15 + 6 = 21 passes 18, and the
  // last six hold 13. In the one-board case the sum is exactly 25, which still fits: a layer
  // closes when the next entry would go over the threshold, not when it reaches it.
  const SplitCase cases[] = {
      // 28 letters: thresholds 18, 25, 25; the 6-letter word would bring the first to 21.
      {"worked example", {1, 1, 5, 1, 1, 4, 1, 1, 6, 1, 1, 1, 3, 1}, {8, 6}},
      {"exactly one board", {1, 1, 10, 1, 1, 1, 1, 1, 8}, {9}},
      {"one word", {1, 1, 3, 1}, {4}},
      {"only the opening fillers", {1, 1}, {2}},
      // 37 letters: first threshold 22; the 8-letter word would bring the first to 23.
      {"two boards at 22", {1, 1, 9, 1, 1, 1, 1, 8, 1, 1, 1, 1, 7, 1, 1, 1}, {7, 9}},
  };
  for (const auto& c : cases) {
    Level level(Entries(c.lengths));
    LayerSplit split;
    split.LoadLayerLevelData(level.data);
    std::vector<size_t> sizes;
    for (const auto& layer : split.GetAllWordsInLevel()) sizes.push_back(layer.size());
    EXPECT_EQ(sizes, c.layerSizes) << c.name;
  }
}

TEST(LayerSplit, LayersHoldTheRecordsOwnEntriesInOrder) {
  Level level(Entries({1, 1, 5, 1, 1, 4, 1, 1, 6, 1, 1, 1, 3, 1}));
  LayerSplit split;
  split.LoadLayerLevelData(level.data);
  WordList joined;
  for (const auto& layer : split.allWordsInLevel)
    joined.insert(joined.end(), layer.begin(), layer.end());
  ASSERT_EQ(joined, level.data.wordsInLevel);  // same objects, not copies
  EXPECT_EQ(Letters(split.allWordsInLevel[0]), 15);
  EXPECT_EQ(Letters(split.allWordsInLevel[1]), 13);

  // The first layer took entries 0 to 7, so entry 1 of the second layer is entry 9 of the record.
  split.allWordsInLevel[1][1]->completed = true;
  EXPECT_TRUE(level.data.wordsInLevel[9]->completed);
}

TEST(LayerSplit, ManyLongWordsGetMoreBoardsNoneOverTwentyFive) {
  // Four words of 11 letters at the hardest level, and a joined group with more words still.
  const std::vector<std::vector<int>> levels = {
      {1, 1, 11, 1, 1, 1, 1, 1, 11, 1, 1, 1, 1, 1, 11, 1, 1, 1, 1, 1, 11, 1, 1, 1, 1, 1},
      {1, 1,  12, 1, 1, 1, 1, 1, 1,  12, 1, 1, 1, 1, 1, 1,  12, 1, 1, 1, 1, 1,
       1, 12, 1,  1, 1, 1, 1, 1, 12, 1,  1, 1, 1, 1, 1, 12, 1,  1, 1, 1, 1, 1},
  };
  // The first list has 66 letters. Its layers come to 18, 16, 16 and 16, since adding the next
  // 11-letter word would give 29 or 27. That is one layer more than the three split points, so the
  // split must go on past the end of that list.
  for (const auto& lengths : levels) {
    Level level(Entries(lengths));
    LayerSplit split;
    split.LoadLayerLevelData(level.data);
    ASSERT_GE(split.allWordsInLevel.size(), 4u);
    size_t entries = 0;
    for (const auto& layer : split.allWordsInLevel) {
      EXPECT_FALSE(layer.empty());
      EXPECT_LE(Letters(layer), 25);
      entries += layer.size();
    }
    // Together with the check for empty layers, this shows that no entry is dropped or put in
    // twice where a layer closes.
    EXPECT_EQ(entries, lengths.size());
  }
}

TEST(LayerSplit, ResetsTheGuidedHelpAndReplacesEarlierLayers) {
  Level level(Entries({1, 1, 5, 1, 1}));
  LayerSplit split;
  int resets = 0;
  split.resetHandAdvance = [&] { ++resets; };
  // Two stale layers are put in first; the record's nine letters fit one board, so a load that
  // appended would leave three.
  split.allWordsInLevel = {Entries({3}), Entries({4})};
  split.LoadLayerLevelData(level.data);
  EXPECT_EQ(resets, 1);
  ASSERT_EQ(split.allWordsInLevel.size(), 1u);
  EXPECT_EQ(split.allWordsInLevel[0], level.data.wordsInLevel);
}

TEST(ListShuffle, FisherYatesFromTheEndOnItsOwnGenerator) {
  std::vector<int> list(20);
  std::iota(list.begin(), list.end(), 0);
  // Replay the same draws on a copy of the shuffle's generator.
  std::mt19937 replay = ListExtensions::Generator();
  // The generator copy has to be taken before Shuffle runs, because Shuffle advances the generator
  // and the draws would no longer match.
  std::vector<int> expected = list;
  // With 20 items the first draw is from 0 to 19 and swaps into place 19, the last is from 0 to 1.
  // Another range or direction uses the draws differently and gives another order.
  for (size_t i = expected.size(); i >= 2; --i) {
    size_t r = std::uniform_int_distribution<size_t>(0, i - 1)(replay);
    std::swap(expected[r], expected[i - 1]);
  }
  ListExtensions::Shuffle(list);
  EXPECT_EQ(list, expected);

  // Lists of zero or one item need no draw, as the loop stops at 2; they must come back unchanged.
  std::vector<int> empty;
  ListExtensions::Shuffle(empty);
  std::vector<int> one = {7};
  ListExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
}  // namespace content
