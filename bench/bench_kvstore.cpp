// One save of the key-value store beside the bare write + fsync + rename of the same bytes:
// what the store adds on top of the unavoidable disk flush.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "engine/kvstore.h"

namespace {

std::filesystem::path BenchDir() {
  auto d = std::filesystem::temp_directory_path() / ("hexaya-bench-kv-" + std::to_string(getpid()));
  std::filesystem::create_directories(d);
  return d;
}

// A saved state of the size the game writes: one JSON record and a few achievement keys.
void Fill(engine::KeyValueStore& s) {
  std::string record = "{";
  for (int i = 0; i < 200; ++i)
    record += "\"field" + std::to_string(i) + "\":" + std::to_string(i * 7) + ",";
  record += "\"end\":0}";
  s.SetString("Data", record);
  for (int i = 0; i < 40; ++i) s.SetInt("WIN_GAME_" + std::to_string(i), i % 2);
}

void BM_KeyValueStoreSave(benchmark::State& state) {
  auto dir = BenchDir();
  engine::KeyValueStore s(dir / "prefs.json");
  Fill(s);
  int n = 0;
  for (auto _ : state) {
    s.SetInt("counter", ++n);
    if (!s.Save()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) *
                          int64_t(std::filesystem::file_size(dir / "prefs.json")));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueStoreSave)->Unit(benchmark::kMicrosecond);

// syncFolder: also flush the folder after the rename, as the store does.
void BareWrite(benchmark::State& state, bool syncFolder) {
  auto dir = BenchDir();
  std::string text;
  {
    engine::KeyValueStore s(dir / "prefs.json");
    Fill(s);
    s.SetInt("counter", 1);
    s.Save();
    text.resize(std::filesystem::file_size(dir / "prefs.json"));
    int fd = open((dir / "prefs.json").c_str(), O_RDONLY);
    if (read(fd, text.data(), text.size()) != ssize_t(text.size())) state.SkipWithError("read");
    close(fd);
  }
  auto file = dir / "bare.json", temp = dir / "bare.json.tmp";
  for (auto _ : state) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) state.SkipWithError("write");
    fsync(fd);
    close(fd);
    rename(temp.c_str(), file.c_str());
    if (syncFolder) {
      int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      fsync(dfd);
      close(dfd);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  std::filesystem::remove_all(dir);
}
void BM_BareWriteSyncRename(benchmark::State& state) { BareWrite(state, false); }
BENCHMARK(BM_BareWriteSyncRename)->Unit(benchmark::kMicrosecond);
void BM_BareWriteSyncRenameSyncFolder(benchmark::State& state) { BareWrite(state, true); }
BENCHMARK(BM_BareWriteSyncRenameSyncFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
