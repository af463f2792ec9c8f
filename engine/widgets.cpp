/*
 * Turns widget state into drawing, clipping and pointer feedback. Fade groups and masks alter the
 * state handed down to a subtree, images become a textured quad or a filled shape, and buttons
 * answer pointer events with tint, scale and listener calls. Masks and RectBoundsIn measure alike:
 * they map four corners through a transform and take the box around them. A button's press is
 * undone in Release alone, whichever event ends it. Templates are callables that add a child to a
 * parent and then run a build function on it.
 */
#include "engine/widgets.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Corners of o's rectangle in its own local space.
void LocalCorners(const SceneObject& o, Vec2 out[4]) {
  Vec2 mn = o.LocalMin(), sz = o.Size();
  out[0] = mn;
  out[1] = {mn.x + sz.x, mn.y};
  out[2] = {mn.x + sz.x, mn.y + sz.y};
  out[3] = {mn.x, mn.y + sz.y};
}
}  // namespace

void RectBoundsIn(const SceneObject& o, const SceneObject& space, Vec2& min, Vec2& max) {
  // Read right to left: from o's space to the canvas, then into the other space. All four corners
  // are mapped because under rotation any of them can be the extreme one.
  Affine m = space.LocalToCanvas().Inverse() * o.LocalToCanvas();
  Vec2 c[4];
  LocalCorners(o, c);
  min = max = m.Apply(c[0]);
  for (int i = 1; i < 4; ++i) {
    Vec2 p = m.Apply(c[i]);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
}

// --------------------------------------------------------------------------------- FadeGroup

void FadeGroup::ApplyToSubtree(SubtreeState& state) {
  // Here the group's values replace the inherited ones: an alpha of 0.5 below another 0.5 stays
  // 0.5 instead of becoming 0.25. The clip is inherited either way.
  if (ignoreParentGroups) {
    state.alpha = alpha;
    state.interactable = interactable;
    state.blocksRaycasts = blocksRaycasts;
    return;
  }
  state.alpha *= alpha;
  state.interactable = state.interactable && interactable;
  state.blocksRaycasts = state.blocksRaycasts && blocksRaycasts;
}

// ------------------------------------------------------------------------------------- Image

std::vector<Vec2> Image::ShapePoints() const {
  SceneObject& o = gameObject();
  Vec2 mn = o.LocalMin(), sz = o.Size();
  Vec2 c{mn.x + sz.x * 0.5f, mn.y + sz.y * 0.5f};
  std::vector<Vec2> pts;
  switch (shape) {
    case Shape::Rectangle:
      pts = {mn, {mn.x + sz.x, mn.y}, mn + sz, {mn.x, mn.y + sz.y}};
      break;
    case Shape::RoundedRectangle: {
      // At most half the shorter side, so that the corner arcs cannot overlap: a 100 by 20
      // rectangle with radius 16 gets 10.
      float r = std::clamp(cornerRadius, 0.0f, std::min(sz.x, sz.y) * 0.5f);
      const int steps = 6;
      Vec2 centres[4] = {{mn.x + sz.x - r, mn.y + r},
                         {mn.x + sz.x - r, mn.y + sz.y - r},
                         {mn.x + r, mn.y + sz.y - r},
                         {mn.x + r, mn.y + r}};
      // Start angles in degrees, paired by index with the centres. Each arc turns 90 degrees in 7
      // points, and the straight sides arise from joining one arc's last point to the next arc's
      // first, so both arrays must keep the same order.
      float start[4] = {-90, 0, 90, 180};
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= steps; ++i) {
          float a = (start[k] + 90.0f * float(i) / steps) * kPi / 180.0f;
          pts.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
        }
      break;
    }
    case Shape::Circle: {
      const int segments = 40;
      for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / segments;
        // Half the width and half the height are used separately, so a rectangle that is not
        // square gives an ellipse.
        pts.push_back({c.x + sz.x * 0.5f * std::cos(a), c.y + sz.y * 0.5f * std::sin(a)});
      }
      break;
    }
    case Shape::HexagonFlat:
    case Shape::HexagonPointy: {
      // Flat-topped: corners at 0, 60, ...; pointy-topped: at 30, 90, ...
      float offset = shape == Shape::HexagonFlat ? 0.0f : 30.0f;
      for (int i = 0; i < 6; ++i) {
        float a = (offset + 60.0f * float(i)) * kPi / 180.0f;
        // The corners lie on the ellipse inside the rectangle, so the hexagon need not fill it: a
        // pointy one in a width of 100 is about 86.6 wide, from the cosine of 30 degrees.
        pts.push_back({c.x + sz.x * 0.5f * std::cos(a), c.y + sz.y * 0.5f * std::sin(a)});
      }
      break;
    }
  }
  return pts;
}

