// Template generation: all 16 x 50 position templates, as `hexaya --make-templates` makes them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "board/MakeTemplates.h"
#include "board/TesselLayerBuilder.h"

namespace {

void BM_MakeAllTemplates(benchmark::State& state) {
  // The grid is loaded once, outside the timed loop.
  board::GridRead grid = board::LoadBoardGrid(board::DefaultResourceReader());
  if (!grid.ok()) {
    state.SkipWithError(grid.error.c_str());
    return;
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "hexaya_bench_templates";
  board::MakeTemplatesOptions options;
  options.outputDir = dir.string();
  int64_t attempts = 0, files = 0;
  for (auto _ : state) {
    board::MakeTemplatesReport report = board::MakeTemplates(grid.grid, options);
    if (!report.ok()) {
      state.SkipWithError(report.error.c_str());
      // Leaves the loop instead of returning, so the output folder is still removed below.
      break;
    }
    // The counts add up over the iterations and kAvgIterations divides them again: 3 iterations
    // writing 800 files each sum to 2400 and are reported as 800.
    attempts += report.attempts;
    files += report.filesWritten;
  }
  // Runs after the loop, so the cleaning up is not timed.
  std::filesystem::remove_all(dir);
  state.counters["templates"] =
      benchmark::Counter(double(files), benchmark::Counter::kAvgIterations);
  state.counters["attempts"] =
      benchmark::Counter(double(attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MakeAllTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
