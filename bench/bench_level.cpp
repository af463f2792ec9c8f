// Level set-up to layers ready (record set-up, word grouping, layer split) over every aya of
// the shipped content. Each iteration plays through all 6236 ayat once; the counters give the
// median and the worst single level in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/resources.h"

namespace {

using content::LevelData;

// The base host with random switched on; RunAllLevels sets the difficulty before the first level
// is built.
struct BenchHost : content::StandaloneLevelHost {
  BenchHost() { random = true; }
};

// The function-local static loads the index on the first call, and later calls return the same
// object. RunAllLevels makes its first use through AllIds, ahead of the timed loop, so loading
// never counts towards a level.
const content::QuranIndex& Index() {
  static const content::QuranIndex index = [] {
    content::QuranIndex i;
    i.loadQuranIndex(engine::Resources::Default());
    return i;
  }();
  return index;
}

// Ids come out in the order of the index list; aya numbers start at 1 and include ayat_count.
std::vector<std::string> AllIds() {
  std::vector<std::string> ids;
  for (const auto& sura : Index().quranIndexList) {
    for (int aya = 1; aya <= sura.ayat_count; ++aya) {
      ids.push_back(content::QuranIndex::PosToId(sura.sura_num, aya));
    }
  }
  return ids;
}

// Every aya text read once, so the cached run measures the logic alone.
content::TextLoader CachedLoader() {
  // Filled on the first call, which happens while the argument for RunAllLevels is evaluated, so
  // before any timing. A text that can't be read throws here instead of giving a level with no
  // text.
  static const std::map<std::string, std::string> texts = [] {
    std::map<std::string, std::string> out;
    for (const auto& id : AllIds()) {
      const std::string path = content::QuranIndex::AyaTextPath(id);
      out[path] = engine::Resources::Default().ReadTextOrThrow(path);
    }
    return out;
  }();
  // The lambda captures nothing because texts is static, so the loader stays valid after this
  // function returns. A path not in the map gives a result with only its path filled in.
  return [](const std::string& path) {
    engine::TextResult result;
    result.path = path;
    if (auto it = texts.find(path); it != texts.end()) result.text = it->second;
    return result;
  };
}

void RunAllLevels(benchmark::State& state, const content::TextLoader& loader) {
  BenchHost host;
  host.difficulty = static_cast<int>(state.range(0));
  // The fixed seed makes runs repeatable. The generator is not reseeded between passes, so later
  // passes continue its sequence.
  engine::Random random(7);
  content::LayerSplit split;
  const std::vector<std::string> ids = AllIds();
  std::vector<double> micros;
  // Room for four passes. Further growth falls after the end time is read, so it stays out of the
  // per-level figures.
  micros.reserve(ids.size() * 4);
  for (auto _ : state) {
    for (const auto& id : ids) {
      const auto start = std::chrono::steady_clock::now();
      LevelData level(host, Index(), loader, random);
      if (!level.SetUp(id)) state.SkipWithError(("set-up failed: " + id).c_str());
      split.LoadLayerLevelData(level);
      benchmark::DoNotOptimize(split.allWordsInLevel.data());
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["levels"] = static_cast<double>(ids.size());
  // Sorting first lets an index pick the percentile. One pass of 6236 samples takes the median
  // from index 3118 and p99 from 6236 * 99 / 100 = 6173; multiplying before dividing keeps the
  // integer result from dropping to 0.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["worst_us"] = micros.back();
}

void BM_LevelSetUpFromResources(benchmark::State& state) {
  RunAllLevels(state, content::ResourceTextLoader(engine::Resources::Default()));
}

void BM_LevelSetUpCachedTexts(benchmark::State& state) { RunAllLevels(state, CachedLoader()); }

// The arguments 1 to 3 reach RunAllLevels as state.range(0), so each difficulty is reported
// separately.
BENCHMARK(BM_LevelSetUpFromResources)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSetUpCachedTexts)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
