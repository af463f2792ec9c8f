// The board grid: parsed with its checks, then used as a layer uses it: cells found by their
// coordinates, neighbours asked, and a path of letters laid on it (what a layer does when its
// template is broken).
#include "board/BoardGrid.h"
#include "board/TesselContainer.h"
#include "engine/random.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::board_grid {

Verdict Run(std::string_view input) {
  board::GridRead read = board::ParseBoardGrid(input);
  if (!read.ok()) {
    Expect(read.grid.cells.empty(), "a grid refused hands out no cells");
    return Refused(read.error);
  }
  const board::BoardGrid& grid = read.grid;
  const int n = static_cast<int>(grid.cells.size());
  for (int i = 0; i < n; ++i) {
    const board::GridCell& cell = grid.cells[size_t(i)];
    Expect(grid.Find(cell.x, cell.y) == i, "every cell is found at its own coordinates");
    for (int k : cell.neighbours) Expect(grid.AreNeighbours(k, i), "neighbours go both ways");
  }
  engine::Random random(1);
  for (int letters : {board::MIN_TEMPLATE_LETTERS, board::MAX_WORD_ON_ONE_TESSEL_CONTAINER}) {
    const std::vector<board::TesselCell> path = board::MakePathOnGrid(grid, letters, random);
    Expect(path.empty() || static_cast<int>(path.size()) == letters,
           "a path laid on the grid holds every letter");
    for (size_t j = 1; j < path.size(); ++j)
      Expect(grid.AreNeighbours(path[j - 1].letterPosition, path[j].letterPosition),
             "a path laid on the grid goes from neighbour to neighbour");
  }
  return Accepted();
}

}  // namespace hexaya_fuzz::board_grid