void Image::Draw(DrawContext& ctx) {
  Color col = DrawColor(1);
  if (col.a <= 0) return;
  SceneObject& o = gameObject();
  if (sprite && sprite->width() > 0 && sprite->height() > 0) {
    Vec2 mn = o.LocalMin(), sz = o.Size();
    if (preserveAspect && sz.x > 0 && sz.y > 0) {
      float texAspect = float(sprite->width()) / float(sprite->height());
      float rectAspect = sz.x / sz.y;
      // The side that limits the sprite is kept and the other follows. A 200 by 100 sprite in a
      // 100 by 100 rectangle becomes 100 by 50 and is moved in by 25 to centre it.
      Vec2 fit =
          texAspect > rectAspect ? Vec2{sz.x, sz.x / texAspect} : Vec2{sz.y * texAspect, sz.y};
      mn = {mn.x + (sz.x - fit.x) * 0.5f, mn.y + (sz.y - fit.y) * 0.5f};
      sz = fit;
    }
    ctx.Quad(mn, sz, col, sprite.get());
    return;
  }
  if (shape == Shape::Rectangle) {
    ctx.Quad(o.LocalMin(), o.Size(), col);
    return;
  }
  const ShapeKey key{shape, o.LocalMin(), o.Size(), cornerRadius};
  // The key must hold everything ShapePoints reads, or a change would go on drawing the old
  // polygon. The first shape to get here never matches, since the initial key is a Rectangle and
  // those have returned above.
  if (!(key == pointsKey_)) {
    points_ = ShapePoints();
    pointsKey_ = key;
  }
  ctx.Polygon(points_, col);
}

// ------------------------------------------------------------------------------------ Button

void Button::Awake() {
  // A target set beforehand is kept. Finding no graphic is allowed: ApplyTint then does nothing.
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  ApplyTint();
}

Graphic* Button::Target() const { return targetGraphic.get(); }

void Button::ApplyTint() {
  if (Graphic* g = Target())
    g->tint = !interactable ? disabledTint : pressed_ ? pressedTint : Color::White();
}

// Assigning the field directly would skip this work: ending a press under way, restoring the scale
// and updating the tint.
void Button::SetInteractable(bool value) {
  if (interactable == value) return;
  interactable = value;
  if (!interactable) Release();
  ApplyTint();
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
  // A second pointer is ignored while one is down. Otherwise scaleBeforePress_ would record the
  // already scaled size, and the release would leave the button at it.
  if (!interactable || pressed_) return;
  pressed_ = true;
  scaleBeforePress_ = rect().localScale;
  if (pressScale != 1.0f) rect().localScale = scaleBeforePress_ * pressScale;
  ApplyTint();
  onPointerDown.Invoke();
}

void Button::Release() {
  if (!pressed_) return;
  pressed_ = false;
  if (pressScale != 1.0f) rect().localScale = scaleBeforePress_;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) { Release(); }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

// Ends a press under way, so the object does not come back still tinted and scaled.
void Button::OnDisable() { Release(); }

// ---------------------------------------------------------------------------------- RectMask

void RectMask::ApplyToSubtree(SubtreeState& state) {
  SceneObject& o = gameObject();
  Affine m = o.LocalToCanvas();
  Vec2 c[4];
  LocalCorners(o, c);
  Vec2 mn = m.Apply(c[0]), mx = mn;
  for (int i = 1; i < 4; ++i) {
    Vec2 p = m.Apply(c[i]);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Intersects with the clip from above, so a nested mask can only narrow it.
  if (state.clip.enabled) {
    mn = {std::max(mn.x, state.clip.min.x), std::max(mn.y, state.clip.min.y)};
    mx = {std::min(mx.x, state.clip.max.x), std::min(mx.y, state.clip.max.y)};
    // Rectangles that do not meet would give a maximum below the minimum. With 0..100 outside and
    // 150..200 here, x becomes 150..150, an empty clip.
    if (mx.x < mn.x) mx.x = mn.x;
    if (mx.y < mn.y) mx.y = mn.y;
  }
  state.clip = ClipRect{mn, mx, true};
}

// --------------------------------------------------------------------------------- Templates

namespace Templates {

SceneObject* Instantiate(const Template& tmpl, SceneObject* parent) {
  if (!tmpl) {
    Log::Error("template is empty; nothing was built");
    return nullptr;
  }
  return tmpl(parent);
}

Template Make(std::string name, Vec2 size, std::function<void(SceneObject&)> build) {
  // The callable owns its name and build function, so it can be kept and run many times. The size
  // is set before build runs, which may therefore read or replace it.
  return [name = std::move(name), size,
          build = std::move(build)](SceneObject* parent) -> SceneObject* {
    if (!parent) {
      Log::Error("template '" + name + "' needs a parent object");
      return nullptr;
    }
    SceneObject* o = parent->AddChild(name);
    o->rect.sizeDelta = size;
    if (build) build(*o);
    return o;
  };
}

}  // namespace Templates

}  // namespace engine
