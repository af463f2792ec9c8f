// What an analytics report costs the frame that makes it: the helper and the log sink on the
// calling thread (the line is built and queued; the disk is the writer's), and the same while
// the writer cannot write at all. Also the configuration check a fetched document goes through.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/resources.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsLog.h"
#include "services/HttpsConfigSource.h"

namespace {

std::filesystem::path TempFile(const char* name) {
  std::random_device rd;
  return std::filesystem::temp_directory_path() / ("hexaya-bench-" + std::to_string(rd())) / name;
}

// One level start as the game sends it, through the helper, into the log.
void BM_LevelStartIntoTheLog(benchmark::State& state) {
  const auto file = TempFile("analytics.jsonl");
  {
    services::JsonlAnalyticsSink sink(file);
    services::AnalyticsHelper helper;
    player::DataInGame data;
    helper.dataInGame = [&] { return &data; };
    helper.AddSink(&sink);
    for (auto _ : state) helper.EventLevelStart("البقرة-255", 2, 1);
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_LevelStartIntoTheLog)->Unit(benchmark::kMicrosecond);

// The same while the file is a FIFO nobody reads: the writer is stuck, the caller is not.
void BM_LevelStartWithTheWriterStuck(benchmark::State& state) {
  const auto file = TempFile("analytics.jsonl");
  std::filesystem::create_directories(file.parent_path());
  mkfifo(file.c_str(), 0600);
  services::JsonlAnalyticsSink::Options options;
  options.maxQueuedLines = 1000;
  auto sink = std::make_unique<services::JsonlAnalyticsSink>(file, options);
  services::AnalyticsHelper helper;
  helper.AddSink(sink.get());
  for (auto _ : state) helper.EventLevelStart("البقرة-255", 2, 1);
  state.counters["dropped"] = double(sink->droppedLines());
  // Let the writer go: open the reading end and drain it until the sink closes the file.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  std::thread reader([fd] {
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
  });
  sink.reset();
  reader.join();
  ::close(fd);
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_LevelStartWithTheWriterStuck)->Unit(benchmark::kMicrosecond);

// The check a fetched configuration passes before it is used (the shipped document).
void BM_CheckFetchedDocument(benchmark::State& state) {
  const std::map<std::string, std::string> values = {
      {"initialParameters",
       engine::Resources::Default().ReadTextOrThrow("config/initial_parameters")}};
  for (auto _ : state) benchmark::DoNotOptimize(services::HttpsConfigSource::CheckDocument(values));
}
BENCHMARK(BM_CheckFetchedDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
