// Start-up cost of the picture table (36 letter pictures and two blocks) and the per-frame
// cost of a full pool of flying trails.
#include <benchmark/benchmark.h>

#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/TemplateContainer.h"
#include "engine/scene.h"
#include "engine/text.h"

namespace {

void BM_SpriteTableAtStart(benchmark::State& state) {
  engine::TextEngine::Shared().RegisterStandardFonts();
  for (auto _ : state) {
    // Cold: the letters are shaped and rasterised again, as on a fresh start.
    state.PauseTiming();
    engine::TextEngine::Shared().ClearCaches(true, true);
    state.ResumeTiming();
    engine::Scene scene;
    auto* sprites = scene.CreateObject("Sprites")->AddComponent<board::SpriteManager>();
    benchmark::DoNotOptimize(sprites->wordsImage.data());
  }
}
BENCHMARK(BM_SpriteTableAtStart)->Unit(benchmark::kMillisecond);

void BM_TrailsInFlight(benchmark::State& state) {
  engine::Scene scene;
  auto* templates = scene.CreateObject("Templates")->AddComponent<board::TemplateContainer>();
  board::InstallEffectTemplates(*templates);
  auto* effects = scene.CreateObject("Effects")->AddComponent<board::EffectManager>();
  engine::SceneObject* target = scene.CreateObject("Target");
  target->rect.anchoredPosition = {300, 700};
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) effects->RegisterTrail();
  engine::NullRenderer renderer;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& t : effects->trails) {
      t->elapsedTime = 0;
      t->Move(target, {-3, -6}, [] {});
    }
    state.ResumeTiming();
    for (int f = 0; f < 60; ++f) scene.Frame(1.0f / 60, &renderer);
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_TrailsInFlight)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
