/*
 * Scrolls a content object by moving its anchoredPosition in answer to drags, the wheel, inertia
 * and an elastic pull back. Measuring happens in the viewport's local space: Bounds gives both
 * rectangles, and Offset the correction that a planned move would need. Drags, wheel steps and
 * position setters go through MoveContent, while Update calls Shift and notifies at its end.
 * During a drag Update derives a velocity from the content's movement between frames, and that
 * velocity carries the content on after release.
 */
#include "engine/widgets_scroll.h"

#include <cmath>

namespace engine {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an over-pulled drag actually moves: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it: a pull of 100 in a view of 100 gives
  // about 35. The sign follows the pull.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped approach of current to target in about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates e to the power -x. For x of 0 or more it stays between 0 and 1, so a long frame
  // cannot make the motion grow.
  float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // The step has passed the target, so it lands there instead; out - target is then 0, which stops
  // the velocity too.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

SceneObject* ScrollView::Viewport() const {
  SceneObject* v = viewport.get();
  return v ? v : &gameObject();
}

void ScrollView::Bounds(Vec2& cMin, Vec2& cMax, Vec2& vMin, Vec2& vMax) const {
  SceneObject* view = Viewport();
  vMin = view->LocalMin();
  vMax = vMin + view->Size();
  SceneObject* c = content.get();
  // Without content the bounds equal the view, so nothing counts as hidden or out of place.
  if (!c) {
    cMin = vMin;
    cMax = vMax;
    return;
  }
  RectBoundsIn(*c, *view, cMin, cMax);
  // Content smaller than the view is kept at the top (vertical) or the left (horizontal).
  Vec2 vs = vMax - vMin;
  // Only the measured bounds are widened, not the object. Elsewhere the content can thus be taken
  // as at least as large as the view.
  if (cMax.y - cMin.y < vs.y) cMin.y = cMax.y - vs.y;
  if (cMax.x - cMin.x < vs.x) cMax.x = cMin.x + vs.x;
}

Vec2 ScrollView::ContentMin() const {
  Vec2 cMin, cMax, vMin, vMax;
  Bounds(cMin, cMax, vMin, vMax);
  return cMin;
}

Vec2 ScrollView::Offset(Vec2 delta) const {
  Vec2 cMin, cMax, vMin, vMax, off;
  Bounds(cMin, cMax, vMin, vMax);
  if (movementType == MovementType::Unrestricted) return off;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // The edges as they would be after the move. Content at 0..300 in a view of 0..100 moved by 20
    // would open a gap at the low edge, so the correction is -20. An axis that is switched off
    // gets 0.
    float mn = At(cMin, axis) + At(delta, axis), mx = At(cMax, axis) + At(delta, axis);
    if (mn > At(vMin, axis))
      At(off, axis) = At(vMin, axis) - mn;
    else if (mx < At(vMax, axis))
      At(off, axis) = At(vMax, axis) - mx;
  }
  return off;
}

Vec2 ScrollView::ToViewport(Vec2 canvasPoint) const {
  return Viewport()->LocalToCanvas().Inverse().Apply(canvasPoint);
}

void ScrollView::Shift(Vec2 delta) {
  SceneObject* c = content.get();
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  // The delta is in viewport units but anchoredPosition is in the parent's, so it is converted by
  // way of the canvas. Only the linear part applies: a translation would be wrong for a distance.
  Vec2 canvasDelta = ApplyLinear(Viewport()->LocalToCanvas(), delta);
  Vec2 parentDelta =
      c->parent() ? ApplyLinear(c->parent()->LocalToCanvas().Inverse(), canvasDelta) : canvasDelta;
  c->rect.anchoredPosition += parentDelta;
}

void ScrollView::MoveContent(Vec2 delta) {
  Shift(delta);
  NotifyIfChanged();
}

void ScrollView::NotifyIfChanged() {
  Vec2 cMin, cMax, vMin, vMax;
  Bounds(cMin, cMax, vMin, vMax);
  Vec2 size = cMax - cMin, view = vMax - vMin;
  auto differs = [](Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) > 1e-3f || std::fabs(a.y - b.y) > 1e-3f;
  };
  if (!differs(cMin, lastMin_) && !differs(size, lastSize_) && !differs(view, lastView_)) return;
  // Stored before the listeners run, so one that sets the same position again from its callback
  // sets off no further call.
  lastMin_ = cMin;
  lastSize_ = size;
  lastView_ = view;
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollView::normalizedPosition() const {
  Vec2 cMin, cMax, vMin, vMax, out;
  Bounds(cMin, cMax, vMin, vMax);
  for (int axis = 0; axis < 2; ++axis) {
    // The length that does not fit in the view. Content 300 high in a view of 100 hides 200: its
    // lower edge 200 below the view's gives 1, the top, and level with it gives 0, the bottom.
    // With nothing hidden the result is the top or the left.
    float hidden = (At(cMax, axis) - At(cMin, axis)) - (At(vMax, axis) - At(vMin, axis));
    if (hidden <= 1e-3f)
      At(out, axis) = axis == 1 ? 1.0f : 0.0f;
    else
      At(out, axis) = (At(vMin, axis) - At(cMin, axis)) / hidden;
  }
  return out;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  Vec2 cMin, cMax, vMin, vMax, delta;
  Bounds(cMin, cMax, vMin, vMax);
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = (At(cMax, axis) - At(cMin, axis)) - (At(vMax, axis) - At(vMin, axis));
    if (hidden <= 0) continue;
    float v = std::clamp(At(p, axis), 0.0f, 1.0f);
    // The inverse of normalizedPosition: where the low edge should be, less where it is. With 200
    // hidden, 0.5 puts it 100 below the view's edge.
    At(delta, axis) = (At(vMin, axis) - v * hidden) - At(cMin, axis);
  }
  MoveContent(delta);
}

