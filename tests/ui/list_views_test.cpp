// The recycling list and the expandable list inside a scroll view.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/log.h"
#include "ui/expandable_list.h"
#include "ui/recycling_list_view.h"

using ScreenObjFrameWork::ExpandableListHandler;
using ScreenObjFrameWork::ExpandableListItem;
using ScreenObjFrameWork::RecyclingListView;
using ScreenObjFrameWork::RecyclingListViewItem;

using engine::Scene;
using engine::SceneObject;
using engine::ScrollView;
using engine::Vec2;

namespace {

// A 600 x 1000 viewport centred on the canvas, with a content object.
struct ScrollRig {
  // The scene owns the objects and the rig keeps raw pointers to them, so a rig must not be used
  // after its scene is gone.
  explicit ScrollRig(Scene& scene) {
    view = scene.CreateObject("view");
    view->rect.sizeDelta = {600, 1000};
    view->AddComponent<engine::Image>()->color = engine::Color::Clear();
    view->AddComponent<engine::RectMask>();
    scroll = view->AddComponent<ScrollView>();
    // Clamping without inertia makes the offset depend on the moves alone. The scrolling loops
    // below need this: their last step would overshoot, and clamping makes it land exactly on the
    // bound.
    scroll->movementType = ScrollView::MovementType::Clamped;
    scroll->inertia = false;
    content = view->AddChild("content");
    scroll->content = content;
  }
  // Zero at the top of the list, growing as the list scrolls down: at 250, row 2 (placed at y
  // -200) is partly above the viewport's top edge.
  float Offset() const { return content->rect.anchoredPosition.y; }
  SceneObject* view;
  SceneObject* content;
  ScrollView* scroll;
};

// Rows 90 high with 10 of padding: one row every 100 units, 10 rows per viewport.
class RecyclingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = rig.view->AddComponent<RecyclingListView>();
    list->scrollRect = rig.scroll;
    list->RowPadding = 10;
    list->ChildObj = engine::Templates::Make("row", {600, 90});
    // Row objects are reused, so calls keeps the order of all fills while shown keeps the latest
    // row filled into each object.
    list->ItemCallback = [this](RecyclingListViewItem* item, int row) {
      calls.push_back(row);
      shown[item] = row;
    };
    scene.Frame(kFrame);
  }
  // Every row that intersects the viewport is shown by an active row object at its place.
  void ExpectVisibleRowsShown() {
    float offset = rig.Offset();
    // At offset 0 this gives rows 0 to 9, at 37 rows 0 to 10. The padding below a row counts as
    // part of it, so at offset 95 row 0 is still expected although just its padding is in view.
    int first = int(offset / 100), last = int((offset + 999) / 100);
    for (int row = first; row <= last && row < list->RowCount(); ++row) {
      RecyclingListViewItem* item = list->GetRowItem(row);
      // A fatal assertion returns from this helper alone, which is enough to keep the null item
      // from being dereferenced below.
      ASSERT_NE(item, nullptr) << "row " << row << " at offset " << offset;
      EXPECT_TRUE(item->gameObject().activeSelf());
      EXPECT_EQ(item->currentRow, row);
      EXPECT_EQ(shown[item], row);
      EXPECT_FLOAT_EQ(item->rect().anchoredPosition.y, -100.0f * float(row));
    }
  }
  // Spare row objects stay children of the content while inactive, so the child count and this
  // count differ.
  size_t ActiveRows() const {
    size_t n = 0;
    for (auto* c : rig.content->Children()) n += c->activeSelf() ? 1 : 0;
    return n;
  }

  Scene scene;
  // Built from scene, so it must stay declared after it.
  ScrollRig rig{scene};
  RecyclingListView* list = nullptr;
  std::vector<int> calls;
  std::map<RecyclingListViewItem*, int> shown;
};

}  // namespace

