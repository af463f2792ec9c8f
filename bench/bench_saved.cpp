// The cost of one save of the player's state: the whole record serialised and the store file
// replaced on disk (temporary file, flush, rename), and the serialisation alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/kvstore.h"
#include "player/saved_state.h"

namespace {

namespace fs = std::filesystem;
using namespace player;

// A record of a player some months in: every range visited, a full week, long strings.
DataInGame PlayedRecord() {
  DataInGame d;
  d.diffLevel = 2;
  d.hilals = 123456;
  d.boosterShuffle = 4;
  d.rangesProgress = RangesProgress{};
  for (Ranges r : kAllRanges) *d.rangesProgress->Slot(r) = RangeProgress{"036012", "036040"};
  d.motivationMessageParams = MotivationMessageParams{3, 0, 0, 0, 2};
  d.lastVisitDate = "3/7/2024 4:05:09 PM";
  d.totalVisitDays = 120;
  d.daysVisitInSequince = 14;
  d.totalUsingSeconds = 360000;
  d.onboardingPassed = true;
  d.weeklyVisits = {1, 1, 0, 1, 1, 0, 0};
  d.weeklyVisitsStartDayYear = {64, 2024};
  return d;
}

void BM_SaveData(benchmark::State& st) {
  const fs::path dir =
      fs::temp_directory_path() / ("hexaya_bench_saved_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    engine::KeyValueStore store(dir / "store.json");
    store.SetString("achievement", std::string(2000, 'a'));  // the other keys of the store
    SavedState state(store, PlayedRecord(), [] { return MakeLocalDateTime(2024, 3, 7, 16); });
    state.ReadStoredState();
    for (auto _ : st) state.SaveData("notDef");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_ToStoredText(benchmark::State& st) {
  const DataInGame d = PlayedRecord();
  for (auto _ : st) benchmark::DoNotOptimize(ToStoredText(d));
}
BENCHMARK(BM_ToStoredText)->Unit(benchmark::kMicrosecond);

void BM_FromStoredText(benchmark::State& st) {
  const std::string text = ToStoredText(PlayedRecord());
  for (auto _ : st) benchmark::DoNotOptimize(FromStoredText(text));
}
BENCHMARK(BM_FromStoredText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
