// One headless frame of a scene of 1,000 objects, each with a component that updates and
// draws a quad into the null renderer; and the same scene drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/platform/offscreen.h"
#include "engine/platform/run_loop.h"
#include "engine/scene.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update(float dt) override {
    angle += 90 * dt;
    rect().rotationZ = angle;
  }
  void Draw(engine::DrawContext& ctx) override {
    ctx.Quad({-20, -20}, {40, 40}, engine::Color::Hex(0x3fa796));
  }
};

void Build(engine::Scene& scene, int count) {
  engine::SceneObject* root = scene.CreateObject("root");
  root->rect.Stretch();
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* o = scene.CreateObject("o" + std::to_string(i), root);
    o->rect.anchoredPosition = {float(i % 25) * 40 - 500, float(i / 25) * 45 - 900};
    o->AddComponent<Spinner>();
  }
}

void BM_HeadlessFrame1000(benchmark::State& state) {
  engine::Scene scene;
  Build(scene, 1000);
  engine::NullRenderer renderer;
  for (auto _ : state) engine::RunHeadless(scene, 1, 1.0f / 60, &renderer);
  state.counters["draws/frame"] = double(renderer.drawCalls) / double(renderer.frames);
}
BENCHMARK(BM_HeadlessFrame1000)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame1000(benchmark::State& state) {
  engine::Scene scene;
  Build(scene, 1000);
  engine::OffscreenCanvas canvas(540, 960);
  if (!canvas.ok()) {
    state.SkipWithError("no offscreen canvas");
    return;
  }
  for (auto _ : state) scene.Frame(1.0f / 60, &canvas.renderer());
}
BENCHMARK(BM_SoftwareFrame1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
