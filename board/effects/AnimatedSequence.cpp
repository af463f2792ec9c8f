/*
 * Steps through the pictures by counting Update calls, not seconds, so the pace follows the frame
 * rate; an empty list leaves the image as it is.
 */
#include "board/effects/AnimatedSequence.h"

namespace board {

void AnimatedSequence::Awake() {
  if (!img) img = GetComponent<engine::Image>();
}

void AnimatedSequence::Start() {
  frameCounter = 0;
  timeCounter = 0;
  Show();
}

void AnimatedSequence::Update(float /*dt*/) {
  if (sprites.empty()) return;
  if (++timeCounter < frametime) return;
  timeCounter = 0;
  frameCounter = (frameCounter + 1) % int32_t(sprites.size());
  Show();
}

void AnimatedSequence::Show() {
  if (sprites.empty()) return;
  // The list can be replaced by a shorter one between calls.
  if (frameCounter < 0 || size_t(frameCounter) >= sprites.size()) frameCounter = 0;
  if (engine::Image* i = img.get()) i->sprite = sprites[size_t(frameCounter)];
}

}  // namespace board