TEST_F(RecyclingTest, ThreeRowsInATenRowViewport) {
  list->SetRowCount(3);
  // 1000 / 100 + 0.5 rounds to 10 (halves to even), plus 2 spare rows.
  EXPECT_EQ(rig.content->ChildCount(), 12u);
  // Twelve row objects exist, but the callback runs just for rows that have data; the other nine
  // objects stay inactive.
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ActiveRows(), 3u);
  // Padding lies between rows and not after the last one, which gives 290.
  EXPECT_FLOAT_EQ(rig.content->Size().y, 3 * 90 + 2 * 10);

  list->SetRowCount(5);
  list->SetRowCount(2);
  scene.Frame(kFrame);
  EXPECT_EQ(rig.content->ChildCount(), 12u);  // made once
  EXPECT_EQ(ActiveRows(), 2u);
  // The calls were not cleared between the row counts, so the bound is the largest count set, 5,
  // and not the final 2.
  for (int row : calls) EXPECT_LT(row, 5);
}

TEST_F(RecyclingTest, ScrollingToTheEndAndBackFillsOnlyRowsComingIntoView) {
  list->SetRowCount(200);
  ExpectVisibleRowsShown();
  std::vector<int> down = calls;
  calls.clear();
  // The content is 19990 high and the viewport shows 1000 of it, so the last offset is 18990.
  const float maxOffset = 200 * 90 + 199 * 10 - 1000;
  while (rig.Offset() < maxOffset) {
    // A step of 37 does not divide the row pitch of 100, so the checks run at many different
    // positions within a row.
    rig.scroll->MoveContent({0, 37});
    ExpectVisibleRowsShown();
  }
  // The rows filled by SetRowCount never come into view again on the way down, so their calls must
  // be added to reach all 200.
  down.insert(down.end(), calls.begin(), calls.end());
  std::map<int, int> perRow;
  for (int r : down) perRow[r]++;
  EXPECT_EQ(perRow.size(), 200u);  // every row came into view once
  for (auto [row, n] : perRow) EXPECT_EQ(n, 1) << "row " << row;
  EXPECT_EQ(rig.content->ChildCount(), 12u);

  calls.clear();
  while (rig.Offset() > 0) {
    rig.scroll->MoveContent({0, -53});
    ExpectVisibleRowsShown();
  }
  perRow.clear();
  for (int r : calls) perRow[r]++;
  for (auto [row, n] : perRow) EXPECT_EQ(n, 1) << "row " << row;
  // The rows still prepared at the end were not filled again; all others were.
  EXPECT_EQ(perRow.size(), 200u - 11u);
  // At offset 18990 the visible range is rows 189 to 199. Those 11 were still held when the way
  // back began, so just rows 0 to 188 are filled again.
  EXPECT_EQ(perRow.count(199), 0u);
  EXPECT_EQ(perRow.count(0), 1u);
}

TEST_F(RecyclingTest, JumpingFarRefillsOnlyTheRowsAroundTheNewPlace) {
  list->SetRowCount(200);
  calls.clear();
  // Position 0 is the bottom end, offset 18990, where row 189 is the first in the visible range.
  // The bound of 188 below leaves room for one prepared row above it, while a fill of the rows
  // jumped over would fail.
  list->SetVerticalNormalizedPosition(0);
  ExpectVisibleRowsShown();
  ASSERT_FALSE(calls.empty());
  for (int row : calls) EXPECT_GE(row, 188);
}

