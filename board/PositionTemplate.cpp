/*
 * Turns a stored template text into path cells, or into a reason why it cannot be used.
 * LoadPositionTemplate builds the resource path, reads the text through the caller's callback and
 * hands it to ParsePositionTemplate, which peels the nested JSON. It then compares the cell count
 * with the letters to place and, given a grid, has PathOnGridError walk the path. A refusal leaves
 * `cells` empty and `error` set, so callers need only test ok().
 */
#include "board/PositionTemplate.h"

#include <algorithm>
#include <set>

#include "board/BoardGrid.h"

namespace board {
namespace {

// The array of a {"private_ad": [...]} wrapper, or null with the reason in `error`.
const nlohmann::json* WrapperArray(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "expected a wrapper object";
    return nullptr;
  }
  auto it = j.find("private_ad");
  if (it == j.end() || !it->is_array()) {
    error = "wrapper without a \"private_ad\" array";
    return nullptr;
  }
  // Points into `j`, so it is valid only until the caller destroys or reassigns that value.
  return &*it;
}

}  // namespace

// 7 letters read folder 10, 12 read 12, and 30 read 25, where the count check in
// LoadPositionTemplate then refuses any template of fewer than 30 cells.
int TemplateFolderFor(int letters) {
  return std::clamp(letters, MIN_TEMPLATE_LETTERS, MAX_WORD_ON_ONE_TESSEL_CONTAINER);
}

std::string TemplateResourcePath(int folder, int number) {
  return "LevelPositionTemplates/" + std::to_string(folder) + "/" + std::to_string(number);
}

TemplateRead ParsePositionTemplate(std::string_view text) {
  static const char* kLevels[] = {"file", "layer", "board"};
  TemplateRead out;
  // With exceptions off, bad JSON gives a discarded value instead of a throw. The test at the top
  // of the next turn finds it, so `name` is always the text parsed one step earlier; the fourth
  // text is tested after the loop.
  nlohmann::json level = nlohmann::json::parse(text, nullptr, false);
  for (const char* name : kLevels) {
    if (level.is_discarded()) {
      out.error = std::string("the ") + name + " text is not JSON";
      return out;
    }
    const nlohmann::json* arr = WrapperArray(level, out.error);
    if (!arr) {
      out.error = std::string("the ") + name + " text: " + out.error;
      return out;
    }
    // The empty test must come first, because indexing an empty constant array is undefined.
    if (arr->empty() || !(*arr)[0].is_string()) {
      out.error = std::string("the ") + name + " text holds no string";
      return out;
    }
    // get() copies the inner text and the parse finishes before the assignment, which destroys the
    // array `arr` points to.
    level = nlohmann::json::parse((*arr)[0].get<std::string>(), nullptr, false);
  }
  if (level.is_discarded()) {
    out.error = "the word text is not JSON";
    return out;
  }
  const nlohmann::json* cells = WrapperArray(level, out.error);
  if (!cells) {
    out.error = "the word text: " + out.error;
    return out;
  }
  try {
    for (const auto& c : *cells) {
      if (!c.is_object()) throw std::runtime_error("a cell is not an object");
      out.cells.push_back(TesselCellFromJson(c));
    }
  } catch (const std::exception& e) {
    // One bad cell refuses the whole template; the cells read before it must not pass for a
    // shorter path.
    out.cells.clear();
    out.error = std::string("bad cell: ") + e.what();
  }
  return out;
}

// Checks the cells in order and reports the first that breaks a rule. An empty list passes.
std::string PathOnGridError(const std::vector<TesselCell>& cells, const BoardGrid& grid) {
  std::set<int> seen;
  int previous = -1;
  for (size_t i = 0; i < cells.size(); ++i) {
    const TesselCell& c = cells[i];
    const std::string where =
        "cell " + std::to_string(i) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    const int index = grid.Find(c.x, c.y);
    if (index < 0) return where + " is not on the board grid";
    if (!seen.insert(index).second) return where + " comes twice";
    // The first cell has none before it, which `previous` = -1 marks.
    if (previous >= 0 && !grid.AreNeighbours(previous, index))
      return where + " is no neighbour of the cell before it";
    previous = index;
  }
  return {};
}

TemplateRead LoadPositionTemplate(const ResourceReader& read, int letters, int number,
                                  const BoardGrid* grid) {
  const std::string path = TemplateResourcePath(TemplateFolderFor(letters), number);
  // An unset reader counts as a missing resource, since calling an empty std::function would
  // throw.
  std::optional<std::string> text = read ? read(path) : std::nullopt;
  TemplateRead out;
  if (!text) {
    out.error = "position template " + path + " is missing";
    return out;
  }
  out = ParsePositionTemplate(*text);
  if (!out.ok()) {
    out.error = "position template " + path + ": " + out.error;
  } else if (static_cast<int>(out.cells.size()) < letters) {
    // Surplus cells are fine: 7 letters accept a template of 10 cells and the caller takes the
    // first 7.
    out.error = "position template " + path + " has " + std::to_string(out.cells.size()) +
                " cells, " + std::to_string(letters) + " letters need a place";
    out.cells.clear();
  } else if (grid) {
    // Tests all cells of the template, including those past the letters needed.
    if (std::string why = PathOnGridError(out.cells, *grid); !why.empty()) {
      out.error = "position template " + path + ": " + why;
      out.cells.clear();
    }
  }
  return out;
}

}  // namespace board
