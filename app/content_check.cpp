#include "app/content_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <utility>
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

}  // namespace

// Reading the 800 templates takes some 90 ms on one core, most of it JSON; they are read on a
// few helper threads, and the first broken one in folder order is reported.
struct ContentCheck::Templates {
  Templates(const engine::Resources& resources, board::BoardGrid onGrid)
      : read([&resources](const std::string& path) { return resources.ReadText(path).text; }),
        grid(std::move(onGrid)) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < threads; ++i) helpers.emplace_back([this] { Work(); });
  }
  ~Templates() { Join(); }

  static constexpr int kFirst = board::MIN_TEMPLATE_LETTERS;
  static constexpr int kFolders = board::MAX_WORD_ON_ONE_TESSEL_CONTAINER - kFirst + 1;
  static constexpr int kCount = kFolders * board::TEMPLATES_PER_SIZE;
  static int Letters(int k) { return kFirst + k / board::TEMPLATES_PER_SIZE; }
  static int Number(int k) { return 1 + k % board::TEMPLATES_PER_SIZE; }

  void Work() {
    for (int k = next++; k < kCount; k = next++) {
      try {
        board::TemplateRead t = board::LoadPositionTemplate(read, Letters(k), Number(k), &grid);
        if (!t.ok()) errors[size_t(k)] = std::move(t.error);
      } catch (const std::exception& e) {
        errors[size_t(k)] = e.what();
      }
    }
  }
  void Join() {
    for (auto& h : helpers)
      if (h.joinable()) h.join();
  }
  std::optional<engine::ContentError> Wait() {
    Join();
    for (int k = 0; k < kCount; ++k)
      if (!errors[size_t(k)].empty())
        return engine::ContentError(board::TemplateResourcePath(Letters(k), Number(k)),
                                    errors[size_t(k)]);
    return std::nullopt;
  }

  const board::ResourceReader read;
  const board::BoardGrid grid;
  std::vector<std::string> errors = std::vector<std::string>(kCount);
  std::atomic<int> next{0};
  std::vector<std::thread> helpers;
};

ContentCheck::ContentCheck(const engine::Resources& resources, const engine::TextEngine& text) {
  try {
    if (!resources.found()) throw engine::ContentError("assets", resources.searchError());
    QuranIndex index;
    index.loadQuranIndex(resources);
    AyaLettersCounter letters;
    letters.LoadAyatCounts(resources);
    const std::string config = services::DefaultConfigSource::kDocumentPath;
    const services::InitialDataResult parameters =
        services::ParseInitialData(resources.ReadTextOrThrow(config));
    if (!parameters)
      throw engine::ContentError(config, "not a configuration document: " + parameters.error);
    const board::ResourceReader read = [&resources](const std::string& path) {
      return resources.ReadText(path).text;
    };
    board::GridRead grid = board::LoadBoardGrid(read);
    if (!grid.ok()) throw engine::ContentError(board::BOARD_GRID_RESOURCE, grid.error);
    if (!text.HasFont(kVerseFont))
      throw engine::ContentError("font \"verse\"",
                                 "the verse face (Amiri Quran) is not installed; install "
                                 "fonts-hosny-amiri");
    templates_ = std::make_unique<Templates>(resources, std::move(grid.grid));
  } catch (const engine::ContentError& e) {
    early_ = e;
  }
}

ContentCheck::~ContentCheck() = default;

std::optional<engine::ContentError> ContentCheck::Wait() {
  if (early_) return early_;
  return templates_ ? templates_->Wait() : std::nullopt;
}

std::optional<engine::ContentError> FindContentError(const engine::Resources& resources,
                                                     const engine::TextEngine& text) {
  return ContentCheck(resources, text).Wait();
}

bool TellContentError(const std::optional<engine::ContentError>& e) {
  if (!e) return true;
  engine::Log::Error("content error: " + e->path() + ": " + e->reason());
  std::fprintf(stderr,
               "hexaya: the game's content is missing or damaged (%s: %s).\n"
               "Reinstall the game, or point --assets at its assets folder.\n",
               e->path().c_str(), e->reason().c_str());
  return false;
}

bool CheckContent() {
  return TellContentError(
      FindContentError(engine::Resources::Default(), engine::TextEngine::Shared()));
}

}  // namespace hexaya
