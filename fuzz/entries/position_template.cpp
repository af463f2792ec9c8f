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
  // What the start-up content check does next: loads it for as many letters as it has cells, on
  // the grid; then what a layer does: finds each cell's hexagon.
  const int letters = static_cast<int>(read.cells.size());
  board::TemplateRead loaded = board::LoadPositionTemplate(
      [&](const std::string&) { return std::optional<std::string>(text); }, letters, 1,
      &ShippedGrid());
  for (const board::TesselCell& cell : read.cells) ShippedGrid().Find(cell.x, cell.y);
  if (!loaded.ok()) return Refused(loaded.error);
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
