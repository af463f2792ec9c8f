// Interface costs: scrolling a long recycling list, and a layout rebuild of a long column.
#include <benchmark/benchmark.h>

#include "engine/widgets_layout.h"
#include "ui/recycling_list_view.h"

using ScreenObjFrameWork::RecyclingListView;
using ScreenObjFrameWork::RecyclingListViewItem;

namespace {

// The row count comes from the Arg values, so one body times a short list and a long one.
void BM_RecyclingListScroll(benchmark::State& state) {
  engine::Scene scene;
  auto* view = scene.CreateObject("view");
  view->rect.sizeDelta = {600, 1000};
  auto* scroll = view->AddComponent<engine::ScrollView>();
  scroll->movementType = engine::ScrollView::MovementType::Clamped;
  scroll->content = view->AddChild("content");
  auto* list = view->AddComponent<RecyclingListView>();
  list->scrollRect = scroll;
  list->ChildObj = engine::Templates::Make("row", {600, 90});
  int filled = 0;
  // Set before SetRowCount, so any rows that call fills are counted as well.
  list->ItemCallback = [&](RecyclingListViewItem*, int) { ++filled; };
  list->SetRowCount(int(state.range(0)));
  float step = 37;
  for (auto _ : state) {
    // Turns the scroll round at either end. Movement is clamped, so a step of fixed sign would end
    // at rest and time iterations that bring in no new rows.
    if (scroll->verticalNormalizedPosition() <= 0) step = -37;
    if (scroll->verticalNormalizedPosition() >= 1) step = 37;
    scroll->MoveContent({0, step});
  }
  // A raw total, not divided by the iterations, so it grows with the length of the run.
  state.counters["fills"] = double(filled);
}
BENCHMARK(BM_RecyclingListScroll)->Arg(200)->Arg(6236);

void BM_ColumnRebuild(benchmark::State& state) {
  engine::Scene scene;
  auto* col = scene.CreateObject("col");
  auto* layout = col->AddComponent<engine::VerticalLayout>();
  layout->fitHeight = true;
  layout->spacing = 4;
  // The children are added before the timed loop, so an iteration measures Rebuild alone.
  for (int i = 0; i < state.range(0); ++i) col->AddChild("c")->rect.sizeDelta = {500, 40};
  for (auto _ : state) layout->Rebuild();
}
BENCHMARK(BM_ColumnRebuild)->Arg(50)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
