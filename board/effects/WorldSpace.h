// Positions on the board plane in world units (1 world unit = 100 canvas units, origin at the
// canvas centre), where the movers and arrows place things regardless of their parents.
#pragma once

#include "engine/scene.h"

namespace board {

inline engine::Vec2 WorldPosition(const engine::SceneObject& o) {
  return o.CanvasPosition() / 100.0f;
}

inline void SetWorldPosition(engine::SceneObject& o, engine::Vec2 world) {
  o.SetCanvasPosition(world * 100.0f);
}

}  // namespace board
