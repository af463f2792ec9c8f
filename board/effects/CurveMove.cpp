#include "board/effects/CurveMove.h"

#include "board/effects/WorldSpace.h"

namespace board {

void CurveMove::Move(engine::SceneObject* targetObj, engine::Vec2 position,
                     std::function<void()> action) {
  if (!targetObj) {
    // A letter with no hint tile stays where it is.
    isUpdate = false;
    if (action) action();
    return;
  }
  isUpdate = true;
  p0 = WorldPosition(gameObject());
  p2 = WorldPosition(*targetObj);
  float r = scene().random().RangeF(1.0f, 3.0f);
  p1 = {p2.x + r, p0.y * 1.2f};
  triggerFinish = std::move(action);
  target = targetObj;
  SetWorldPosition(gameObject(), position);
  elapsedTime = 0;
}

void CurveMove::Update(float dt) {
  if (!isUpdate) return;
  float t = elapsedTime + dt * speed;
  elapsedTime = t;
  if (t < 1) {
    float u = 1 - t;
    SetWorldPosition(gameObject(), p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t));
    return;
  }
  SetWorldPosition(gameObject(), p2);
  // Cleared before the callback, so a callback that starts a new flight keeps it.
  isUpdate = false;
  std::function<void()> done = std::move(triggerFinish);
  triggerFinish = nullptr;
  if (done) done();
}

}  // namespace board
