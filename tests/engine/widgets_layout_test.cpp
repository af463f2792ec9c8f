// Row and column layouts place their children.
#include "engine/widgets_layout.h"

#include <gtest/gtest.h>

#include "engine/widgets.h"

using namespace engine;

namespace {

// Top-left corner of o relative to the top-left corner of its parent (x right, y down).
Vec2 TopLeftInParent(const SceneObject& o) {
  // The bounds come back in the parent's own space with y pointing up, so the top edge is the
  // parent's lowest y plus its height. Subtracting the child's highest y from that turns the
  // result into a distance downwards, as layouts are easier to check from the top.
  Vec2 mn, mx;
  RectBoundsIn(o, *o.parent(), mn, mx);
  const SceneObject& p = *o.parent();
  Vec2 pmn = p.LocalMin();
  return {mn.x - pmn.x, (pmn.y + p.Size().y) - mx.y};
}

class LayoutTest : public ::testing::Test {
 protected:
  SceneObject* MakeGroup(Vec2 size) {
    SceneObject* g = scene.CreateObject("group");
    g->rect.sizeDelta = size;
    return g;
  }
  SceneObject* Child(SceneObject* g, Vec2 size) {
    // The count is read before the child is added, so names run c0, c1 and so on.
    SceneObject* c = g->AddChild("c" + std::to_string(g->ChildCount()));
    c->rect.sizeDelta = size;
    return c;
  }
  Scene scene;
};

}  // namespace

TEST_F(LayoutTest, HorizontalRowWithPaddingSpacingAndAlignment) {
  SceneObject* g = MakeGroup({1000, 200});
  auto* row = g->AddComponent<HorizontalLayout>();
  // Left and right take 10 + 20 off the width, top and bottom 5 + 5 off the height, leaving 970 by
  // 190 for the children.
  row->padding = {10, 20, 5, 5};
  row->spacing = 30;
  row->childAlignment = LayoutGroup::Alignment::MiddleCenter;
  SceneObject* a = Child(g, {100, 50});
  SceneObject* b = Child(g, {200, 100});
  row->Rebuild();
  // Children span 330; the inner width 970 leaves 640, half on each side.
  EXPECT_NEAR(TopLeftInParent(*a).x, 10 + 320, 1e-3);
  // The extra 130 is the first child's width of 100 plus the spacing of 30.
  EXPECT_NEAR(TopLeftInParent(*b).x, 10 + 320 + 130, 1e-3);
  // Centred vertically in the inner height of 190.
  EXPECT_NEAR(TopLeftInParent(*a).y, 5 + 70, 1e-3);
  EXPECT_NEAR(TopLeftInParent(*b).y, 5 + 45, 1e-3);
}

TEST_F(LayoutTest, ReverseArrangementPutsTheFirstChildOnTheRight) {
  SceneObject* g = MakeGroup({600, 100});
  auto* row = g->AddComponent<HorizontalLayout>();
  row->reverseArrangement = true;
  row->childAlignment = LayoutGroup::Alignment::UpperRight;
  SceneObject* first = Child(g, {100, 100});
  SceneObject* second = Child(g, {150, 100});
  row->Rebuild();
  // The row is packed against the right edge: 600 - 100 = 500 for the first child, then 500 - 150
  // = 350 for the second.
  EXPECT_NEAR(TopLeftInParent(*first).x, 500, 1e-3);
  EXPECT_NEAR(TopLeftInParent(*second).x, 350, 1e-3);
}

TEST_F(LayoutTest, VerticalColumnSkipsInactiveAndIgnoredChildren) {
  SceneObject* g = MakeGroup({400, 1000});
  auto* col = g->AddComponent<VerticalLayout>();
  col->spacing = 10;
  SceneObject* a = Child(g, {100, 100});
  SceneObject* hidden = Child(g, {100, 100});
  hidden->SetActive(false);
  SceneObject* ignored = Child(g, {100, 100});
  ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
  // An arbitrary position that Rebuild must leave untouched.
  ignored->rect.anchoredPosition = {7, 7};
  SceneObject* b = Child(g, {100, 100});
  col->Rebuild();
  EXPECT_NEAR(TopLeftInParent(*a).y, 0, 1e-3);
  // One height of 100 and one spacing of 10: the two skipped children between a and b take up
  // neither room nor spacing.
  EXPECT_NEAR(TopLeftInParent(*b).y, 110, 1e-3);
  EXPECT_EQ(ignored->rect.anchoredPosition, (Vec2{7, 7}));
}

TEST_F(LayoutTest, ControlledSizesUsePreferredOrExpand) {
  SceneObject* g = MakeGroup({600, 100});
  auto* row = g->AddComponent<HorizontalLayout>();
  row->childControlWidth = row->childControlHeight = true;
  row->childForceExpandHeight = true;
  SceneObject* a = Child(g, {10, 10});
  // The preferred width wins over the 10 set on the rect, while b, without a LayoutElement, keeps
  // its own 80.
  a->AddComponent<LayoutElement>()->preferredWidth = 120;
  SceneObject* b = Child(g, {80, 10});
  row->Rebuild();
  EXPECT_NEAR(a->Size().x, 120, 1e-3);
  EXPECT_NEAR(b->Size().x, 80, 1e-3);
  EXPECT_NEAR(a->Size().y, 100, 1e-3);

  row->childForceExpandWidth = true;  // the free 400 is shared
  row->Rebuild();
  // 600 - 120 - 80 leaves 400, so each child grows by 200: 120 to 320 and 80 to 280.
  EXPECT_NEAR(a->Size().x, 320, 1e-3);
  EXPECT_NEAR(b->Size().x, 280, 1e-3);
  EXPECT_NEAR(TopLeftInParent(*b).x, 320, 1e-3);
}

TEST_F(LayoutTest, NestedFittingGroupIsMeasuredBeforeItsParentPlacesIt) {
  SceneObject* outer = MakeGroup({500, 1000});
  auto* col = outer->AddComponent<VerticalLayout>();
  // The height starts at 0, so a parent that placed its children before measuring this one would
  // put the next child at 0 instead of 100.
  SceneObject* inner = Child(outer, {500, 0});
  auto* innerCol = inner->AddComponent<VerticalLayout>();
  innerCol->fitHeight = true;
  Child(inner, {50, 70});
  Child(inner, {50, 30});
  SceneObject* after = Child(outer, {50, 50});
  col->Rebuild();
  EXPECT_NEAR(inner->Size().y, 100, 1e-3);
  EXPECT_NEAR(TopLeftInParent(*after).y, 100, 1e-3);

  // The per-frame layout gives the same result.
  inner->Child(0)->rect.sizeDelta.y = 170;
  NullRenderer r;
  // No Rebuild call here: the frame itself must carry the inner change outwards, 170 + 30 = 200.
  scene.Frame(1.0f / 60, &r);
  EXPECT_NEAR(TopLeftInParent(*after).y, 200, 1e-3);
}
