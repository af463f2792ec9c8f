// The game screen headless: building it, and the pointer bot playing whole levels on it at a
// 0.05 s frame (game seconds per level and frames are reported as counters).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "level/GameManager.h"
#include "level/GameScreen.h"
#include "level/LevelBot.h"

namespace {

struct Game {
  engine::Scene scene;
  engine::SilentAudio audio;
  level::GameScreen screen;
  std::unique_ptr<level::LevelBot> bot;

  Game() {
    level::GameScreenSetup setup;
    setup.audio = &audio;
    screen = level::BuildGameScreen(scene, setup);
    bot = std::make_unique<level::LevelBot>(scene, *screen.gameManager, 0.05f);
    bot->Step();  // the screen manager starts
    screen.screens->Show(level::GameManager::kGameScreen);
  }
};

void BM_GameScreenBuild(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    benchmark::DoNotOptimize(game.screen.gameManager);
  }
}
BENCHMARK(BM_GameScreenBuild)->Unit(benchmark::kMillisecond);

// One level from its set-up to the win popup, every part included.
void BM_BotWinsLevel(benchmark::State& state, const char* level, int difficulty) {
  Game game;
  level::GameManager& gm = *game.screen.gameManager;
  gm.GetDataInGame().diffLevel = difficulty;
  gm.GetDataInGame().randomLevels = true;  // no sura start message
  double seconds = 0, frames = 0;
  for (auto _ : state) {
    if (game.screen.win->isShowing) game.screen.win->Hide(false);
    gm.SetUpGame(level, false, false);
    level::LevelBot::Result r = game.bot->PlayToWin();
    if (!r.won) {
      state.SkipWithError(("no win: " + r.failure).c_str());
      return;
    }
    seconds += r.seconds;
    frames += double(r.frames);
  }
  state.counters["game_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_BotWinsLevel, short_aya_112001_d1, "112001", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotWinsLevel, aya_002255_parts_d3, "002255", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotWinsLevel, longest_002282_d3, "002282", 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
