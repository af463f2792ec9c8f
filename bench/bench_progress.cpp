// The progress database: the cost of booking one won level, of the first fill of the database
// at first start (the fill's waits are game time and are stepped through at once), and of a
// later start with its check of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "content/quran_index.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "player/sqlite_helper.h"

namespace {

namespace fs = std::filesystem;

const content::QuranIndex& Index() {
  static const content::QuranIndex index = [] {
    content::QuranIndex i;
    i.loadQuranIndex(engine::Resources::Default());
    return i;
  }();
  return index;
}

fs::path FreshFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("hexaya_bench_") + name + "_" +
                                              std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  return dir;
}

// Runs a routine to its end, one frame per wait; returns the frames taken.
int RunToEnd(engine::Routine routine) {
  engine::RoutineRunner runner;
  const int owner = 0;
  const engine::RoutineId id = runner.Start(&owner, std::move(routine));
  double time = 0;
  int frames = 0;
  while (id != 0 && runner.IsRunning(id)) {
    time += player::SqliteHelper::kFillStepSeconds;
    runner.BeginFrame(time, static_cast<uint64_t>(++frames));
    runner.TickTime();
    runner.TickEndOfFrame();
  }
  return frames;
}

void BM_FirstFill(benchmark::State& state) {
  content::QuranIndex index = Index();
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = FreshFolder("fill");
    state.ResumeTiming();
    {
      player::SqliteHelper db(dir, index);
      frames = RunToEnd(db.creatAndFillDB());
    }
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["suras"] = static_cast<double>(index.quranIndexList.size());
  state.counters["frames"] = frames;
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later start on a database that holds the whole Quran read once: opening it, SQLite's quick
// check of the file, and the look at the index table.
void BM_LaterStartWithAFullHistory(benchmark::State& state) {
  content::QuranIndex index = Index();
  const fs::path dir = FreshFolder("later");
  {
    player::SqliteHelper db(dir, index);
    RunToEnd(db.creatAndFillDB());
    for (const auto& sura : index.quranIndexList)
      for (int aya = 1; aya <= sura.ayat_count; ++aya) db.addAyaProgress(sura.sura_num, aya);
  }
  for (auto _ : state) {
    player::SqliteHelper db(dir, index);
    RunToEnd(db.creatAndFillDB());
    benchmark::DoNotOptimize(db.isOpen());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LaterStartWithAFullHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level won again (the common case once the player has read the range before).
void BM_WinBookingRepeat(benchmark::State& state) {
  content::QuranIndex index = Index();
  const fs::path dir = FreshFolder("repeat");
  {
    player::SqliteHelper db(dir, index);
    RunToEnd(db.creatAndFillDB());
    db.addAyaProgress(2, 255);
    for (auto _ : state) db.addAyaProgress(2, 255);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WinBookingRepeat)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first win of each aya in Quran order: the aya row is new and its sura's count rises.
void BM_WinBookingFirstWin(benchmark::State& state) {
  content::QuranIndex index = Index();
  const fs::path dir = FreshFolder("first");
  {
    player::SqliteHelper db(dir, index);
    RunToEnd(db.creatAndFillDB());
    int sura = 1, aya = 1;
    for (auto _ : state) {
      db.addAyaProgress(sura, aya);
      if (++aya > index.quranIndexList[static_cast<size_t>(sura - 1)].ayat_count) {
        aya = 1;
        sura = sura % static_cast<int>(index.quranIndexList.size()) + 1;
      }
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WinBookingFirstWin)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(3000);

// A joined level of three ayat is three bookings.
void BM_WinBookingJoinedLevel(benchmark::State& state) {
  content::QuranIndex index = Index();
  const fs::path dir = FreshFolder("joined");
  {
    player::SqliteHelper db(dir, index);
    RunToEnd(db.creatAndFillDB());
    for (auto _ : state) {
      for (int aya = 1; aya <= 3; ++aya) db.addAyaProgress(112, aya);
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WinBookingJoinedLevel)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
