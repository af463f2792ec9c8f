// The entry functions of the fuzz targets, one per thing the game reads from outside. Each takes
// the bytes as they arrive (a file's content, a configuration answer, an HTTP answer, a request
// line), runs them through the game's own reader and through what the game does next with what
// it read, and says what the reader made of them.
//
// A reader may refuse anything. It must never crash, hang, or spend memory or time out of
// proportion to the input, and what it accepts must keep the promises checked here with Expect:
// a broken promise is a finding like a crash. Everything runs in memory: a target that touches
// the disk or the console on every input runs a hundred times slower and finds a hundred times
// less.
//
// The fuzzers (fuzz/fuzz_main.cpp) and the regression test (tests/fuzz) call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hexaya_fuzz {

// What the reader made of an input.
struct Verdict {
  bool accepted = false;
  // Why it was refused, or what of it was left out or replaced; empty when all of it was used.
  std::string error;
};

// Once before the first input: no log lines on the console, the shipped content found, the
// shared fixtures (index, grid, first-play record) loaded.
void Prepare();

// A broken promise. It aborts (what a fuzzer reports) unless a handler is set; the regression
// test sets one that throws, so one finding fails one test.
using FindingHandler = void (*)(const std::string& what);
void SetFindingHandler(FindingHandler handler);
void Expect(bool ok, const std::string& what);

// The stored record (the JSON of DataInGame): read, written back, read again.
namespace saved_record {
Verdict Run(std::string_view input);
}
// The saved state at start: the record under "Data" of the store, read with recovery and the
// last good copy, then saved. Stores in memory.
namespace saved_state {
Verdict Run(std::string_view input);
}
// The key-value store file: opened, read, changed and saved.
namespace kvstore_file {
Verdict Run(std::string_view input);
}
// The configuration document (InitialData).
namespace initial_data {
Verdict Run(std::string_view input);
}
// The configuration answer around it: the chain of the configuration manager with the input as
// the value of "initialParameters", the update check and the typed getters.
namespace remote_answer {
Verdict Run(std::string_view input);
}
// The sound settings (config/sound).
namespace sound_settings {
Verdict Run(std::string_view input);
}
// The links settings (config/links).
namespace links_settings {
Verdict Run(std::string_view input);
}
// The range settings (config/ranges), with the level lists built from them on the index.
namespace ranges_settings {
Verdict Run(std::string_view input);
}
// The booster settings (config/boosters).
namespace booster_settings {
Verdict Run(std::string_view input);
}
// A position template, both as a whole file and as the innermost word text of one.
namespace position_template {
Verdict Run(std::string_view input);
}
// The board grid (board/grid), then a path laid on it.
namespace board_grid {
Verdict Run(std::string_view input);
}
// The Quran index, then every lookup the game makes in it.
namespace quran_index {
Verdict Run(std::string_view input);
}
// An aya text: a level set up from it at every difficulty, part after part.
namespace aya_text {
Verdict Run(std::string_view input);
}
// The letters table, then the crescents of a reading history counted with it.
namespace letters_table {
Verdict Run(std::string_view input);
}
// An HTTP answer (status line, headers, body) as the game's HTTP client receives it.
namespace http_answer {
Verdict Run(std::string_view input);
}
// A downloaded recitation clip (Ogg Vorbis), decoded within the game's limits.
namespace recitation_clip {
Verdict Run(std::string_view input);
// Rewrites the checksum of every whole Ogg page, so that a mutated clip reaches the decoder
// instead of failing its first page check (the fuzzer's mutator calls it).
void SealOggPages(uint8_t* data, size_t size);
}  // namespace recitation_clip
// Bytes on the automation socket: cut into request lines, parsed and answered.
namespace automation_request {
Verdict Run(std::string_view input);
}

// The stored goals list: merged with the authored goals, counted into, claimed, written back.
namespace achievements_list {
Verdict Run(std::string_view input);
}

}  // namespace hexaya_fuzz
