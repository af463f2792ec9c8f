// What the entries share: the shipped content they build on, loaded once, and the verdicts.
#pragma once

#include <string>
#include <string_view>

#include "board/BoardGrid.h"
#include "content/quran_index.h"
#include "fuzz/entries/entries.h"
#include "player/data_in_game.h"

namespace hexaya_fuzz {

// The shipped text at a resource path; aborts when it is missing (the fuzzers need the tree).
const std::string& ShippedText(const std::string& path);
const content::QuranIndex& ShippedIndex();
const board::BoardGrid& ShippedGrid();
const player::DataInGame& ShippedFirstPlay();

inline Verdict Accepted(std::string leftOut = {}) { return {true, std::move(leftOut)}; }
inline Verdict Refused(std::string why) {
  Expect(!why.empty(), "a refusal says why");
  return {false, std::move(why)};
}

}  // namespace hexaya_fuzz
