// Position templates: the stored paths a layer lays its letters along.
//
// A template for a layer of n letters is the resource "LevelPositionTemplates/N/r", N = n
// clamped to 10..25 and r drawn from 1..50. Its text nests "private_ad" wrappers four deep
// (file -> layers -> boards -> words, as the generator writes them); a layer reads the first
// word of the first board of the first layer: the template's cells in path order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/TesselCell.h"

namespace board {

struct BoardGrid;

constexpr int MIN_TEMPLATE_LETTERS = 10;
constexpr int MAX_WORD_ON_ONE_TESSEL_CONTAINER = 25;
constexpr int TEMPLATES_PER_SIZE = 50;

// Reads a text resource by path; empty when there is none.
using ResourceReader = std::function<std::optional<std::string>(const std::string& path)>;

int TemplateFolderFor(int letters);
std::string TemplateResourcePath(int folder, int number);

struct TemplateRead {
  std::vector<TesselCell> cells;
  std::string error;  // empty when the cells are good
  bool ok() const { return error.empty(); }
};

// The cells of the first word of the first board of the first layer.
TemplateRead ParsePositionTemplate(std::string_view text);

// Why the cells are no path on the grid, or empty when they are one: every cell is a cell of
// the grid, none comes twice, and each follows a neighbour of the one before. A template that
// is not such a path puts letters off the board or on one cell twice: its level cannot be won.
std::string PathOnGridError(const std::vector<TesselCell>& cells, const BoardGrid& grid);

// Loads template `number` of the folder for `letters`; an error names the resource when it is
// missing, malformed, holds fewer cells than `letters` or, given the grid, is no path on it.
// The start-up content check gives the grid; a layer in play does not, and skips a cell off
// the grid as it always has.
TemplateRead LoadPositionTemplate(const ResourceReader& read, int letters, int number,
                                  const BoardGrid* grid = nullptr);

}  // namespace board
