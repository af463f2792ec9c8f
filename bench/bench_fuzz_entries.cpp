// Inputs per second of the fuzz entries that build on stores: a fuzzer finds in proportion to
// the inputs it runs. The saved state at start runs on stores that save in memory; a disk
// under them (a flushed save is some 10 ms) held it to 100 to 400 inputs a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_config.h"
#include "fuzz/entries/entries.h"

namespace {

std::string Seed(const std::string& target, const std::string& name) {
  std::ifstream in(
      std::filesystem::path(HEXAYA_SOURCE_ASSETS) / ".." / "fuzz" / "corpus" / target / name,
      std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <hexaya_fuzz::Verdict (*Entry)(std::string_view)>
void BM_Entry(benchmark::State& st, const std::string& input) {
  hexaya_fuzz::Prepare();
  for (auto _ : st) benchmark::DoNotOptimize(Entry(input));
  st.SetItemsProcessed(st.iterations());
}

void BM_SavedStatePlayed(benchmark::State& st) {
  BM_Entry<&hexaya_fuzz::saved_state::Run>(st, Seed("saved_state", "played.json"));
}
// An unreadable record: kept aside, the last good copy looked for, a first play saved.
void BM_SavedStateBroken(benchmark::State& st) {
  BM_Entry<&hexaya_fuzz::saved_state::Run>(st, Seed("saved_state", "played.json").substr(0, 100));
}
void BM_KvStoreFile(benchmark::State& st) {
  BM_Entry<&hexaya_fuzz::kvstore_file::Run>(st, Seed("kvstore_file", "prefs.json"));
}
void BM_SavedRecord(benchmark::State& st) {
  BM_Entry<&hexaya_fuzz::saved_record::Run>(st, Seed("saved_record", "played.json"));
}

}  // namespace

BENCHMARK(BM_SavedStatePlayed);
BENCHMARK(BM_SavedStateBroken);
BENCHMARK(BM_KvStoreFile);
BENCHMARK(BM_SavedRecord);
BENCHMARK_MAIN();
