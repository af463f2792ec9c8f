// One cell of a position template, and the "private_ad" wrappers the templates are stored in.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace board {

struct TesselCell {
  int32_t x = 0;
  int32_t y = 0;
  std::string letter;   // one letter of keyWord
  std::string keyWord;  // the word the letter belongs to
  bool isIgnored = false;
  int32_t letterPosition = 0;  // index of the board cell in the layer's grid list
};

// Keys in field order, so written templates read like the records they hold.
nlohmann::ordered_json ToJson(const TesselCell& cell);
// Missing keys keep their defaults; a key of the wrong type is an error (throws json::exception).
TesselCell TesselCellFromJson(const nlohmann::json& j);

// {"private_ad": [...]} around strings or cells; each level of the template nesting is one.
std::string WrapStrings(const std::vector<std::string>& items);
std::string WrapCells(const std::vector<TesselCell>& cells);

}  // namespace board
