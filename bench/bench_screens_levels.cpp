// Opening the levels screen on the whole Quran (114 rows, visible ones filled and shaped) and
// opening the longest sura (6 page buttons and a page of 50 aya buttons), each with the frame
// that follows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/quran_index.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "player/ranges.h"
#include "screens/AdvacedSettings.h"
#include "screens/LevelsScreenObj.h"
#include "screens/ScreensHost.h"
#include "ui/screen_obj.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Answers the screen from memory: saving, header, play and navigation calls do nothing, so their
// cost stays out of the figures. setCurrentRange stores only the name, and currentRange looks it
// up in ranges_ at each call.
class BenchHost : public screens::ScreensHost {
 public:
  // The index is held by reference and must outlive the host; Rig passes its static one.
  explicit BenchHost(content::QuranIndex& index)
      : index_(index), ranges_(player::LoadRangesData(engine::Resources::Default(), index)) {}
  player::DataInGame& GetDataInGame() override { return data_; }
  void SaveData(const std::string&) override {}
  void ShowHeaderInfor(const std::vector<std::string>&) override {}
  void setCurrentRange(player::Ranges r) override { data_.currentRangeName = r; }
  const player::RangeData& currentRange() const override {
    return ranges_.Get(data_.currentRangeName);
  }
  const player::RangeData& rangeData(player::Ranges r) const override { return ranges_.Get(r); }
  void updateCurrentAya(const std::string&) override {}
  void PlayGameLastLevel(bool) override {}
  const std::vector<content::QuranIndexSura>& quranIndexList() const override {
    return index_.quranIndexList;
  }
  void UpdateQuranIndexList() override {}
  void ShowScreen(const std::string&) override {}

 private:
  content::QuranIndex& index_;
  player::RangesData ranges_;
  player::DataInGame data_;
};

struct Rig {
  Rig() : host(Index()) {
    engine::SceneObject* canvas = scene.CreateObject("screens");
    canvas->rect.Stretch();
    levels = screens::BuildLevelsScreen(canvas, &host);
    // One frame runs here so that the work of the first frame after building falls outside the
    // timed loops.
    scene.Frame(kFrame);
  }
  // Shared by every Rig and loaded once. It is returned non-const because the host takes a mutable
  // reference.
  static content::QuranIndex& Index() {
    static content::QuranIndex index = [] {
      content::QuranIndex i;
      i.loadQuranIndex();
      return i;
    }();
    return index;
  }
  engine::Scene scene;
  BenchHost host;
  screens::LevelsScreenObj* levels = nullptr;
};

// Hiding and the frame after it are timed as well, so one iteration is a full open and close that
// leaves the screen ready for the next Show.
void BM_OpenSuraList(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.levels->Show(false, true);
    rig.scene.Frame(kFrame);
    rig.levels->Hide(false, true);
    rig.scene.Frame(kFrame);
  }
}
BENCHMARK(BM_OpenSuraList)->Unit(benchmark::kMicrosecond);

void BM_OpenLongestSura(benchmark::State& state) {
  Rig rig;
  // Shown before the loop, so the iterations time only the selection and its frame.
  rig.levels->Show(false, true);
  rig.scene.Frame(kFrame);
  // The list counts from 0, so index 1 is the second sura. The reference stays valid because the
  // index is static.
  const content::QuranIndexSura& baqara = Rig::Index().quranIndexList[1];
  for (auto _ : state) {
    // The same sura is selected every time, with no return to the list in between.
    rig.levels->SelectSura(baqara);
    rig.scene.Frame(kFrame);
  }
}
BENCHMARK(BM_OpenLongestSura)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
