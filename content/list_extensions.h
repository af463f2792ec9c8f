// In-place list shuffle with its own standard generator, apart from the shared game generator.
#pragma once

#include <random>
#include <utility>
#include <vector>

namespace content {

struct ListExtensions {
  // One default-seeded generator per process: the shuffles of a run form one fixed sequence
  // that does not depend on (or disturb) the seed of the shared game generator.
  static std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
  }

  // Fisher–Yates from the end: for i from the size down to 2, swap item i-1 with a uniformly
  // drawn item in [0, i).
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    for (size_t i = list.size(); i >= 2; --i) {
      std::uniform_int_distribution<size_t> pick(0, i - 1);
      size_t r = pick(Generator());
      using std::swap;
      swap(list[r], list[i - 1]);
    }
  }
};

}  // namespace content
