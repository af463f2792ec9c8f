// Pointer input: finds the topmost element under the pointer that takes rays and delivers
// down / drag / up / click to the first handler on it or its parents.
#pragma once

#include <string>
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
  // On an up (and the end of a drag): the press was broken off, not lifted; what it began is
  // to be let go, not carried out. No click follows.
  bool cancelled = false;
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

// Keys the game reacts to; letters come as text (what the keyboard layout types).
enum class Key {
  None,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Enter,
  Space,
  Backspace,
  Escape,  // also the device back key
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  PageUp,
  PageDown,
};

struct KeyEvent {
  Key key = Key::None;  // None for typed text
  bool shift = false;
  std::string text;  // UTF-8 typed with the key, for Key::None
};

// Takes key presses. Handlers are asked in KeyOrder (lowest first), tree order among equals;
// the first that answers true has the key. An Escape none takes is the back key.
class IKeyHandler {
 public:
  virtual ~IKeyHandler() = default;
  virtual bool OnKey(const KeyEvent& e) = 0;
  virtual int KeyOrder() const { return 0; }
};

// Marks a component whose object the keyboard focus may rest on (buttons always may).
class IFocusable {
 public:
  virtual ~IFocusable() = default;
  virtual bool CanFocus() const { return true; }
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
  // Keys and typed text, delivered in order with the pointer events.
  void QueueKey(Key key, bool shift = false) {
    queue_.push_back({Kind::Key, {}, 0, 0, KeyEvent{key, shift, {}}});
  }
  void QueueText(std::string utf8) {
    queue_.push_back({Kind::Key, {}, 0, 0, KeyEvent{Key::None, false, std::move(utf8)}});
  }
  // Pointer events delivered at once, for key handlers that press with the keyboard's own
  // pointer while the queue is being delivered.
  void SendDown(Vec2 pos, int pointerId) { Down({Kind::Down, pos, pointerId}); }
  void SendMove(Vec2 pos, int pointerId) { Move({Kind::Move, pos, pointerId}); }
  void SendUp(Vec2 pos, int pointerId) { Up({Kind::Up, pos, pointerId}); }
  void SendWheel(Vec2 pos, float steps) { Wheel({Kind::Wheel, pos, 0, steps}); }
  // Delivers the queued input; false when there was none.
  bool Process();
  bool HasQueuedInput() const { return !queue_.empty(); }

  // The topmost object under the point that takes rays, or null. interactable tells whether
  // the fade groups above it let it react.
  SceneObject* Raycast(Vec2 canvasPos, bool* interactable = nullptr);

  // Only the first pointer is followed when off. A real pointer going down while the keyboard's
  // pointer holds a press breaks that press off first (an up marked cancelled), so a key held
  // on the board never locks out the mouse or a finger.
  bool multiTouchEnabled = true;
  bool IsPointerDown() const { return press_.down; }
  bool IsPointerDown(int pointerId) const { return press_.down && press_.pointerId == pointerId; }
  Vec2 PressedPosition() const { return press_.lastPos; }
  // The pointer the keyboard presses with; it never clashes with the mouse or a finger.
  static constexpr int kKeyboardPointer = 1000;
  Vec2 lastPosition() const { return last_; }

  // Board plane: world units of 100 canvas units around the canvas centre.
  static Vec2 CanvasToWorld(Vec2 c) { return c / 100.0f; }
  static Vec2 WorldToCanvas(Vec2 w) { return w * 100.0f; }

 private:
  enum class Kind { Down, Move, Up, Wheel, Key };
  struct Queued {
    Kind kind;
    Vec2 pos;
    int pointerId;
    float wheel = 0;
    KeyEvent key{};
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
  void Release(Vec2 pos, bool cancelled);
  void Wheel(const Queued& q);
  void DeliverKey(const KeyEvent& e);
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
