/*
 * Reports broken promises and hands out the shipped content that the entries work with. Texts are
 * read through the engine's resources once per path; the index, the grid and the first-play record
 * are built from them on first use and kept. Prepare builds all three up front, so the first input
 * does not pay for them.
 */
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/log.h"
#include "engine/resources.h"
#include "fuzz/entries/shared.h"
#include "player/saved_state.h"

namespace hexaya_fuzz {
namespace {
FindingHandler g_handler = nullptr;
}

void SetFindingHandler(FindingHandler handler) { g_handler = handler; }

void Expect(bool ok, const std::string& what) {
  if (ok) return;
  // Expect returns when the handler does, so a caller that cannot go on needs its own return.
  if (g_handler) return g_handler(what);
  std::fprintf(stderr, "hexaya fuzz: broken promise: %s\n", what.c_str());
  std::abort();
}

void Prepare() {
  // Comes first, so that loading the content below stays quiet too.
  engine::Log::SetConsoleQuiet(true);
  ShippedIndex();
  ShippedGrid();
  ShippedFirstPlay();
}

const std::string& ShippedText(const std::string& path) {
  static std::map<std::string, std::string> texts;
  auto it = texts.find(path);
  if (it != texts.end()) return it->second;
  engine::TextResult read = engine::Resources::Default().ReadText(path);
  if (!read) {
    std::fprintf(stderr, "hexaya fuzz: the shipped %s cannot be read: %s\n", path.c_str(),
                 read.reason.c_str());
    std::abort();
  }
  // The reference stays valid while later paths are added, because a std::map does not move its
  // elements.
  return texts.emplace(path, std::move(*read.text)).first->second;
}

const content::QuranIndex& ShippedIndex() {
  static const content::QuranIndex index = [] {
    content::QuranIndex i;
    i.loadQuranIndexFromText(ShippedText(content::QuranIndex::kIndexPath));
    return i;
  }();
  return index;
}

const board::BoardGrid& ShippedGrid() {
  static const board::BoardGrid grid = [] {
    board::GridRead read = board::ParseBoardGrid(ShippedText(board::BOARD_GRID_RESOURCE));
    Expect(read.ok(), "the shipped grid reads: " + read.error);
    return read.grid;
  }();
  return grid;
}

const player::DataInGame& ShippedFirstPlay() {
  static const player::DataInGame record =
      player::FirstPlayRecordFromText(ShippedText(player::SavedState::kFirstPlayPath));
  return record;
}

}  // namespace hexaya_fuzz
