/*
 * Deals a level's entries to boards in list order, closing a board when the next entry would
 * exceed its letter threshold.
 */
#include "content/layer_split.h"

namespace content {

std::vector<int> LayerSplit::calculateLayerSplitPoints(const WordList& wordsInLevel) {
  int sum = 0;
  for (const auto& entry : wordsInLevel) sum += LetterLength(entry->word);
  int first = MAX_WORD_ON_ONE_TESSEL_CONTAINER;
  if (sum >= 26 && sum <= 30) {
    first = 18;
  } else if (sum >= 31 && sum <= 40) {
    first = 22;
  }
  return {first, MAX_WORD_ON_ONE_TESSEL_CONTAINER, MAX_WORD_ON_ONE_TESSEL_CONTAINER};
}

void LayerSplit::LoadLayerLevelData(const LevelData& level) {
  if (resetHandAdvance) resetHandAdvance();
  allWordsInLevel.clear();
  std::vector<int> thresholds = calculateLayerSplitPoints(level.wordsInLevel);
  WordList layer;
  int total = 0;
  size_t j = 0;
  for (const auto& entry : level.wordsInLevel) {
    const int length = LetterLength(entry->word);
    total += length;
    // With 28 letters as 10, 7, 6, 5 the first threshold is 18: 17 fit, 23 do not, so the boards
    // hold 17 and 11. The empty test prevents an empty board before a long first entry.
    if (total > thresholds[j] && !layer.empty()) {
      allWordsInLevel.push_back(std::move(layer));
      layer = WordList{};
      total = length;
      ++j;
      // Four long words at the hardest level outgrow three thresholds.
      if (j == thresholds.size()) thresholds.push_back(MAX_WORD_ON_ONE_TESSEL_CONTAINER);
    }
    layer.push_back(entry);
  }
  // Runs unconditionally, so an empty level still gives one empty layer.
  allWordsInLevel.push_back(std::move(layer));
}

}  // namespace content
