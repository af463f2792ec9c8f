/*
 * Sizes and places the children of rows and columns in two passes over the tree. FitTree handles
 * children before their group, because a group that wraps its content needs the sizes of nested
 * groups first. PlaceTree handles the group before its children, because placing can resize a
 * child that is itself a group. Both passes end in Run, which measures and, when asked, also
 * places, working on a main and a cross axis so that rows and columns share one code path.
 */
#include "engine/widgets_layout.h"

#include <algorithm>

namespace engine {

namespace {

float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// A child left out here takes neither room nor spacing. A disabled LayoutElement is ignored, so
// its ignoreLayout has no effect.
bool TakesPart(const SceneObject& o) {
  if (!o.activeSelf() || o.IsDestroyed()) return false;
  auto* le = o.GetComponent<LayoutElement>();
  return !(le && le->enabled() && le->ignoreLayout);
}

// The first source that answers wins: an enabled LayoutElement with a value of 0 or more, then the
// first enabled component that knows its natural size, then the present size. A preferred size of
// 0 therefore counts as set.
float Preferred(SceneObject& o, int axis) {
  if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
    float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (p >= 0) return p;
  }
  for (auto& c : o.components())
    if (c->enabled() && !c->IsDestroyed())
      if (auto* s = dynamic_cast<ILayoutSize*>(c.get())) return Axis(s->PreferredSize(), axis);
  return Axis(o.Size(), axis);
}

// Sets the rectangle's size along one axis, whatever its anchors.
void SetSize(SceneObject& o, int axis, float size) {
  // An object's size is its anchor span times the parent's size plus sizeDelta, solved here for
  // sizeDelta. For a size of 200 in a parent of 300, anchors at 0 and 1 need -100, while anchors
  // that coincide need 200.
  float span = Axis(o.rect.anchorMax, axis) - Axis(o.rect.anchorMin, axis);
  SetAxis(o.rect.sizeDelta, axis, size - span * Axis(o.ParentSize(), axis));
}

// 0 for left/upper, 0.5 for centre, 1 for right/lower.
float AlignFactor(LayoutGroup::Alignment a, int axis) {
  // Relies on the enum's order, three columns to a row: MiddleRight is 5, so column 2 and row 1
  // give factors 1 and 0.5.
  int i = int(a);
  int column = i % 3, row = i / 3;
  return (axis == 0 ? column : row) * 0.5f;
}

void FitTree(SceneObject& o) {
  if (!o.activeSelf()) return;
  for (size_t i = 0; i < o.ChildCount(); ++i) FitTree(*o.Child(i));
  for (auto* g : o.GetComponents<LayoutGroup>())
    if (g->enabled()) g->Fit();
}

void PlaceTree(SceneObject& o) {
  if (!o.activeSelf()) return;
  for (auto* g : o.GetComponents<LayoutGroup>())
    if (g->enabled()) g->Arrange();
  for (size_t i = 0; i < o.ChildCount(); ++i) PlaceTree(*o.Child(i));
}

}  // namespace

void RebuildLayoutTree(SceneObject& o) {
  FitTree(o);
  PlaceTree(o);
}

void LayoutGroup::Rebuild() { RebuildLayoutTree(gameObject()); }

void LayoutGroup::Layout() {
  // The scene lays out parents before children, so nested fitting groups are measured here.
  for (size_t i = 0; i < gameObject().ChildCount(); ++i) FitTree(*gameObject().Child(i));
  Run(true);
}

void LayoutGroup::Fit() { Run(false); }
void LayoutGroup::Arrange() { Run(true); }

