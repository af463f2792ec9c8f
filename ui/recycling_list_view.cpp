/*
 * Shows a list of any length with a few row objects that are used again as it scrolls. SetRowCount
 * sizes the content and has ReorganiseContent go back to the top and fill every row object; a
 * scroll event runs the same method but fills only rows that came into range. UpdateChild places
 * each row and lets ItemCallback fill it, so the callback must be set before the count. Data row
 * r, when prepared, lies in ring slot (childBufferStart + r - sourceDataRowStart) % n, where n is
 * the ring's size; the two start fields must move together.
 */
#include "ui/recycling_list_view.h"

#include <cmath>

#include "engine/log.h"

namespace ScreenObjFrameWork {

void RecyclingListViewItem::NotifyCurrentAssignment(RecyclingListView* list, int row) {
  parentList = list;
  currentRow = row;
}

float RecyclingListView::ViewportHeight() const {
  engine::ScrollView* s = scrollRect.get();
  return s ? s->Viewport()->Size().y : 0;
}

float RecyclingListView::ScrollOffset() const {
  engine::ScrollView* s = scrollRect.get();
  if (!s || !s->content) return 0;
  engine::Vec2 cMin, cMax, vMin, vMax;
  s->Bounds(cMin, cMax, vMin, vMax);
  // With the content's top at 1300 and the viewport's at 1000, the list is scrolled down by 300.
  return cMax.y - vMax.y;
}

// Returns an inactive row that is not in the ring yet; the caller adds it to childItems.
RecyclingListViewItem* RecyclingListView::BuildRow() {
  engine::SceneObject* o = engine::Templates::Instantiate(ChildObj, scrollRect->content.get());
  if (!o) return nullptr;
  // The first row built sets the height for all, so it is measured before sizeDelta is written
  // below.
  if (templateHeight_ < 0) templateHeight_ = o->Size().y;
  auto* item = o->GetComponent<RecyclingListViewItem>();
  if (!item) item = o->AddComponent<RecyclingListViewItem>();
  o->rect.anchorMin = {0, 1};
  o->rect.anchorMax = {1, 1};
  o->rect.pivot = {0.5f, 1};
  o->rect.sizeDelta = {0, templateHeight_};
  o->SetActive(false);
  return item;
}

// True when the list can work: scroll view, content and a row template of known height.
bool RecyclingListView::EnsureReady() {
  engine::ScrollView* s = scrollRect.get();
  if (!s || !s->content) {
    engine::Log::Error("RecyclingListView on '" + name() + "' has no scroll view content");
    return false;
  }
  // EnsureReady runs before every reorganisation, so the flag keeps the listener from being added
  // again.
  if (!subscribed_) {
    subscribed_ = true;
    engine::Ref<RecyclingListView> self(this);
    s->onValueChanged.AddListener([self](engine::Vec2) {
      if (RecyclingListView* l = self.get()) l->OnScrollChanged();
    });
  }
  // The height is known only from a real row; the one built to measure it stays as the first of
  // the ring.
  if (templateHeight_ < 0) {
    RecyclingListViewItem* first = BuildRow();
    if (!first) return false;
    childItems.push_back(first);
  }
  return true;
}

void RecyclingListView::Start() {
  if (EnsureReady() && rowCount_ > 0) ReorganiseContent(true);
}

void RecyclingListView::SetRowCount(int count) {
  count = std::max(0, count);
  // New data with the same count stops here and needs Refresh to show.
  if (count == rowCount_) return;
  rowCount_ = count;
  if (!EnsureReady()) return;
  // Scroll events raised by the new height are ignored, as the full fill below covers them.
  ignoreScrollChange = true;
  UpdateContentHeight();
  ignoreScrollChange = false;
  ReorganiseContent(true);
}

void RecyclingListView::UpdateContentHeight() {
  engine::SceneObject* content = scrollRect->content.get();
  // Padding lies only between rows: 3 rows of 100 with padding 15 take 330.
  float h =
      rowCount_ > 0 ? templateHeight_ * float(rowCount_) + RowPadding * float(rowCount_ - 1) : 0.0f;
  engine::Rect& r = content->rect;
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {0, h};
  scrollRect->NotifyIfChanged();
}

// Grows the ring when the height to cover first exceeds what it was built for.
bool RecyclingListView::CheckChildItems() {
  // With a row step of 100, a height of 1000 gives 10.5, rounded to 10, so 12 objects; 1040 gives
  // 10.9, so 13. True tells the caller to fill every slot again, since objects added at the
  // vector's end break the ring's order.
  float needed = std::max(ViewportHeight(), PreAllocHeight);
  if (needed <= previousBuildHeight && !childItems.empty()) return false;
  float rowH = RowHeight();
  // Halves round to even, so that a view of exactly 10.5 rows prepares 10 + 2.
  int count = rowH > 0 ? int(std::nearbyint(needed / rowH + 0.5f)) + 2 : 1;
  while (int(childItems.size()) < count) {
    RecyclingListViewItem* item = BuildRow();
    if (!item) break;
    childItems.push_back(item);
  }
  previousBuildHeight = needed;
  return true;
}

void RecyclingListView::ReorganiseContent(bool clearContents) {
  if (!EnsureReady()) return;
  if (clearContents) {
    ignoreScrollChange = true;
    scrollRect->StopMovement();
    scrollRect->MoveContent({0, -ScrollOffset()});  // back to the top, even when short
    ignoreScrollChange = false;
  }
  // CheckChildItems stands first so that the ring also grows when clearContents is set.
  bool populateAll = CheckChildItems() || clearContents;
  int n = int(childItems.size());
  if (n == 0) return;
  float rowH = RowHeight();
  // Floor matters when the list is pulled past its top: -20 / 115 must give row -1, where a plain
  // cast gives 0.
  int firstVisible = rowH > 0 ? int(std::floor(ScrollOffset() / rowH)) : 0;
  int newRowStart = firstVisible - rowsAboveBelow;
  int diff = newRowStart - sourceDataRowStart;
  // A jump of n rows or more leaves no prepared row in range, so all are filled from slot 0.
  if (populateAll || std::abs(diff) >= n) {
    sourceDataRowStart = newRowStart;
    childBufferStart = 0;
    for (int i = 0; i < n; ++i) UpdateChild(childItems[size_t(i)].get(), newRowStart + i);
    return;
  }
  // Only the rows that entered the prepared range are filled.
  for (; diff > 0; --diff) {
    // The object of the top row takes the next row below: with n = 12 and start -1, it goes from
    // row -1 to row 11.
    UpdateChild(childItems[size_t(childBufferStart)].get(), sourceDataRowStart + n);
    childBufferStart = (childBufferStart + 1) % n;
    ++sourceDataRowStart;
  }
  for (; diff < 0; ++diff) {
    // Upwards the start steps back first, then its slot is filled; adding n wraps slot 0 to n - 1.
    childBufferStart = (childBufferStart - 1 + n) % n;
    --sourceDataRowStart;
    UpdateChild(childItems[size_t(childBufferStart)].get(), sourceDataRowStart);
  }
}

void RecyclingListView::UpdateChild(RecyclingListViewItem* item, int row) {
  if (!item) return;
  if (row < 0 || row >= rowCount_) {
    item->gameObject().SetActive(false);
    // The -1 makes Refresh(item) skip a row object that shows nothing.
    item->currentRow = -1;
    return;
  }
  if (!ItemCallback) {
    engine::Log::Error("RecyclingListView is missing an ItemCallback, cannot function");
    return;
  }
  engine::Rect& r = item->rect();
  r.anchoredPosition = {0, -float(row) * RowHeight()};
  item->gameObject().SetActive(true);
  // The row is placed, active and knows its number before the callback runs, so the callback can
  // rely on all three.
  item->NotifyCurrentAssignment(this, row);
  ItemCallback(item, row);
}

void RecyclingListView::OnScrollChanged() {
  if (!ignoreScrollChange) ReorganiseContent(false);
}

void RecyclingListView::Refresh() { Refresh(sourceDataRowStart, int(childItems.size())); }

// Rows outside the prepared range are skipped; they are filled anyway when scrolling brings them
// in.
void RecyclingListView::Refresh(int rowStart, int count) {
  int n = int(childItems.size());
  for (int row = rowStart; row < rowStart + count; ++row) {
    int slot = row - sourceDataRowStart;
    if (slot < 0 || slot >= n) continue;
    UpdateChild(childItems[size_t((childBufferStart + slot) % n)].get(), row);
  }
}

void RecyclingListView::Refresh(RecyclingListViewItem* item) {
  if (item && item->currentRow >= 0) Refresh(item->currentRow, 1);
}

RecyclingListViewItem* RecyclingListView::GetRowItem(int row) const {
  int n = int(childItems.size());
  int slot = row - sourceDataRowStart;
  if (row < 0 || row >= rowCount_ || slot < 0 || slot >= n) return nullptr;
  return childItems[size_t((childBufferStart + slot) % n)].get();
}

void RecyclingListView::ScrollToRow(int row) {
  engine::ScrollView* s = scrollRect.get();
  if (!s || !s->content) return;
  float viewH = ViewportHeight();
  float contentH = s->content->Size().y;
  float centre = float(row) * RowHeight() + templateHeight_ * 0.5f;
  // Row 10 of 20, each 100 high with padding 15, has its centre at 1200; a view of 500 gives
  // target 950, below the limit of 1785. The inner max keeps the upper bound from going below 0
  // when the content is shorter than the view.
  float target = std::clamp(centre - viewH * 0.5f, 0.0f, std::max(0.0f, contentH - viewH));
  s->StopMovement();
  s->MoveContent({0, target - ScrollOffset()});
}

float RecyclingListView::VerticalNormalizedPosition() const {
  return scrollRect ? scrollRect->verticalNormalizedPosition() : 1.0f;
}

void RecyclingListView::SetVerticalNormalizedPosition(float v) {
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(v);
}

}  // namespace ScreenObjFrameWork
