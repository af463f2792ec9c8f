#include "board/Letters.h"

namespace board {
namespace {

// Length of the sequence starting at s[i], or 1 when it is not a valid lead and tail.
size_t SequenceLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::vector<std::string> SplitLetters(std::string_view word) {
  std::vector<std::string> out;
  for (size_t i = 0; i < word.size();) {
    size_t n = SequenceLength(word, i);
    out.emplace_back(word.substr(i, n));
    i += n;
  }
  return out;
}

int LetterCount(std::string_view word) {
  int count = 0;
  for (size_t i = 0; i < word.size();) {
    size_t n = SequenceLength(word, i);
    count += n == 4 ? 2 : 1;
    i += n;
  }
  return count;
}

}  // namespace board
