// A picture that blinks slowly while the game screen is shown: about 80 frames visible, a
// 10-frame fade out, about 80 frames hidden, a 10-frame fade in.
#pragma once

#include <cstdint>

#include "engine/scene.h"
#include "engine/widgets.h"

namespace board {

class fader : public engine::Component {
 public:
  engine::Ref<engine::Image> img;  // the image on the same object unless set
  int32_t dir = 1;
  float stp = 0.1f;
  float alp = 1;

  static constexpr const char* SHOWN_ON_SCREEN = "game";

 protected:
  void Awake() override;
  void Update(float dt) override;
};

}  // namespace board
