// A position template: the whole file as it ships, and the input as the innermost word text of
// a file (wrapped the way the generator wraps it), so that mutations reach the cells too.
#include <set>
#include <utility>

#include "board/PositionTemplate.h"
#include "board/TesselCell.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::position_template {
namespace {

Verdict Check(const std::string& text) {
  board::TemplateRead read = board::ParsePositionTemplate(text);
  if (!read.ok()) {
    Expect(read.cells.empty(), "a template refused hands out no cells");
    return Refused(read.error);
  }
  // What a layer does next: loads it for as many letters as it has cells, and finds each cell's
  // hexagon on the grid.
  const int letters = static_cast<int>(read.cells.size());
  board::TemplateRead loaded = board::LoadPositionTemplate(
      [&](const std::string&) { return std::optional<std::string>(text); }, letters, 1);
  Expect(loaded.ok() || letters == 0, "a template read whole loads for its own cell count");
  for (const board::TesselCell& cell : read.cells) ShippedGrid().Find(cell.x, cell.y);
  return Accepted();
}

}  // namespace

Verdict Run(std::string_view input) {
  Verdict whole = Check(std::string(input));
  std::string wrapped;
  try {
    wrapped = board::WrapStrings({board::WrapStrings({board::WrapStrings({std::string(input)})})});
  } catch (const nlohmann::json::exception&) {
    return whole;  // not UTF-8: it cannot be a string inside a template
  }
  Verdict inner = Check(wrapped);
  return whole.accepted ? whole : inner;
}

}  // namespace hexaya_fuzz::position_template
