#include "board/effects/fader.h"

#include <algorithm>

#include "ui/screen_obj.h"

namespace board {

void fader::Awake() {
  if (!img) img = GetComponent<engine::Image>();
}

void fader::Update(float /*dt*/) {
  if (!ScreenObjFrameWork::ScreenObjManager::Exists()) return;
  auto* screens = ScreenObjFrameWork::ScreenObjManager::Instance(scene());
  if (!screens || screens->CurrentScreenId() != SHOWN_ON_SCREEN) return;
  // The value runs past the visible range on both sides, which makes the long holds.
  if (alp <= -4 || alp >= 5) dir = -dir;
  alp += stp * float(dir);
  if (engine::Image* i = img.get())
    i->color = engine::Color::White().WithAlpha(std::clamp(alp, 0.0f, 1.0f));
}

}  // namespace board
