// Pointer input: finds the topmost element under the pointer that takes rays and delivers
// down / drag / up / click to the first handler on it or its parents.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace engine {

class Scene;
class SceneObject;
class Component;

struct PointerEvent {
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the last event
  int pointerId = 0;
  float wheel = 0;  // scroll wheel steps, positive away from the user
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent& e) = 0;
  virtual void OnEndDrag(const PointerEvent&) {}
  // Canvas units the pointer must travel before a drag begins (and a click is given up).
  virtual float DragThreshold() const { return 20; }
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEvent& e) = 0;
};

// What a subtree inherits from the fade groups and masks above it.
struct SubtreeState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  ClipRect clip;
};

class EventSystem {
 public:
  explicit EventSystem(Scene& scene) : scene_(scene) {}

  // Input from the platform (canvas units); delivered at the start of the next frame.
  void QueueDown(Vec2 pos, int pointerId = 0) { queue_.push_back({Kind::Down, pos, pointerId}); }
  void QueueMove(Vec2 pos, int pointerId = 0) { queue_.push_back({Kind::Move, pos, pointerId}); }
  void QueueUp(Vec2 pos, int pointerId = 0) { queue_.push_back({Kind::Up, pos, pointerId}); }
  void QueueWheel(Vec2 pos, float steps) { queue_.push_back({Kind::Wheel, pos, 0, steps}); }
  // Delivers the queued input; false when there was none.
  bool Process();
  bool HasQueuedInput() const { return !queue_.empty(); }

  // The topmost object under the point that takes rays, or null. interactable tells whether
  // the fade groups above it let it react.
  SceneObject* Raycast(Vec2 canvasPos, bool* interactable = nullptr);

  // Only the first pointer is followed when off.
  bool multiTouchEnabled = true;
  bool IsPointerDown() const { return press_.down; }
  Vec2 lastPosition() const { return last_; }

  // Board plane: world units of 100 canvas units around the canvas centre.
  static Vec2 CanvasToWorld(Vec2 c) { return c / 100.0f; }
  static Vec2 WorldToCanvas(Vec2 w) { return w * 100.0f; }

 private:
  enum class Kind { Down, Move, Up, Wheel };
  struct Queued {
    Kind kind;
    Vec2 pos;
    int pointerId;
    float wheel = 0;
  };
  struct Press {
    bool down = false;
    int pointerId = 0;
    Vec2 pressPos, lastPos;
    Ref<Component> downHandler, upHandler, clickHandler, dragHandler;
    bool dragging = false;
    bool eligibleForClick = false;
  };
  void Down(const Queued& q);
  void Move(const Queued& q);
  void Up(const Queued& q);
  void Wheel(const Queued& q);
  void RaycastTree(SceneObject& o, const Affine& parent, SubtreeState state, Vec2 p,
                   SceneObject*& hit, bool& hitInteractable);

  Scene& scene_;
  std::vector<Queued> queue_;
  Press press_;
  Vec2 last_;
};

// The first component on o or its parents that implements handler type H.
template <class H>
Component* FindHandler(SceneObject* o);

}  // namespace engine
