// The settings column: drawing its pictures at start, building it, one fold, and the address
// check that guards every opened link.
#include <benchmark/benchmark.h>

#include "engine/scene.h"
#include "engine/share.h"
#include "screens/SettingsIcons.h"
#include "screens/SettingsPopup.h"

namespace {

void BM_SettingsIcon(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(screens::MakeSettingsIcon(screens::SettingsIcon::Gear, 128));
}
BENCHMARK(BM_SettingsIcon)->Unit(benchmark::kMillisecond);

// Scene objects, ten pictures, labels handed to the text boxes (laid out on first draw).
void BM_BuildSettingPopup(benchmark::State& state) {
  for (auto _ : state) {
    engine::Scene scene;
    benchmark::DoNotOptimize(screens::BuildSettingPopup(&scene.root()));
  }
}
BENCHMARK(BM_BuildSettingPopup)->Unit(benchmark::kMillisecond);

// One press of the gear and the frames until the column has settled.
void BM_FoldOutFrames(benchmark::State& state) {
  engine::Scene scene;
  screens::SettingPopup* popup = screens::BuildSettingPopup(&scene.root());
  scene.Frame(1.0f / 60);
  for (auto _ : state) {
    popup->OnEventSettingClicked();
    for (int i = 0; i < 15; ++i) scene.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_FoldOutFrames)->Unit(benchmark::kMicrosecond);

void BM_IsAllowedUrl(benchmark::State& state) {
  const std::string url = "https://hexaya.example/store/hexaya?ref=share&lang=ar#top";
  for (auto _ : state) benchmark::DoNotOptimize(engine::IsAllowedUrl(url));
}
BENCHMARK(BM_IsAllowedUrl);

}  // namespace

BENCHMARK_MAIN();
