/*
 * Turns the JSON text of a board into a list of hexagon cells and refuses it unless the neighbour
 * lists agree with each other. LoadBoardGrid gets the text through the caller's reader and hands
 * it to ParseBoardGrid, which reads every cell before checking any link, because a neighbour index
 * may point to a later cell. A refusal comes back as an error text beside a default grid.
 */
#include "board/BoardGrid.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/json_number.h"

namespace board {

// A linear scan; parsing refuses duplicate coordinates, so a parsed grid has at most one match.
int BoardGrid::Find(int x, int y) const {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].x == x && cells[i].y == y) return static_cast<int>(i);
  return -1;
}

// Looks only in a's list. The answer is the same both ways only because parsing demands symmetric
// lists.
bool BoardGrid::AreNeighbours(int a, int b) const {
  if (a < 0 || b < 0 || a >= static_cast<int>(cells.size())) return false;
  const auto& n = cells[size_t(a)].neighbours;
  return std::find(n.begin(), n.end(), b) != n.end();
}

GridRead ParseBoardGrid(std::string_view text) {
  GridRead out;
  // Drops whatever was read so far, so a partly filled grid never leaves with an error.
  auto fail = [&](std::string why) {
    out.grid = {};
    out.error = "board grid: " + std::move(why);
    return out;
  };
  // With exceptions off, malformed text yields a discarded value, which the next line tests.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  try {
    using engine::JsonNumberOrThrow;
    BoardGrid& g = out.grid;
    if (auto it = j.find("cellSize"); it != j.end())
      g.cellSize = JsonNumberOrThrow<float>(*it, "cellSize", 0.0f);
    if (auto it = j.find("layerSize"); it != j.end())
      g.layerSize = {JsonNumberOrThrow<float>(it->at(0), "layerSize[0]", 0.0f),
                     JsonNumberOrThrow<float>(it->at(1), "layerSize[1]", 0.0f)};
    auto cells = j.find("cells");
    if (cells == j.end() || !cells->is_array()) return fail("no \"cells\" array");
    for (const auto& c : *cells) {
      // The cell is not yet appended, so the current size is its own index.
      const std::string where = "cell " + std::to_string(g.cells.size());
      GridCell cell;
      cell.x = JsonNumberOrThrow<int>(c.at("x"), where + " x");
      cell.y = JsonNumberOrThrow<int>(c.at("y"), where + " y");
      const auto& p = c.at("position");
      cell.position = {JsonNumberOrThrow<float>(p.at(0), where + " position"),
                       JsonNumberOrThrow<float>(p.at(1), where + " position")};
      engine::JsonGetChecked(c.at("neighbours"), cell.neighbours, where + " neighbours");
      // Neighbours refer to cells by position, so a stated index must match it: the third cell may
      // only say 2.
      if (auto idx = c.find("index"); idx != c.end()) {
        const auto index = JsonNumberOrThrow<size_t>(*idx, where + " index");
        if (index != g.cells.size())
          return fail(where + " says it is cell " + std::to_string(index));
      }
      g.cells.push_back(std::move(cell));
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("bad field: ") + e.what());
  }
  const BoardGrid& g = out.grid;
  const int n = static_cast<int>(g.cells.size());
  if (n < MIN_GRID_CELLS)
    return fail("has " + std::to_string(n) + " cells, a layer needs " +
                std::to_string(MIN_GRID_CELLS));
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < n; ++i) {
    const GridCell& c = g.cells[size_t(i)];
    if (!seen.insert({c.x, c.y}).second)
      return fail("two cells at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    std::set<int> unique;
    for (int k : c.neighbours) {
      // Comes before the symmetry test, which would report an index out of range as a one-sided
      // link and let a cell that lists itself pass.
      if (k < 0 || k >= n || k == i)
        return fail("cell " + std::to_string(i) + " has neighbour " + std::to_string(k));
      if (!unique.insert(k).second)
        return fail("cell " + std::to_string(i) + " lists neighbour " + std::to_string(k) +
                    " twice");
      // If cell 0 lists 1 but 1 does not list 0, this fails at i = 0, k = 1.
      if (!g.AreNeighbours(k, i))
        return fail("cell " + std::to_string(i) + " is a neighbour of " + std::to_string(k) +
                    " but not the other way round");
    }
  }
  return out;
}

GridRead LoadBoardGrid(const ResourceReader& read) {
  // An empty reader is treated like a missing resource.
  std::optional<std::string> text = read ? read(BOARD_GRID_RESOURCE) : std::nullopt;
  if (!text) {
    GridRead out;
    out.error = std::string("board grid: resource ") + BOARD_GRID_RESOURCE + " is missing";
    return out;
  }
  return ParseBoardGrid(*text);
}

}  // namespace board
