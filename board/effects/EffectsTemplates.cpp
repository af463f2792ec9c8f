/*
 * Makes the factories that add an arrow or a trail to a parent, and runs the trail's fading tail.
 * A picture is drawn once, when its factory is made, and captured by it, so the objects from one
 * factory share a texture. TrailTail gathers canvas positions in Update and Draw paints them as
 * shrinking dots.
 */
#include "board/effects/EffectsTemplates.h"

#include <cmath>
#include <string>

#include "board/effects/ArrowDirectionObj.h"
#include "board/effects/CurveMove.h"
#include "board/effects/EffectsPictures.h"
#include "engine/widgets.h"

namespace board {
namespace {

// Degrees of each pointer, in ArrowPointer order; diagonal neighbours of the grid lie 30
// degrees off the horizontal.
constexpr float kPointerDegrees[ARROW_POINTER_COUNT] = {-90, 90, -30, -150, 150, 30};

const engine::Color kArrowColor = engine::Color::Hex(0xFFA200);
const engine::Color kTrailColor = engine::Color::Hex(0xFFD45C);

}  // namespace

engine::Template ArrowDirectionObjTemplate(float reach) {
  engine::TexturePtr picture = MakeArrowPicture();
  return [picture, reach](engine::SceneObject* parent) -> engine::SceneObject* {
    if (!parent) return nullptr;
    engine::SceneObject* o = parent->AddChild("ArrowDirectionObj");
    o->rect.sizeDelta = {0, 0};
    auto* arrow = o->AddComponent<ArrowDirectionObj>();
    for (int i = 0; i < ARROW_POINTER_COUNT; ++i) {
      engine::SceneObject* p = o->AddChild("Arrow_" + std::to_string(i));
      float rad = kPointerDegrees[i] * 3.14159265f / 180.0f;
      // The picture points right, so one angle serves both place and rotation: pointer 5, at 30
      // degrees with reach 57, sits at about (49.4, 28.5).
      p->rect.anchoredPosition = {reach * std::cos(rad), reach * std::sin(rad)};
      p->rect.rotationZ = kPointerDegrees[i];
      p->rect.sizeDelta = {ARROW_POINTER_SIZE, ARROW_POINTER_SIZE};
      auto* img = p->AddComponent<engine::Image>();
      img->sprite = picture;
      img->color = kArrowColor;
      img->raycastTarget = false;
      p->SetActive(false);
      // The push order makes the list index equal the pointer index.
      arrow->arrows.push_back(p);
    }
    return o;
  };
}

engine::Template TrailTemplate() {
  engine::TexturePtr glow = MakeGlowPicture();
  return [glow](engine::SceneObject* parent) -> engine::SceneObject* {
    if (!parent) return nullptr;
    engine::SceneObject* o = parent->AddChild("Trail");
    o->rect.sizeDelta = {56, 56};
    auto* tail = o->AddComponent<TrailTail>();
    tail->picture = glow;
    tail->color = kTrailColor;
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = glow;
    img->color = kTrailColor;
    img->raycastTarget = false;
    o->AddComponent<CurveMove>();
    return o;
  };
}

void InstallEffectTemplates(TemplateContainer& templates) {
  // A template set beforehand is kept, and a second call changes nothing.
  if (!templates.arrowDirectionObjTemplate)
    templates.arrowDirectionObjTemplate = ArrowDirectionObjTemplate();
  if (!templates.trailTemplate) templates.trailTemplate = TrailTemplate();
}

void TrailTail::Update(float /*dt*/) {
  // Newest first. A head at rest keeps pushing the same point until the whole deque is equal,
  // which is when Animating turns false.
  points_.push_front(gameObject().CanvasPosition());
  while (points_.size() > length) points_.pop_back();
}

void TrailTail::Draw(engine::DrawContext& ctx) {
  if (!picture || points_.size() < 2) return;
  // The points are in canvas space, so the tail stays behind when the object moves; drawing needs
  // them back in local space.
  engine::Affine toLocal = ctx.toCanvas.Inverse();
  // Oldest first, so nearer dots cover farther ones.
  for (size_t i = points_.size(); i-- > 1;) {
    // Index 0, the head, is left to the Image. With length 10, dot 1 has k = 10/11 and is 36.4
    // wide; dot 9 has k = 2/11 and is 7.3 wide.
    float k = 1 - float(i) / float(length + 1);
    float s = size * k;
    engine::Vec2 c = toLocal.Apply(points_[i]);
    ctx.Quad({c.x - s * 0.5f, c.y - s * 0.5f}, {s, s}, color.WithAlpha(color.a * k * 0.7f),
             picture.get());
  }
}

}  // namespace board
