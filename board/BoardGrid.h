// The board grid: the authored hexagon cells every layer is built from (assets/board/grid.json).
//
// Flat-topped hexagons stand in columns; x is the column, y the row from the top, and odd
// columns sit half a row lower. A cell's neighbours are the cells straight above and below and
// on the four diagonals, listed as indices into the grid in the order up, down, up-left,
// down-left, up-right, down-right (missing ones left out at the edges).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/PositionTemplate.h"
#include "engine/math.h"

namespace board {

struct GridCell {
  int x = 0;
  int y = 0;
  engine::Vec2 position;  // centre, canvas units from the layer's centre, y up
  std::vector<int> neighbours;
};

struct BoardGrid {
  float cellSize = 120;          // drawn hexagon width, canvas units
  engine::Vec2 layerSize{0, 0};  // the layer's rectangle, canvas units
  std::vector<GridCell> cells;   // in the grid's authored order

  // Index of the cell at (x, y), or -1.
  int Find(int x, int y) const;
  bool AreNeighbours(int a, int b) const;
};

constexpr const char* BOARD_GRID_RESOURCE = "board/grid";
constexpr int MIN_GRID_CELLS = 25;

struct GridRead {
  BoardGrid grid;
  std::string error;  // empty when the grid is good
  bool ok() const { return error.empty(); }
};

// Checks what play relies on: unique coordinates, neighbour indices in range, no cell its own
// neighbour, symmetric neighbour lists, at least MIN_GRID_CELLS cells.
GridRead ParseBoardGrid(std::string_view text);
GridRead LoadBoardGrid(const ResourceReader& read);

}  // namespace board
