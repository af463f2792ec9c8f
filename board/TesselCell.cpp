/*
 * Converts cells to and from JSON and wraps lists in the text form that ParsePositionTemplate
 * peels. A template is built from the inside out: WrapCells makes a word text, and each
 * WrapStrings call around it adds one level.
 */
#include "board/TesselCell.h"

#include "engine/json_number.h"

namespace board {

nlohmann::ordered_json ToJson(const TesselCell& cell) {
  nlohmann::ordered_json j;
  j["x"] = cell.x;
  j["y"] = cell.y;
  j["letter"] = cell.letter;
  j["keyWord"] = cell.keyWord;
  j["isIgnored"] = cell.isIgnored;
  j["letterPosition"] = cell.letterPosition;
  return j;
}

TesselCell TesselCellFromJson(const nlohmann::json& j) {
  TesselCell c;
  if (auto it = j.find("x"); it != j.end()) c.x = engine::JsonNumberOrThrow<int32_t>(*it, "x");
  if (auto it = j.find("y"); it != j.end()) c.y = engine::JsonNumberOrThrow<int32_t>(*it, "y");
  if (auto it = j.find("letter"); it != j.end()) c.letter = it->get<std::string>();
  if (auto it = j.find("keyWord"); it != j.end()) c.keyWord = it->get<std::string>();
  if (auto it = j.find("isIgnored"); it != j.end()) c.isIgnored = it->get<bool>();
  if (auto it = j.find("letterPosition"); it != j.end())
    c.letterPosition = engine::JsonNumberOrThrow<int32_t>(*it, "letterPosition");
  return c;
}

std::string WrapStrings(const std::vector<std::string>& items) {
  nlohmann::ordered_json j;
  // Each item stays a string, so dump() escapes its quotes and the reader must parse every level
  // again.
  j["private_ad"] = items;
  return j.dump();
}

std::string WrapCells(const std::vector<TesselCell>& cells) {
  // Made an array explicitly: a default value is null, and an empty list would then be written as
  // null, which the reader refuses.
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (const auto& c : cells) arr.push_back(ToJson(c));
  nlohmann::ordered_json j;
  j["private_ad"] = std::move(arr);
  return j.dump();
}

}  // namespace board
