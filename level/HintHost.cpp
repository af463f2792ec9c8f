/*
 * Runs the hint letter pulse as a routine that starts a scale animation, waits it out and starts
 * the one back.
 */
#include "level/HintHost.h"

#include "engine/ref.h"
#include "engine/scene.h"
#include "ui/ui_animation.h"

namespace level {

using ScreenObjFrameWork::UIAnimation;

namespace {

void ScaleTo(const engine::Ref<engine::SceneObject>& target, float scale) {
  engine::SceneObject* o = target.get();
  if (!o) return;
  // An inactive object gets the final scale directly, so it is not left waiting on an animation.
  if (!o->activeInHierarchy()) {
    o->rect.localScale = {scale, scale};
    return;
  }
  if (auto* a = UIAnimation::ScaleX(o, scale, SCALE_PULSE_SECONDS)) a->Play();
  if (auto* a = UIAnimation::ScaleY(o, scale, SCALE_PULSE_SECONDS)) a->Play();
}

}  // namespace

engine::Routine ScalePulse(engine::SceneObject* rect, float scale) {
  const engine::Ref<engine::SceneObject> target(rect);
  ScaleTo(target, scale);
  co_await engine::WaitSeconds{SCALE_PULSE_SECONDS};
  // The second wait is the hold; the first only covers the growing.
  co_await engine::WaitSeconds{SCALE_PULSE_SECONDS};
  ScaleTo(target, 1);
  co_await engine::WaitSeconds{SCALE_PULSE_SECONDS};
}

engine::Routine IHintHost::ScaleAnimation(engine::SceneObject* rect, float scale) {
  return ScalePulse(rect, scale);
}

}  // namespace level
