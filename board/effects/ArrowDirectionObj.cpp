/*
 * Turns a direction into one of six pointers and shows it; ShowArrow leaves the others as they
 * are, so HideAllArrow goes first.
 */
#include "board/effects/ArrowDirectionObj.h"

#include <cmath>
#include <string>

#include "engine/log.h"

namespace board {

int32_t ArrowPointerIndex(engine::Vec2 direction) {
  // Two decimals first, so that 0.099999 (a float's 0.1) still counts as right.
  double rounded = std::round(double(direction.x) * 100.0) / 100.0;
  // Straight covers 0 up to just under 0.1: x = 0.05 gives k = 0, but x = -0.05 gives floor(-0.5)
  // = -1, left.
  int k = int(std::floor(10.0 * rounded));
  bool up = direction.y > 0;
  if (k < 0) return up ? ARROW_UP_LEFT : ARROW_DOWN_LEFT;
  if (k == 0) return up ? ARROW_UP : ARROW_DOWN;
  return up ? ARROW_UP_RIGHT : ARROW_DOWN_RIGHT;
}

void ArrowDirectionObj::HideAllArrow() {
  for (auto& a : arrows)
    if (engine::SceneObject* o = a.get()) o->SetActive(false);
}

void ArrowDirectionObj::ShowArrow(int32_t position) {
  if (position < 0 || size_t(position) >= arrows.size() || !arrows[size_t(position)]) {
    engine::Log::Error("ArrowDirectionObj: no pointer " + std::to_string(position) + " on " +
                       name());
    return;
  }
  arrows[size_t(position)]->SetActive(true);
}

}  // namespace board
