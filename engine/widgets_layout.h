// Row and column layouts that place their active children, as the layout rebuild of an
// authored interface does.
//
// Children are placed with their anchors at the group's top-left corner. Layouts run before
// every draw; Rebuild() places a whole subtree at once (nested groups that fit their content
// are measured first), for code that needs positions before the next draw.
#pragma once

#include "engine/scene.h"

namespace engine {

// Implemented by components that know their natural size (text boxes).
class ILayoutSize {
 public:
  virtual ~ILayoutSize() = default;
  virtual Vec2 PreferredSize() = 0;
};

// Per-child overrides: leave the child out, or give it a preferred size (negative = unset).
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
};

class LayoutGroup : public Component {
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  Padding padding;
  float spacing = 0;
  Alignment childAlignment = Alignment::UpperLeft;
  bool childControlWidth = false;  // set children's widths (to preferred, or expanded)
  bool childControlHeight = false;
  bool childForceExpandWidth = false;  // with control: share the free space among children
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;  // last child first: right-to-left rows, bottom-up columns
  bool fitWidth = false;            // resize this rectangle to wrap the children
  bool fitHeight = false;

  // Places the children now, measuring nested fitting groups first.
  void Rebuild();
  void Layout() override;

  // Resizes this group's rectangle from its children when it fits them (no placing).
  void Fit();
  // Places the direct children.
  void Arrange();

 protected:
  virtual bool Horizontal() const = 0;

 private:
  void Run(bool place);
};

class HorizontalLayout : public LayoutGroup {
 protected:
  bool Horizontal() const override { return true; }
};

class VerticalLayout : public LayoutGroup {
 protected:
  bool Horizontal() const override { return false; }
};

// Measures every fitting group below o (children before parents), then places top-down.
void RebuildLayoutTree(SceneObject& o);

// Keeps the rectangle's proportions (width / height = aspectRatio) by setting its height from
// its width, or its width from its height, before every draw. Needs fixed (not stretched)
// anchors along the side it sets.
class AspectRatioFitter : public Component {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth };
  AspectMode aspectMode = AspectMode::WidthControlsHeight;
  float aspectRatio = 1;

  void Layout() override;
};

}  // namespace engine
