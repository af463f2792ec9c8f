// Walks the guided help's hand to a cell: a short step glides at 2 world units per second,
// anything farther than 1 world unit is a jump.
#pragma once

#include "engine/scene.h"

namespace board {

class MoveTo : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  bool needUpdate = false;
  engine::Vec2 originalPos;  // world position where the last move started
  bool loop = false;         // kept with the move; changes nothing

  static constexpr float SPEED_WORLD_PER_SECOND = 2.0f;
  static constexpr float JUMP_DISTANCE = 1.0f;
  static constexpr float ARRIVED_DISTANCE = 0.01f;

  void MoveMe(engine::SceneObject* targetObj, bool loopMove);
  bool Animating() const override { return needUpdate && target; }

 protected:
  void Update(float dt) override;
};

}  // namespace board
