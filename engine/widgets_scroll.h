// A scroll view: a content rectangle moved inside a viewport by drags and the wheel, with
// optional inertia and an elastic pull back to the content's bounds.
//
// The viewport (this object unless set) should carry a RectMask so that the content is clipped,
// and a raycast target (an Image, possibly clear) so that drags on empty space reach the view.
// Normalized positions run from 0 to 1: vertical 1 is the top, horizontal 0 the left edge.
#pragma once

#include "engine/widgets.h"

namespace engine {

class ScrollView : public Component, public IDragHandler, public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<SceneObject> content;
  Ref<SceneObject> viewport;  // null: this object
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 60;     // canvas units per wheel step
  float dragThreshold = 20;
  Event<Vec2> onValueChanged;  // the normalized position, whenever content moves or resizes

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);

  // Stops the inertial movement (a drag in progress goes on).
  void StopMovement() { velocity_ = {}; }
  Vec2 velocity() const { return velocity_; }
  bool IsDragging() const { return dragging_; }

  SceneObject* Viewport() const;
  // Content rectangle bounds and viewport bounds in the viewport's local space.
  void Bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
  // Moves the content by delta (viewport units) and reports the change.
  void MoveContent(Vec2 delta);
  // Reports onValueChanged when the content moved or changed size since the last report.
  void NotifyIfChanged();

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  float DragThreshold() const override { return dragThreshold; }
  void OnScroll(const PointerEvent& e) override;
  // While dragged, gliding, or pulled back into its bounds.
  bool Animating() const override { return dragging_ || moving_; }

 protected:
  void Start() override;
  void Update(float dt) override;
  void OnDisable() override;

 private:
  Vec2 Offset(Vec2 delta) const;  // how far the moved content would leave its bounds
  Vec2 ToViewport(Vec2 canvasPoint) const;
  void Shift(Vec2 delta);  // moves without reporting
  Vec2 ContentMin() const;

  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_;  // viewport units
  Vec2 velocity_, previousMin_;
  bool havePrevious_ = false;
  bool moving_ = false;  // the last Update moved the content or left it a velocity
  Vec2 lastMin_, lastSize_, lastView_;
};

}  // namespace engine
