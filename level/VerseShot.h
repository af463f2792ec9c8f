// A still of the verse display and the hint rows for checking their look: a real level set up,
// some of its words found, hint letters revealed, a selection in progress and a praise picture.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace engine {
class Scene;
}

namespace level {

struct VerseShotOptions {
  std::string path;   // PNG to write
  std::string level;  // six-digit level identifier
  int difficulty = 3;
  int wordsFound = 2;             // words of the first board marked found
  int hints = 3;                  // hint booster uses on the first board
  bool fullText = false;          // after the win: the whole aya (when it has parts)
  int width = 540, height = 960;  // pixels
  std::optional<uint64_t> seed;
};

// Builds the still and writes it; 0 on success, 1 with a message on `err` otherwise.
int RunVerseShot(const VerseShotOptions& options, std::ostream& err);

}  // namespace level