void ScrollView::SetVerticalNormalizedPosition(float v) {
  // The other axis gets its present value back, which the setter clamps to 0..1; an axis pulled
  // past its edge therefore returns to it.
  SetNormalizedPosition({normalizedPosition().x, v});
}

void ScrollView::SetHorizontalNormalizedPosition(float v) {
  SetNormalizedPosition({v, normalizedPosition().y});
}

void ScrollView::Start() {
  // Records the starting state, so that the first notification means a change since then.
  Vec2 cMin, cMax, vMin, vMax;
  Bounds(cMin, cMax, vMin, vMax);
  lastMin_ = cMin;
  lastSize_ = cMax - cMin;
  lastView_ = vMax - vMin;
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !content) return;
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = ToViewport(e.pressPosition);  // the threshold distance is not lost
  contentStart_ = ContentMin();
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !content) return;
  Vec2 pointerDelta = ToViewport(e.position) - pointerStart_;
  if (!horizontal) pointerDelta.x = 0;
  if (!vertical) pointerDelta.y = 0;
  // Measured from the start of the drag and not from the last event, so errors do not add up and
  // the content stays tied to the pointer.
  Vec2 target = contentStart_ + pointerDelta;
  Vec2 delta = target - ContentMin();
  Vec2 off = Offset(delta);
  if (movementType != MovementType::Unrestricted) {
    // The correction first lands the content exactly on the edge; the elastic mode then gives part
    // of the pull back. For 50 too far in a view of 200 it is -50, RubberDelta makes about -24 of
    // it, and subtracting that leaves the content 24 past the edge.
    delta += off;
    if (movementType == MovementType::Elastic) {
      Vec2 cMin, cMax, vMin, vMax;
      Bounds(cMin, cMax, vMin, vMax);
      for (int axis = 0; axis < 2; ++axis)
        if (At(off, axis) != 0)
          At(delta, axis) -= RubberDelta(At(off, axis), At(vMax, axis) - At(vMin, axis));
    }
  }
  MoveContent(delta);
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::OnScroll(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !content) return;
  // A step away from the user shows what lies above (or to the left).
  Vec2 delta;
  // With both axes on, the wheel moves the vertical one.
  if (vertical)
    delta.y = -e.wheel * scrollSensitivity;
  else if (horizontal)
    delta.x = e.wheel * scrollSensitivity;
  // Applies to the elastic mode as well, so a wheel step does not pull past an edge.
  if (movementType != MovementType::Unrestricted) delta += Offset(delta);
  MoveContent(delta);
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Keeps the first frame after enabling from taking a velocity from an outdated position.
  havePrevious_ = false;
}

void ScrollView::Update(float dt) {
  moving_ = false;
  if (!content || dt <= 0) return;
  Vec2 pos = ContentMin();
  if (dragging_) {
    if (inertia && havePrevious_) {
      Vec2 now = (pos - previousMin_) / dt;
      // Blends in the newest speed by ten times the frame time: 0.016 s weighs it 0.16, and from
      // 0.1 s on it replaces the old one. This evens out jumps between pointer events.
      velocity_ = Lerp(velocity_, now, std::min(1.0f, dt * 10));
    }
  } else {
    Vec2 off = Offset({});
    Vec2 delta;
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(velocity_, axis);
      // Outside the edges the pull back takes precedence over inertia. It starts from the present
      // velocity, so a fling runs on past the edge before it turns.
      if (movementType == MovementType::Elastic && At(off, axis) != 0) {
        float cur = At(pos, axis);
        At(delta, axis) = SmoothDamp(cur, cur + At(off, axis), v, elasticity, dt) - cur;
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: a rate of 0.25
        // leaves a quarter of the speed after one second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(delta, axis) = v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vec2 after = Offset(delta);
      delta += after;
      // The edge absorbs the speed; otherwise the content would keep pushing against it.
      if (after.x != 0) velocity_.x = 0;
      if (after.y != 0) velocity_.y = 0;
    }
    if (!horizontal) delta.x = velocity_.x = 0;
    if (!vertical) delta.y = velocity_.y = 0;
    Shift(delta);
    // A pull back that has come within a thousandth of a unit is over.
    moving_ = velocity_ != Vec2{} || std::fabs(delta.x) > 1e-3f || std::fabs(delta.y) > 1e-3f;
  }
  // Read after the move, so the next frame's drag speed covers only what happens from here on.
  previousMin_ = ContentMin();
  havePrevious_ = true;
  // Runs even when nothing was shifted here, so a content or view resized by other code is also
  // reported.
  NotifyIfChanged();
}

}  // namespace engine
