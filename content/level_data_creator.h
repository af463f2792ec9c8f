// Word grouping: picks at random the words of an aya (or part) to be found and surrounds each
// with random filler letters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/random.h"

namespace content {

// One unit of the grouping output: a word to find, or one filler letter.
struct WordObj {
  bool ignored = false;  // true for a filler letter
  std::string word;      // normalised form, or the filler letter

  WordObj() = default;
  WordObj(std::string wrd, bool isignored) : ignored(isignored), word(std::move(wrd)) {}
  bool operator==(const WordObj&) const = default;
};

class LevelDataCreator {
 public:
  // Words to find at difficulty 1, 2 and 3.
  static constexpr std::array<int32_t, 3> wordsCounts{1, 2, 4};

  // Draws go through the shared generator so that a seed reproduces a run.
  explicit LevelDataCreator(engine::Random& random) : random_(&random) {}

  // The entries for the tokens of one aya or part: two fillers, then each chosen word (in verse
  // order) followed by length/2 fillers. A difficulty outside 1..3 is taken as the nearest one.
  std::vector<WordObj> convertAya(const std::vector<std::string>& wordArray, int diffLevel);
  // min(count, arrayLength) distinct random ints in [0, arrayLength), in drawing order.
  std::vector<int> getRandomIndexes(int count, int arrayLength);
  // Appends letCount filler letters, uniform over the allowed letters, to `finalWrds`.
  void addDist(int letCount);

  // The list being built; each convertAya replaces it.
  std::vector<WordObj> finalWrds;

 private:
  engine::Random* random_;
};

}  // namespace content
