// A frame animation: shows its pictures one after another, each for `frametime` frames, and
// starts again after the last.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace board {

class AnimatedSequence : public engine::Component {
 public:
  engine::Ref<engine::Image> img;  // the image on the same object unless set
  std::vector<engine::TexturePtr> sprites;
  int32_t frametime = 30;  // frames per picture
  int32_t frameCounter = 0;
  int32_t timeCounter = 0;

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  void Show();
};

}  // namespace board