TEST_F(RecyclingTest, ScrollToRowCentresTheRowWithinBounds) {
  list->SetRowCount(200);
  list->ScrollToRow(100);
  // The row's top is at 10000; adding half its height and taking off half the viewport gives 9545.
  EXPECT_NEAR(rig.Offset(), 100 * 100 + 45 - 500, 1e-2);
  ExpectVisibleRowsShown();
  // Centring row 0 would need offset -455 and row 199 would need 19445, so both end at the nearest
  // bound, 0 and 18990.
  list->ScrollToRow(0);
  EXPECT_NEAR(rig.Offset(), 0, 1e-3);
  list->ScrollToRow(199);
  EXPECT_NEAR(rig.Offset(), 200 * 90 + 199 * 10 - 1000, 1e-2);
  EXPECT_NEAR(list->VerticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(RecyclingTest, RefreshFillsOnlyShownRowsOfTheRange) {
  list->SetRowCount(50);
  calls.clear();
  // The range asked for runs past row 10, the last one held by a row object, so the fills stop
  // there.
  list->Refresh(5, 20);  // rows 5..8 are prepared (the ring covers -1..10)
  EXPECT_EQ(calls, (std::vector<int>{5, 6, 7, 8, 9, 10}));
  calls.clear();
  list->Refresh(list->GetRowItem(3));
  EXPECT_EQ(calls, (std::vector<int>{3}));
  calls.clear();
  list->Refresh();
  // The ring has 12 places, but the one for row -1 has no data and is skipped.
  EXPECT_EQ(calls.size(), 11u);
  list->Clear();
  EXPECT_EQ(ActiveRows(), 0u);
  EXPECT_EQ(list->GetRowItem(0), nullptr);
}

TEST_F(RecyclingTest, MissingCallbackIsLoggedAndNothingFilled) {
  // The callback is checked when the rows are set, so the log capture has to be alive before
  // SetRowCount.
  list->ItemCallback = nullptr;
  engine::Log::Capture log;
  list->SetRowCount(4);
  EXPECT_TRUE(log.Contains("RecyclingListView is missing an ItemCallback, cannot function"));
  EXPECT_EQ(ActiveRows(), 0u);
}

// ------------------------------------------------------------------------- expandable list

namespace {

// The items are built by a template function that knows nothing of the fixture, so they reach its
// event list through this pointer. They use it unchecked: it must be set before the handler sets
// up any item.
std::vector<std::string>* g_events = nullptr;

// Writes each call as text, such as "setup 4 open" or "collapsed 2", so a test can check the order
// of calls as well as their presence.
struct GoalItem : ExpandableListItem<int> {
  int initialized = 0;
  void Initialize(const int&) override { ++initialized; }
  void Setup(const int& data, bool expanded) override {
    g_events->push_back("setup " + std::to_string(data) + (expanded ? " open" : ""));
  }
  void Collapsed() override { g_events->push_back("collapsed " + std::to_string(Index)); }
  void Removed() override { g_events->push_back("removed " + std::to_string(Index)); }
};

class ExpandableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    std::vector<int> data;
    // Each value equals its index, so the number in a setup event and the one in a removed event
    // name the same item.
    for (int i = 0; i < 10; ++i) data.push_back(i);
    handler = std::make_unique<ExpandableListHandler<int>>(
        data,
        engine::Templates::Make("goal", {600, 200},
                                [](SceneObject& o) { o.AddComponent<GoalItem>(); }),
        rig.content, rig.scroll, 0.3f);
    // Must be hooked up before Setup, or the first five items would be missing from the count.
    handler->OnItemCreated = [this](ExpandableListItem<int>*) { ++created; };
    handler->Setup();
    scene.Frame(kFrame);
  }
  void TearDown() override { g_events = nullptr; }
  // Many short frames instead of one long one, so animations pass through heights in between; 0.5
  // seconds takes about ten frames.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) scene.Frame(0.05f);
  }
  float Height(int i) { return handler->listItemPlaceholders[size_t(i)]->Size().y; }
  // Centre of the placeholder in the viewport's space (the viewport's centre is 0).
  float Centre(int i) {
    // Y grows upwards here, so items further down the list have smaller centres.
    Vec2 mn, mx;
    engine::RectBoundsIn(*handler->listItemPlaceholders[size_t(i)], *rig.view, mn, mx);
    return (mn.y + mx.y) * 0.5f;
  }
  bool Happened(const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
  }

  Scene scene;
  ScrollRig rig{scene};
  // Declared after scene and rig, so it is destroyed before the objects it works on. The pointer
  // also lets a test destroy it early.
  std::unique_ptr<ExpandableListHandler<int>> handler;
  std::vector<std::string> events;
  int created = 0;
};

}  // namespace

