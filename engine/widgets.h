// Interface widgets: listener lists, graphics (Image), fade groups, buttons, rectangle masks
// and the template helpers.
//
// Sections: Event (listener list) · Graphic (colour + press tint) · FadeGroup · Image ·
// Button · RectMask · Templates.
//
// Layouts live in engine/widgets_layout.h, the scroll view in engine/widgets_scroll.h.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render.h"
#include "engine/scene.h"

namespace engine {

// ------------------------------------------------------------------------------------- Event

// A list of listeners called in the order they were added. Listeners may add or remove
// listeners while being called; the change applies from the next Invoke.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) {
    if (l) listeners_.push_back(std::move(l));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

// ----------------------------------------------------------------------------------- Graphic

// Something drawn with a colour: images and text. `tint` multiplies the colour when drawn and
// belongs to the widget feedback (buttons), so that colour animations and feedback never fight.
class Graphic : public Component {
 public:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;

  bool RaycastTarget() const override { return raycastTarget; }
  Color DrawColor(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  }
};

// --------------------------------------------------------------------------------- FadeGroup

// Opacity and touch flags for a whole subtree; multiplies with the groups above unless
// ignoreParentGroups is set.
class FadeGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void ApplyToSubtree(SubtreeState& state) override;
};

// ------------------------------------------------------------------------------------- Image

class Image : public Graphic {
 public:
  enum class Shape { Rectangle, RoundedRectangle, Circle, HexagonFlat, HexagonPointy };

  TexturePtr sprite;  // drawn tinted when set; otherwise the shape is filled with the colour
  Shape shape = Shape::Rectangle;
  float cornerRadius = 16;      // canvas units, for RoundedRectangle
  bool preserveAspect = false;  // fit the sprite inside the rectangle, keeping its proportions

  void Draw(DrawContext& ctx) override;
  // The polygon of the shape in local units (exposed for tests and hit shapes).
  std::vector<Vec2> ShapePoints() const;

 private:
  // The polygon last drawn and what it was made for: a shape is not rebuilt every frame.
  struct ShapeKey {
    Shape shape;
    Vec2 min, size;
    float cornerRadius;
    bool operator==(const ShapeKey&) const = default;
  };
  std::vector<Vec2> points_;
  ShapeKey pointsKey_{Shape::Rectangle, {}, {-1, -1}, 0};
};

// ------------------------------------------------------------------------------------ Button

// Calls onClick when pressed and released over it without dragging. While pressed, the target
// graphic (the Image on the same object unless set) is tinted with pressedTint and the object
// scaled by pressScale.
class Button : public Component,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
 public:
  Event<> onClick;
  // Called when a pointer goes down on it while it is interactable (press sounds).
  Event<> onPointerDown;
  bool interactable = true;
  Color pressedTint = Color{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint = Color{0.6f, 0.6f, 0.6f, 0.6f};
  float pressScale = 1.0f;  // 1 leaves the scale alone
  Ref<Graphic> targetGraphic;

  void SetInteractable(bool value);
  bool IsPressed() const { return pressed_; }
  // Runs the listeners as a click would (keyboard or scripted use).
  void Click();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  Graphic* Target() const;
  void Release();
  void ApplyTint();
  bool pressed_ = false;
  Vec2 scaleBeforePress_{1, 1};
};

// ---------------------------------------------------------------------------------- RectMask

// Clips drawing and touches of the subtree to this object's rectangle (its axis-aligned
// bounds on the canvas).
class RectMask : public Component {
 public:
  void ApplyToSubtree(SubtreeState& state) override;
};

// --------------------------------------------------------------------------------- Templates

namespace Templates {

// Builds a copy of the template under parent. An empty template logs an error and gives null.
SceneObject* Instantiate(const Template& tmpl, SceneObject* parent);

// The component T of a new copy, or null (the copy is destroyed when it lacks T).
template <class T>
T* Instantiate(const Template& tmpl, SceneObject* parent) {
  SceneObject* o = Instantiate(tmpl, parent);
  if (!o) return nullptr;
  if (T* t = o->GetComponent<T>()) return t;
  o->Destroy();
  return nullptr;
}

// A template that makes an object with this name and rectangle and then runs build on it.
Template Make(std::string name, Vec2 size, std::function<void(SceneObject&)> build = {});

}  // namespace Templates

// Linear part of an affine map applied to a direction.
inline Vec2 ApplyLinear(const Affine& m, Vec2 v) {
  return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}

// Axis-aligned bounds of o's rectangle, expressed in the local space of `space`.
void RectBoundsIn(const SceneObject& o, const SceneObject& space, Vec2& min, Vec2& max);

}  // namespace engine