void LayoutGroup::Run(bool place) {
  SceneObject& self = gameObject();
  std::vector<SceneObject*> kids;
  for (size_t i = 0; i < self.ChildCount(); ++i)
    if (TakesPart(*self.Child(i))) kids.push_back(self.Child(i));
  // Only this local list is reversed; the object's own child order stays.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());

  // Main is the axis along which children follow one another, 0 for x and 1 for y; cross is the
  // other.
  const int main = Horizontal() ? 0 : 1, cross = 1 - main;
  const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
  const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
  const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool fitMain = main == 0 ? fitWidth : fitHeight;
  const bool fitCross = cross == 0 ? fitWidth : fitHeight;
  const Vec2 padStart{padding.left, padding.top}, padEnd{padding.right, padding.bottom};
  const float padMain = Axis(padStart, main) + Axis(padEnd, main);
  const float padCross = Axis(padStart, cross) + Axis(padEnd, cross);

  std::vector<float> mainSize(kids.size()), crossSize(kids.size());
  float total = 0, widest = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    mainSize[i] = controlMain ? Preferred(*kids[i], main) : Axis(kids[i]->Size(), main);
    crossSize[i] = controlCross ? Preferred(*kids[i], cross) : Axis(kids[i]->Size(), cross);
    total += mainSize[i];
    widest = std::max(widest, crossSize[i]);
  }
  // Spacing lies only between children: three with a spacing of 10 add 20. The check also keeps
  // size() - 1 from wrapping on an empty list.
  if (!kids.empty()) total += spacing * float(kids.size() - 1);

  // Fitting comes before the size is read below, so children are placed within the wrapped
  // rectangle and not the old one.
  if (fitMain) SetSize(self, main, total + padMain);
  if (fitCross) SetSize(self, cross, widest + padCross);
  if (!place) return;

  Vec2 size = self.Size();
  float innerMain = Axis(size, main) - padMain;
  float innerCross = Axis(size, cross) - padCross;
  // Children grow to fill free space but are never shrunk. With 300 inside and a total of 240,
  // three children get 20 more each; the total then equals the inner size, so alignment adds no
  // offset.
  if (controlMain && expandMain && !kids.empty() && innerMain > total) {
    float share = (innerMain - total) / float(kids.size());
    for (float& s : mainSize) s += share;
    total = innerMain;
  }
  // When children overflow, the difference is negative and they spill according to the alignment:
  // 140 in 100, centred, starts 20 before the padding edge.
  float cursor = Axis(padStart, main) + (innerMain - total) * AlignFactor(childAlignment, main);
  for (size_t i = 0; i < kids.size(); ++i) {
    SceneObject& k = *kids[i];
    float cs = controlCross && expandCross ? innerCross : crossSize[i];
    float crossOffset =
        Axis(padStart, cross) + (innerCross - cs) * AlignFactor(childAlignment, cross);
    // With both anchors on one point, sizeDelta is the size itself and positions count from the
    // group's top-left corner.
    k.rect.anchorMin = k.rect.anchorMax = {0, 1};
    Vec2 sz;
    SetAxis(sz, main, mainSize[i]);
    SetAxis(sz, cross, cs);
    k.rect.sizeDelta = sz;
    // Offsets run right along x and down along y from the top-left corner.
    Vec2 topLeft;
    SetAxis(topLeft, main, cursor);
    SetAxis(topLeft, cross, crossOffset);
    // anchoredPosition places the pivot, and y grows upward, hence the sign. A top-left of (10,
    // 20) with size 100 by 40 and a central pivot gives (60, -40).
    k.rect.anchoredPosition = {topLeft.x + k.rect.pivot.x * sz.x,
                               -(topLeft.y + (1 - k.rect.pivot.y) * sz.y)};
    cursor += mainSize[i] + spacing;
  }
}

void AspectRatioFitter::Layout() {
  if (!enabled() || aspectRatio <= 0) return;
  const Vec2 size = gameObject().Size();
  if (aspectMode == AspectMode::WidthControlsHeight)
    gameObject().rect.sizeDelta.y = size.x / aspectRatio;
  else if (aspectMode == AspectMode::HeightControlsWidth)
    gameObject().rect.sizeDelta.x = size.y * aspectRatio;
}

}  // namespace engine
