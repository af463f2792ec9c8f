// The split of a level's entries into board layers by letter count. The level controller owns
// one and forwards its members of the same names.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/level_data.h"

namespace content {

class LayerSplit {
 public:
  // Letters on one board.
  static constexpr int32_t MAX_WORD_ON_ONE_TESSEL_CONTAINER = 25;

  // Thresholds [first, 25, 25]: first is 18 for 26..30 letters, 22 for 31..40, 25 otherwise,
  // so a level just above one board's size opens with the smaller board.
  static std::vector<int> calculateLayerSplitPoints(const WordList& wordsInLevel);

  // Fills `allWordsInLevel` from the record's `wordsInLevel`, in order. A layer is closed before
  // the entry that would take it past its threshold; thresholds past the list are 25, so a
  // level of many long words gets as many boards as it needs and none holds more than 25.
  void LoadLayerLevelData(const LevelData& level);

  const std::vector<WordList>& GetAllWordsInLevel() const { return allWordsInLevel; }

  // The layers of the level, each holding the record's own entries, first board first.
  std::vector<WordList> allWordsInLevel;
  // Resets the guided help before the split; set by the game, may stay empty.
  std::function<void()> resetHandAdvance;
};

}  // namespace content
