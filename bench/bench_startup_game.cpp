// Cold start of the real game scene, headless, at 60 frames per second of game time: building
// the scene, the configuration, the Quran index, the progress database, the saved state and the
// first screen, up to the menu. On a first run (empty data folder) the database is created and
// filled one sura per frame and the onboarding is passed with the finger; on a later run the
// folder of an earlier run is read.
//
// Counters: frames stepped and the game seconds they stand for (what a player waits at 60 fps,
// beside the processor time measured).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game_driver.h"
#include "app/game_scene.h"
#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/scene.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameSeconds = 1.0f / 60;

fs::path FreshFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("hexaya_bench_") + name + "_" +
                                              std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  return dir;
}

// One start of the game on a data folder, as main() builds it.
struct Run {
  explicit Run(const fs::path& dir)
      : store(dir / "prefs.json"), session({dir, &store, nullptr, &network}) {
    scene = std::make_unique<engine::Scene>();
    scene->random().Seed(11);
    built = session.Build(*scene, &error);
    if (built) driver = std::make_unique<hexaya::GameDriver>(*scene, session, kFrameSeconds);
  }
  ~Run() {
    driver.reset();
    scene.reset();  // before the session its components point into
  }
  // Steps frames until the game is ready and the menu is current (through the onboarding on a
  // first run). False, with `error` set, when it did not come.
  bool ToMenu() {
    if (!built) return false;
    if (!driver->WaitForStart()) {
      error = "the game did not finish starting";
      return false;
    }
    if (!driver->ReachMenu()) {
      error = "the menu did not show";
      return false;
    }
    return true;
  }

  engine::FixedNetworkReachability network{true};
  engine::KeyValueStore store;
  hexaya::GameSession session;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<hexaya::GameDriver> driver;
  bool built = false;
  std::string error;
};

void Report(benchmark::State& state, uint64_t frames) {
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["game_s"] = static_cast<double>(frames) * kFrameSeconds;
}

void BM_ColdStartToMenuFirstRun(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = FreshFolder("first_run");
    state.ResumeTiming();
    auto run = std::make_unique<Run>(dir);
    const bool ok = run->ToMenu();
    state.PauseTiming();
    frames = run->driver ? run->driver->bot().frames() : 0;
    const bool filled = run->session.database().isOpen() && !run->session.database().filling();
    const std::string error = run->error;
    run.reset();
    fs::remove_all(dir);
    state.ResumeTiming();
    if (!ok || !filled) {
      state.SkipWithError(ok ? "the progress database was not filled" : error.c_str());
      break;
    }
  }
  Report(state, frames);
}
BENCHMARK(BM_ColdStartToMenuFirstRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdStartToMenuLaterRun(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
  const fs::path dir = FreshFolder("later_run");
  {
    // The first run: database filled, onboarding passed, a record stored.
    Run first(dir);
    if (!first.ToMenu()) {
      state.SkipWithError(first.error.c_str());
      return;
    }
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    auto run = std::make_unique<Run>(dir);
    const bool ok = run->ToMenu();
    state.PauseTiming();
    frames = run->driver ? run->driver->bot().frames() : 0;
    const std::string error = run->error;
    run.reset();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  Report(state, frames);
  fs::remove_all(dir);
}
BENCHMARK(BM_ColdStartToMenuLaterRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of the later start spent before the first frame: building the scene.
void BM_BuildGameScene(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
  const fs::path dir = FreshFolder("build_scene");
  for (auto _ : state) {
    auto run = std::make_unique<Run>(dir);
    state.PauseTiming();
    const bool built = run->built;
    run.reset();
    state.ResumeTiming();
    if (!built) {
      state.SkipWithError("the scene was not built");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildGameScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
