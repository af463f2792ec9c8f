// Verse content: loading the Quran index and normalising every aya text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "build_config.h"
#include "content/aya_letters_counter.h"
#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "engine/resources.h"

namespace {

// Opened on the first call and shared by the benchmarks below; the reference stays valid until the
// program ends.
const engine::Resources& Assets() {
  static const engine::Resources resources = engine::Resources::AtFolder(HEXAYA_SOURCE_ASSETS);
  return resources;
}

// The first call reads every text from disk and later ones return the same list, so call it before
// a timed loop, not inside one.
const std::vector<std::string>& AllAyaTexts() {
  static const std::vector<std::string> texts = [] {
    content::QuranIndex index;
    index.loadQuranIndex(Assets());
    std::vector<std::string> out;
    for (const auto& sura : index.quranIndexList) {
      // Ayat are numbered from 1, so the count itself is the last valid number.
      for (int a = 1; a <= sura.ayat_count; ++a) {
        out.push_back(Assets().ReadTextOrThrow(
            content::QuranIndex::AyaTextPath(content::QuranIndex::PosToId(sura.sura_num, a))));
      }
    }
    return out;
  }();
  return texts;
}

// Reading the resource and parsing it, as the start-up does once.
void BM_LoadQuranIndex(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh index each time, so no iteration finds the list already filled.
    content::QuranIndex index;
    index.loadQuranIndex(Assets());
    benchmark::DoNotOptimize(index.quranIndexList.data());
  }
}
BENCHMARK(BM_LoadQuranIndex)->Unit(benchmark::kMicrosecond);

// Parsing alone, from text already in memory.
void BM_ParseQuranIndex(benchmark::State& state) {
  // Read before the loop, which keeps the disk out of the timing.
  const std::string text = Assets().ReadTextOrThrow(content::QuranIndex::kIndexPath);
  for (auto _ : state) {
    content::QuranIndex index;
    index.loadQuranIndexFromText(text);
    benchmark::DoNotOptimize(index.quranIndexList.data());
  }
  // Gives a throughput: 1000 iterations over a text of 50000 bytes count as 50000000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseQuranIndex)->Unit(benchmark::kMicrosecond);

// filterW over all 6236 aya texts.
void BM_FilterWAllAyat(benchmark::State& state) {
  const auto& texts = AllAyaTexts();
  size_t bytes = 0;
  // Counts the bytes going into filterW, not what it returns, so the throughput refers to the raw
  // text.
  for (const auto& t : texts) bytes += t.size();
  for (auto _ : state) {
    size_t letters = 0;
    for (const auto& t : texts) letters += content::LocalizationHelper::filterW(t).size();
    // The sum is handed over so that the optimiser cannot drop the filtering as unused work.
    benchmark::DoNotOptimize(letters);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_FilterWAllAyat)->Unit(benchmark::kMillisecond);

// Reading every aya text file through the resources.
void BM_ReadAllAyaTexts(benchmark::State& state) {
  // The index is needed only for the sura numbers and aya counts; loading it stays outside the
  // timing.
  content::QuranIndex index;
  index.loadQuranIndex(Assets());
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& sura : index.quranIndexList) {
      for (int a = 1; a <= sura.ayat_count; ++a) {
        auto r = Assets().ReadText(
            content::QuranIndex::AyaTextPath(content::QuranIndex::PosToId(sura.sura_num, a)));
        // A text that cannot be read adds 0 and the run goes on, whereas AllAyaTexts throws.
        bytes += r.text ? r.text->size() : 0;
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadAllAyaTexts)->Unit(benchmark::kMillisecond);

// The letters table, as the reading-history credit loads it.
void BM_LoadAyatCounts(benchmark::State& state) {
  for (auto _ : state) {
    // Built anew in each iteration, so its construction and destruction are part of the time
    // measured.
    content::AyaLettersCounter counter;
    counter.LoadAyatCounts(Assets());
    benchmark::DoNotOptimize(counter.quranLetters.surasLetters.data());
  }
}
BENCHMARK(BM_LoadAyatCounts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
