// The six-pointer arrow shown on a selected cell, pointing at the next cell of the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene.h"

namespace board {

// Pointer indices; their order in `arrows` is fixed.
enum ArrowPointer : int32_t {
  ARROW_DOWN = 0,
  ARROW_UP = 1,
  ARROW_DOWN_RIGHT = 2,
  ARROW_DOWN_LEFT = 3,
  ARROW_UP_LEFT = 4,
  ARROW_UP_RIGHT = 5,
  ARROW_POINTER_COUNT = 6,
};

// The pointer for a normalised direction: k = floor(10 x (x rounded to two decimals)); k < 0
// is left, k = 0 straight, k > 0 right; y > 0 picks the upper pointer of the three.
int32_t ArrowPointerIndex(engine::Vec2 direction);

class ArrowDirectionObj : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> arrows;  // six pointers, in ArrowPointer order

  void HideAllArrow();
  // Shows pointer `position`; an index outside the list is logged and shows nothing.
  void ShowArrow(int32_t position);
};

}  // namespace board