TEST_F(ExpandableTest, OnlyPlaceholdersInViewHoldItems) {
  EXPECT_EQ(handler->topItemIndex, 0);
  // Five placeholders of 200 fill the viewport of 1000, so items 0 to 4 are in view.
  EXPECT_EQ(handler->bottomItemIndex, 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(handler->ItemAt(i) != nullptr, i < 5) << i;
  EXPECT_EQ(created, 5);
  EXPECT_FLOAT_EQ(rig.content->Size().y, 2000);

  events.clear();
  // Moves two placeholders out at the top and two in at the bottom. No frame runs before the
  // checks, so the handler must react within the scroll itself.
  rig.scroll->MoveContent({0, 400});
  EXPECT_TRUE(Happened("removed 0"));
  EXPECT_TRUE(Happened("removed 1"));
  EXPECT_TRUE(Happened("setup 5"));
  EXPECT_TRUE(Happened("setup 6"));
  EXPECT_EQ(handler->topItemIndex, 2);
  EXPECT_EQ(created, 5);  // the returned items were reused
  // A reused item has to take on the index of its new place.
  EXPECT_EQ(handler->ItemAt(5)->Index, 5);
}

TEST_F(ExpandableTest, ExpandingAnotherItemCollapsesTheFirstAndCentresTheNewOne) {
  // The 300 is added to the template's 200, giving the height of 500 checked below. Scrolling is
  // off until the animation ends.
  handler->ExpandListItem(2, 300);
  EXPECT_TRUE(handler->IsExpandingOrCollapsing);
  EXPECT_FALSE(rig.scroll->enabled());
  Run(0.5f);
  EXPECT_FALSE(handler->IsExpandingOrCollapsing);
  EXPECT_TRUE(rig.scroll->enabled());
  EXPECT_FLOAT_EQ(Height(2), 500);
  EXPECT_TRUE(handler->ItemAt(2)->IsExpanded);

  events.clear();
  handler->ItemAt(4)->Expand(300);
  ASSERT_FALSE(events.empty());
  // The open item is told to collapse before anything else happens, and the new index and full
  // height are set at once, ahead of the animation.
  EXPECT_EQ(events.front(), "collapsed 2");
  EXPECT_EQ(handler->expandedItemIndex, 4);
  EXPECT_FLOAT_EQ(handler->expandedHeight, 500);
  Run(0.5f);
  EXPECT_FLOAT_EQ(Height(2), 200);
  EXPECT_FLOAT_EQ(Height(4), 500);
  EXPECT_FALSE(handler->ItemAt(2)->IsExpanded);
  EXPECT_TRUE(handler->ItemAt(4)->IsExpanded);
  // With item 2 closed again, item 4 spans 800 to 1300 in the content, so its centre at 1050 needs
  // offset 550, well within the bounds.
  EXPECT_NEAR(Centre(4), 0, 0.5f);
  EXPECT_FLOAT_EQ(rig.content->Size().y, 2300);
  EXPECT_TRUE(rig.scroll->enabled());
  // The layout ran while heights changed: item 5 follows the taller item 4.
  EXPECT_NEAR(Centre(5), Centre(4) - 250 - 100, 0.5f);
  EXPECT_NE(scene.root().FindChild("routine"), nullptr);
}

TEST_F(ExpandableTest, CollapseReturnsToTheTemplateHeight) {
  handler->ExpandListItem(1, 100);
  Run(0.5f);
  handler->ItemAt(1)->Collapse();
  // The index is cleared when the collapse starts, while the height is still animating and
  // scrolling is still off.
  EXPECT_EQ(handler->expandedItemIndex, -1);
  EXPECT_FALSE(rig.scroll->enabled());
  Run(0.5f);
  EXPECT_FLOAT_EQ(Height(1), 200);
  EXPECT_TRUE(rig.scroll->enabled());
  EXPECT_TRUE(Happened("collapsed 1"));
}

TEST_F(ExpandableTest, ResetReturnsItemsAndRemovesPlaceholders) {
  // The items go back to the pool and not away for good, which is why the second Setup below
  // creates none.
  handler->Reset();
  scene.Frame(kFrame);
  EXPECT_TRUE(handler->listItemPlaceholders.empty());
  EXPECT_EQ(handler->listItemPool.InUse(), 0u);
  handler->Setup();
  EXPECT_EQ(handler->listItemPlaceholders.size(), 10u);
  EXPECT_EQ(created, 5);  // pooled items came back
}

TEST_F(ExpandableTest, HandlerDestroyedMidAnimationIsSafe) {
  handler->ExpandListItem(3, 200);
  scene.Frame(0.05f);
  // This is the unique_ptr's reset, which destroys the handler, and not the handler's own Reset.
  // The frames after it must run without touching the dead handler; finishing them is the whole
  // test.
  handler.reset();
  Run(0.5f);
}
