// The template maker behind `hexaya --make-templates DIR`: the generator run headless on
// levels of one layer holding one word of N letters, N = 10 ... 25, 50 levels each, written
// as DIR/N/r.json (r = 1 ... 50), the run-time position templates.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "board/BoardGrid.h"

namespace board {

struct MakeTemplatesOptions {
  std::string outputDir;
  uint64_t seed = 20240601;  // fixed, so the shipped templates can be made again
  int minLetters = MIN_TEMPLATE_LETTERS;
  int maxLetters = MAX_WORD_ON_ONE_TESSEL_CONTAINER;
  int perSize = TEMPLATES_PER_SIZE;
};

struct MakeTemplatesReport {
  int filesWritten = 0;
  int64_t attempts = 0;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Makes every template with the given grid; stops at the first failure.
MakeTemplatesReport MakeTemplates(const BoardGrid& grid, const MakeTemplatesOptions& options);

// The command: loads the grid from the game's resources, makes the templates into dir and
// prints a summary (or the error) to out. Returns the process exit code. Without a seed the
// fixed default is used, which reproduces the shipped templates.
int RunMakeTemplates(const std::string& dir, std::ostream& out,
                     std::optional<uint64_t> seed = std::nullopt);

}  // namespace board
