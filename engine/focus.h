// Keyboard focus: Tab / Shift+Tab and the arrow keys move a ring over what a pointer could
// press now (buttons, and objects with an IFocusable component), Enter or Space presses the
// focused one with the keyboard's own pointer, so a key press goes the way a tap goes.
// Page Up / Page Down scroll the list under the focus.
#pragma once

#include <vector>

#include "engine/events.h"
#include "engine/scene.h"

namespace engine {

class FocusNavigator : public Component, public IKeyHandler {
 public:
  struct Target {
    SceneObject* object = nullptr;
    Vec2 lo, hi;  // visible canvas bounds (cut to its masks and the canvas)
    Vec2 Centre() const { return (lo + hi) * 0.5f; }
  };

  // The ring: a dark band outside a light one, so that one of them stands out on any
  // background.
  Color outerColor = Color::Hex(0x101010);
  Color innerColor = Color::Hex(0xFFF3B0);
  float bandWidth = 8;  // canvas units, each band
  float margin = 6;     // between the object and the ring

  // What a key may focus now, in reading order: rows top to bottom, right to left in a row.
  std::vector<Target> Targets() const;
  // The focused object while a press would still reach it, else null.
  SceneObject* Focused() const;
  void Focus(SceneObject* o);
  void ClearFocus() { focused_.reset(); }
  // Presses o as a tap at the middle of its visible part would; false when it is not there
  // for a pointer now.
  bool Press(SceneObject& o);
  // The visible bounds of o when a press would reach it.
  bool Reachable(const SceneObject& o, Target* out = nullptr) const;

  bool OnKey(const KeyEvent& e) override;
  int KeyOrder() const override { return 100; }  // after the screens' own keys
  void Draw(DrawContext& ctx) override;

 private:
  void Step(int direction);   // Tab order
  void Move(Vec2 direction);  // nearest target that way
  bool Regain(const std::vector<Target>& targets);
  Ref<SceneObject> focused_;
  Vec2 lastFocus_{0, 0};  // where the focus was, for a move after it vanished
  bool hadFocus_ = false;
};

// The navigator of the scene, made (as the root's last child) when missing.
FocusNavigator& FocusOf(Scene& scene);

}  // namespace engine
