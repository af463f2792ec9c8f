// Pointer input from the window, in window pixels, turned into canvas-unit events on the
// scene's event system. Kept free of SDL types so the translation can be checked alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace engine {

class Scene;

class InputTranslator {
 public:
  explicit InputTranslator(Scene& scene) : scene_(scene) {}

  // The window size in pixels (the space of mouse coordinates) and the canvas it shows.
  void SetWindowSize(Vec2 pixels);
  const CanvasMapping& mapping() const { return map_; }

  // The primary mouse button; moves are passed on only while it is held.
  void MouseDown(Vec2 pixel);
  void MouseMove(Vec2 pixel);
  void MouseUp(Vec2 pixel);
  // Wheel steps, positive away from the user, at the last mouse position.
  void MouseWheel(float steps);

  // Touch points in window fractions 0..1 (the form touch events come in). Each finger gets
  // the lowest pointer id not held by the mouse or another finger.
  void FingerDown(int64_t fingerId, Vec2 fraction);
  void FingerMove(int64_t fingerId, Vec2 fraction);
  void FingerUp(int64_t fingerId, Vec2 fraction);

  // Pointer id of the mouse.
  static constexpr int kMousePointer = 0;

 private:
  Vec2 FromFraction(Vec2 f) const { return {f.x * map_.pixels.x, f.y * map_.pixels.y}; }
  int FingerPointer(int64_t fingerId) const;  // -1 when the finger is not down

  Scene& scene_;
  CanvasMapping map_;
  bool mouseDown_ = false;
  Vec2 mouseCanvas_;
  struct Finger {
    int64_t id;
    int pointer;
  };
  std::vector<Finger> fingers_;
};

}  // namespace engine
