/*
 * Glides an object toward a target: MoveMe arms the move, and Update rereads the target's position
 * until it lands there and disarms.
 */
#include "board/effects/MoveTo.h"

#include <algorithm>
#include <cmath>

#include "board/effects/WorldSpace.h"

namespace board {

void MoveTo::MoveMe(engine::SceneObject* targetObj, bool loopMove) {
  target = targetObj;
  originalPos = WorldPosition(gameObject());
  needUpdate = true;
  loop = loopMove;
}

void MoveTo::Update(float dt) {
  engine::SceneObject* t = target.get();
  if (!t || !needUpdate) return;
  engine::Vec2 here = WorldPosition(gameObject());
  engine::Vec2 there = WorldPosition(*t);
  float d = std::max(std::fabs(here.x - there.x), std::fabs(here.y - there.y));
  // The larger axis offset decides: 0.6 glides, while 1.5 or 0.005 goes to the snap below, which
  // ends the move.
  if (d > ARRIVED_DISTANCE && d <= JUMP_DISTANCE) {
    engine::Vec2 delta = there - here;
    float length = delta.Length();
    float step = dt * SPEED_WORLD_PER_SECOND;
    SetWorldPosition(gameObject(), length <= step ? there : here + delta * (step / length));
    return;
  }
  SetWorldPosition(gameObject(), there);
  needUpdate = false;
}

}  // namespace board
