#include "board/effects/fader.h"

#include <algorithm>
#include <cmath>

#include "ui/screen_obj.h"

namespace board {

void fader::Awake() {
  if (!img) img = GetComponent<engine::Image>();
}

void fader::Update(float /*dt*/) {
  using ScreenObjFrameWork::ScreenObjManager;
  // A scene without screens never blinks, silently.
  auto* screens = scene().Find<ScreenObjManager>();
  if (!screens || screens->CurrentScreenId() != SHOWN_ON_SCREEN) return;
  // The value runs past the visible range on both sides, which makes the long holds.
  if (alp <= -4 || alp >= 5) dir = -dir;
  // Snapped to 1/10000 so that float steps still meet the turning points exactly and the
  // rhythm does not drift by a frame at each turn.
  alp = std::round((alp + stp * float(dir)) * 10000.0f) / 10000.0f;
  if (engine::Image* i = img.get())
    i->color = engine::Color::White().WithAlpha(std::clamp(alp, 0.0f, 1.0f));
}

}  // namespace board
