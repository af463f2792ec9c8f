// Start-up cost of the configuration: parsing the shipped document, the whole chain from the
// readiness check to the parsed record with the shipped source, and the check of the shipped
// content that runs before the scene is built (index, letters, configuration, every template).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/content_check.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "services/DefaultConfigSource.h"
#include "services/InitialData.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"

static void BM_ParseShippedConfiguration(benchmark::State& state) {
  const std::string text =
      engine::Resources::Default().ReadTextOrThrow("config/initial_parameters");
  for (auto _ : state) {
    auto r = services::ParseInitialData(text);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ParseShippedConfiguration);

static void BM_StartupToConfigurationRead(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
  for (auto _ : state) {
    engine::Scene scene;
    engine::SceneObject* o = scene.CreateObject("services");
    auto* config = o->AddComponent<services::RemoteConfigManager>();
    config->SetSource(std::make_unique<services::DefaultConfigSource>());
    auto* startup = o->AddComponent<services::StartupSequence>();
    startup->remoteConfig = config;
    startup->Begin();
    for (int i = 0; i < 100 && startup->stage() != services::StartupSequence::Stage::Started; ++i)
      scene.Frame(1.0f / 60);
    if (startup->stage() != services::StartupSequence::Stage::Started) {
      state.SkipWithError("the start-up did not read the shipped configuration");
      break;
    }
    benchmark::DoNotOptimize(config->initialData);
  }
}
BENCHMARK(BM_StartupToConfigurationRead);

static void BM_ContentCheckAtStart(benchmark::State& state) {
  engine::TextEngine& text = engine::TextEngine::Shared();  // its fonts are found once, before
  for (auto _ : state) {
    auto error = hexaya::FindContentError(engine::Resources::Default(), text);
    if (error) {
      state.SkipWithError(error->what());
      break;
    }
  }
}
BENCHMARK(BM_ContentCheckAtStart)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
