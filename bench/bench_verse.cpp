// The verse display and the hint rows: building the display of a long part word by word
// (frames stepped past each 0.02 s wait), and building the hint rows of a full board.
#include <benchmark/benchmark.h>

#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "level/WordHintTileManager.h"

namespace {

struct NoHost : content::StandaloneLevelHost {
  NoHost() { difficulty = 3; }
};

std::shared_ptr<content::WordData> Entry(const std::string& w, bool filler = false) {
  auto e = std::make_shared<content::WordData>();
  e->word = w;
  e->isIgnored = filler;
  return e;
}

const std::vector<std::string> kPart = {
    "ٱللَّهُ",   "لَآ",  "إِلَٰهَ",   "إِلَّا",    "هُوَ",     "ٱلۡحَيُّ", "ٱلۡقَيُّومُ", "\u06DA", "لَا",
    "تَأۡخُذُهُۥ", "سِنَةࣱ", "وَلَا",   "نَوۡمࣱ",    "\u06DA", "لَّهُۥ",  "مَا",     "فِي",     "ٱلسَّمَٰوَٰتِ",
    "وَمَا",    "فِي",  "ٱلۡأَرۡضِ", "\u06D7", "مَن",     "ذَا",   "ٱلَّذِي",   "يَشۡفَعُ",   "عِندَهُۥٓ"};

void BM_VerseDisplayBuild(benchmark::State& state) {
  engine::Scene scene;
  NoHost host;
  content::QuranIndex index;
  content::LevelData record(host, index, {}, scene.random());
  record.finalWordArray = kPart;
  record.wordsInLevel = {Entry("الحي"), Entry("القيوم"), Entry("نوم"), Entry("السماوات")};
  auto* verse = level::BuildVerseDisplay(scene.CreateObject("Screen"));
  const bool cold = state.range(0) != 0;
  for (auto _ : state) {
    // Cold: every text shaped again, as for an aya not shown before.
    if (cold) engine::TextEngine::Shared().ClearCaches(false, true);
    verse->createWords(record);
    while (verse->Building()) scene.Frame(0.021f);
    benchmark::DoNotOptimize(verse->wordsObjs.size());
  }
  state.SetLabel(std::to_string(kPart.size()) + " tokens");
}
BENCHMARK(BM_VerseDisplayBuild)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

void BM_HintRowsOfAFullBoard(benchmark::State& state) {
  engine::Scene scene;
  auto* hints = level::BuildHintRows(scene.CreateObject("Screen"));
  // 25 letters: five words and four fillers, as a full board holds.
  content::WordList words = {Entry("الحي"),    Entry("القيوم"),  Entry("ف", true),
                             Entry("نوم"),     Entry("ك", true), Entry("السماوات"),
                             Entry("ب", true), Entry("لا"),      Entry("م", true)};
  for (auto _ : state) {
    hints->Reset();
    benchmark::DoNotOptimize(hints->GetWordHintLayer(words));
    scene.Frame(1.0f / 60.0f);  // the containers of the last reset go at the end of a frame
  }
}
BENCHMARK(BM_HintRowsOfAFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
