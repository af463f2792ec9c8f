// Flies its object along a quadratic curve to a target and calls back on arrival; the letters
// of found words and the booster trails travel with it.
#pragma once

#include <functional>

#include "engine/scene.h"

namespace board {

class CurveMove : public engine::Component {
 public:
  float speed = 1;  // curve fraction per second of frame time
  float elapsedTime = 0;
  bool isUpdate = false;
  engine::Vec2 p0, p1, p2;  // world units; the board plane has no depth
  engine::Ref<engine::SceneObject> target;
  std::function<void()> triggerFinish;

  engine::SceneObject* GetTarget() const { return target.get(); }

  // Starts a flight from the current world position to the target's (fixed now), with the
  // control point beside the target, after placing the object at `position`. `action` runs
  // once, on arrival. A null target keeps the object where it is and calls back at once.
  void Move(engine::SceneObject* targetObj, engine::Vec2 position, std::function<void()> action);
  bool Animating() const override { return isUpdate; }

 protected:
  void Update(float dt) override;
};

}  // namespace board
