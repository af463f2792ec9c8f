// A vertical list of many equal rows shown through a small ring of row objects, re-filled as
// the scroll view moves.
//
// The content of the scroll view is anchored to the viewport's top edge; rows are built from
// ChildObj under it and stretched to its width.
#pragma once

#include <functional>
#include <vector>

#include "engine/widgets_scroll.h"

namespace ScreenObjFrameWork {

class RecyclingListView;

class RecyclingListViewItem : public engine::Component {
 public:
  engine::Ref<RecyclingListView> parentList;
  int currentRow = -1;
  engine::Rect& rectTransform() { return rect(); }
  void NotifyCurrentAssignment(RecyclingListView* list, int row);
};

class RecyclingListView : public engine::Component {
 public:
  static constexpr int rowsAboveBelow = 1;

  engine::Template ChildObj;  // row template; rows lacking a RecyclingListViewItem get one
  float RowPadding = 15;
  float PreAllocHeight = 0;  // prepare rows for at least this height
  std::function<void(RecyclingListViewItem* item, int rowIndex)> ItemCallback;
  engine::Ref<engine::ScrollView> scrollRect;
  std::vector<engine::Ref<RecyclingListViewItem>> childItems;  // the ring
  int childBufferStart = 0;    // ring slot of the first prepared row
  int sourceDataRowStart = 0;  // data row of that slot (may be -1 above the first row)
  bool ignoreScrollChange = false;
  float previousBuildHeight = 0;

  int RowCount() const { return rowCount_; }
  // A different value rebuilds the content and goes back to the top.
  void SetRowCount(int count);
  void Refresh();
  void Refresh(int rowStart, int count);
  void Refresh(RecyclingListViewItem* item);
  void Clear() { SetRowCount(0); }
  // Scrolls so that the row's centre is in the middle of the viewport, as far as possible.
  void ScrollToRow(int row);
  // The row object showing this row, or null when the row is not prepared.
  RecyclingListViewItem* GetRowItem(int row) const;
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float RowHeight() const { return templateHeight_ + RowPadding; }

 protected:
  void Start() override;

 private:
  bool EnsureReady();
  bool CheckChildItems();
  RecyclingListViewItem* BuildRow();
  void UpdateContentHeight();
  void ReorganiseContent(bool clearContents);
  void UpdateChild(RecyclingListViewItem* item, int row);
  void OnScrollChanged();
  float ViewportHeight() const;
  float ScrollOffset() const;  // how far the content's top is above the viewport's top

  int rowCount_ = 0;
  float templateHeight_ = -1;
  bool subscribed_ = false;
};

}  // namespace ScreenObjFrameWork
