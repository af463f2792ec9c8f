/*
 * Loads the shipped data once before play, purely to see whether it loads: the results are locals
 * that are dropped again. The checks run in a fixed order and end at the first fault, so one run
 * reports one error. Faults travel as thrown ContentErrors up to FindContentError, which hands
 * them back as a value, and CheckContent turns that value into messages and a bool.
 */
#include "app/content_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardGrid.h"
#include "board/PositionTemplate.h"
#include "content/aya_letters_counter.h"
#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/text.h"
#include "services/DefaultConfigSource.h"
#include "services/InitialData.h"

namespace hexaya {
using content::AyaLettersCounter;
using content::QuranIndex;

namespace {

constexpr const char* kVerseFont = "verse";

// Reading the 800 templates takes some 90 ms on one core, most of it JSON; they are read on a
// few threads, and the first broken one in folder order is reported.
void CheckTemplates(const engine::Resources& resources) {
  // Called from several threads at once below, so ReadText has to cope with concurrent calls on
  // the same Resources.
  const board::ResourceReader read = [&resources](const std::string& path) {
    return resources.ReadText(path).text;
  };
  // The grid comes first because each template is checked against it; a broken grid is reported
  // under its own path instead of as a broken template.
  const board::GridRead grid = board::LoadBoardGrid(read);
  if (!grid.ok()) throw engine::ContentError(board::BOARD_GRID_RESOURCE, grid.error);
  constexpr int kFirst = board::MIN_TEMPLATE_LETTERS;
  // Both ends of the range count, hence the + 1: bounds of 3 and 10 would give 8 folders.
  constexpr int kFolders = board::MAX_WORD_ON_ONE_TESSEL_CONTAINER - kFirst + 1;
  constexpr int kCount = kFolders * board::TEMPLATES_PER_SIZE;
  // One slot for each template. A worker writes only to the slots whose numbers it drew, so no
  // lock is needed.
  std::vector<std::string> errors(kCount);
  std::atomic<int> next{0};
  auto work = [&] {
    // The atomic increment gives each number to one worker. A worker stops once it draws a number
    // at or past kCount.
    for (int k = next++; k < kCount; k = next++) {
      // Splits k into folder and file. With 100 templates to a size, k = 205 means folder kFirst +
      // 2 and template 6, as file numbers start at 1.
      const int letters = kFirst + k / board::TEMPLATES_PER_SIZE;
      const int number = 1 + k % board::TEMPLATES_PER_SIZE;
      board::TemplateRead t = board::LoadPositionTemplate(read, letters, number, &grid.grid);
      if (!t.ok()) errors[size_t(k)] = std::move(t.error);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp then leaves one thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread works as well; with one thread there are no helpers.
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  // The helpers use this function's locals by reference, so they must end before the errors are
  // read and before the function returns.
  for (auto& h : helpers) h.join();
  for (int k = 0; k < kCount; ++k)
    if (!errors[size_t(k)].empty())
      throw engine::ContentError(board::TemplateResourcePath(kFirst + k / board::TEMPLATES_PER_SIZE,
                                                             1 + k % board::TEMPLATES_PER_SIZE),
                                 errors[size_t(k)]);
}

}  // namespace

std::optional<engine::ContentError> FindContentError(const engine::Resources& resources,
                                                     const engine::TextEngine& text) {
  try {
    // Tested before any loading, so that a missing folder is reported as such and not as its first
    // unreadable file.
    if (!resources.found()) throw engine::ContentError("assets", resources.searchError());
    QuranIndex index;
    index.loadQuranIndex(resources);
    AyaLettersCounter letters;
    letters.LoadAyatCounts(resources);
    const std::string config = services::DefaultConfigSource::kDocumentPath;
    const services::InitialDataResult parameters =
        services::ParseInitialData(resources.ReadTextOrThrow(config));
    // ParseInitialData reports a bad document in its result, so it is turned into a throw here to
    // join the other errors.
    if (!parameters)
      throw engine::ContentError(config, "not a configuration document: " + parameters.error);
    CheckTemplates(resources);
    if (!text.HasFont(kVerseFont))
      throw engine::ContentError("font \"verse\"",
                                 "the verse face (Amiri Quran) is not installed; install "
                                 "fonts-hosny-amiri");
  } catch (const engine::ContentError& e) {
    // Only content errors become a return value; any other exception goes on to the caller.
    return e;
  }
  return std::nullopt;
}

bool CheckContent() {
  const std::optional<engine::ContentError> e =
      FindContentError(engine::Resources::Default(), engine::TextEngine::Shared());
  if (!e) return true;
  engine::Log::Error("content error: " + e->path() + ": " + e->reason());
  std::fprintf(stderr,
               "hexaya: the game's content is missing or damaged (%s: %s).\n"
               "Reinstall the game, or point --assets at its assets folder.\n",
               e->path().c_str(), e->reason().c_str());
  return false;
}

}  // namespace hexaya
