// Text: shaping and breaking a long aya, and rasterising it with a cold and a warm glyph cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "build_config.h"
#include "engine/text.h"

using namespace engine;

namespace {

// Used when the shipped texts are not there: aya 2:255 as one line.
const char* kFallback =
    "ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ ٱلۡحَيُّ ٱلۡقَيُّومُ ۚ لَا تَأۡخُذُهُۥ سِنَةࣱ وَلَا نَوۡمࣱ ۚ "
    "لَّهُۥ مَا فِي ٱلسَّمَٰوَٰتِ وَمَا فِي ٱلۡأَرۡضِ ۗ مَن ذَا ٱلَّذِي يَشۡفَعُ عِندَهُۥٓ إِلَّا "
    "بِإِذۡنِهِۦ ۚ يَعۡلَمُ مَا بَيۡنَ أَيۡدِيهِمۡ وَمَا خَلۡفَهُمۡ ۖ وَلَا يُحِيطُونَ بِشَيۡءࣲ مِّنۡ "
    "عِلۡمِهِۦٓ إِلَّا بِمَا شَآءَ ۚ وَسِعَ كُرۡسِيُّهُ ٱلسَّمَٰوَٰتِ وَٱلۡأَرۡضَ ۖ وَلَا يَـُٔودُهُۥ "
    "حِفۡظُهُمَا ۚ وَهُوَ ٱلۡعَلِيُّ ٱلۡعَظِيمُ";

TextRequest Aya() {
  std::string text = kFallback;
  const char* assets = std::getenv("HEXAYA_ASSETS");
  std::ifstream in(std::string(assets ? assets : HEXAYA_SOURCE_ASSETS) + "/quran/002/255",
                   std::ios::binary);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    if (!ss.str().empty()) text = ss.str();
  }
  TextRequest r;
  r.text = text;
  r.font = "verse";
  r.size = 40;
  r.maxWidth = 1000;
  return r;
}

TextEngine& Engine(benchmark::State& state) {
  TextEngine& te = TextEngine::Shared();
  if (!te.HasFont("verse")) state.SkipWithError("verse font missing");
  return te;
}

// Shaping, bidi and line breaking only.
void BM_LayoutAya(benchmark::State& state) {
  TextEngine& te = Engine(state);
  TextRequest r = Aya();
  for (auto _ : state) {
    te.ClearCaches(false, true);
    benchmark::DoNotOptimize(te.Layout(r));
  }
}
BENCHMARK(BM_LayoutAya)->Unit(benchmark::kMicrosecond);

// Layout and rasterising with no glyph in the cache.
void BM_RenderAyaCold(benchmark::State& state) {
  TextEngine& te = Engine(state);
  TextRequest r = Aya();
  for (auto _ : state) {
    te.ClearCaches(true, true);
    benchmark::DoNotOptimize(te.Render(r));
  }
}
BENCHMARK(BM_RenderAyaCold)->Unit(benchmark::kMicrosecond);

// Layout and composing the texture from cached glyphs (a new text in a warmed-up game).
void BM_RenderAyaWarm(benchmark::State& state) {
  TextEngine& te = Engine(state);
  TextRequest r = Aya();
  te.Render(r);
  for (auto _ : state) {
    te.ClearCaches(false, true);
    benchmark::DoNotOptimize(te.Render(r));
  }
}
BENCHMARK(BM_RenderAyaWarm)->Unit(benchmark::kMicrosecond);

// The same text again: what a text box costs per frame once it has rendered.
void BM_RenderAyaCached(benchmark::State& state) {
  TextEngine& te = Engine(state);
  TextRequest r = Aya();
  te.Render(r);
  for (auto _ : state) benchmark::DoNotOptimize(te.Render(r));
}
BENCHMARK(BM_RenderAyaCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
