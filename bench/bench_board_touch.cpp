// The board under the finger: one drag sample over a full 25-letter layer (projection, nearest
// cell, neighbour check, arrow and selected look), and the whole opening of a three-layer
// level on the headless scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/TesselContainerManager.h"
#include "board/TesselLayerBuilder.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/TemplateContainer.h"

namespace {

class Level : public board::IBoardGameManager {
 public:
  std::vector<content::WordList> layers;
  std::vector<content::WordList> allWordsInLevel() const override { return layers; }
};

content::WordList Words(std::initializer_list<int> lengths) {
  static const char* alphabet[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د"};
  content::WordList out;
  int n = 0;
  for (int len : lengths) {
    auto w = std::make_shared<content::WordData>();
    for (int k = 0; k < len; ++k) w->word += alphabet[(n + k) % 8];
    ++n;
    out.push_back(w);
  }
  return out;
}

struct Board {
  engine::Scene scene;
  Level level;
  board::BoardGrid grid;
  board::TesselContainerManager* manager = nullptr;

  explicit Board(std::vector<content::WordList> layers) {
    scene.random().Seed(3);
    grid = board::LoadBoardGrid(board::DefaultResourceReader()).grid;
    level.layers = std::move(layers);
    auto* services = scene.CreateObject("Services");
    auto* templates = services->AddComponent<board::TemplateContainer>();
    board::InstallEffectTemplates(*templates);
    services->AddComponent<board::EffectManager>();
    board::BoardSetup setup;
    setup.grid = &grid;
    setup.readResource = board::DefaultResourceReader();
    templates->tesselContainerTemplate = board::TesselLayerTemplate(setup);
    auto* area = scene.CreateObject("BoardArea");
    area->rect.sizeDelta = {1000, 1000};
    manager = area->AddComponent<board::TesselContainerManager>();
    manager->gameManager = &level;
  }
  // Frames until the level is open; false if it never opens.
  bool Open() {
    manager->SetUp();
    for (int i = 0; i < 3000; ++i) {
      scene.Frame(0.01f);
      if (manager->LoadAllBoardSuccess && manager->gameState == board::GameState::NONE) return true;
    }
    return false;
  }
};

void BM_DragSampleOn25Letters(benchmark::State& state) {
  Board b({Words({5, 6, 4, 5, 5})});
  if (!b.Open()) {
    state.SkipWithError("the board did not open");
    return;
  }
  const auto& cells = b.manager->GetCurrentTesselLayer()->GetTesselObjsInGame();
  size_t i = 0;
  for (auto _ : state) {
    // Walk the path forward, then back, so every sample adds or drops a cell.
    engine::PointerEvent e;
    size_t k = i % (2 * cells.size());
    size_t at = k < cells.size() ? k : 2 * cells.size() - 1 - k;
    e.position = cells[at]->gameObject().CanvasPosition();
    b.manager->OnDrag(e);
    ++i;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DragSampleOn25Letters);

void BM_OpenThreeLayerLevel(benchmark::State& state) {
  Board b({Words({5, 6, 4, 5, 5}), Words({6, 6, 6, 6}), Words({4, 4, 4})});
  for (auto _ : state) {
    if (!b.Open()) {
      state.SkipWithError("the level did not open");
      return;
    }
  }
}
BENCHMARK(BM_OpenThreeLayerLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
