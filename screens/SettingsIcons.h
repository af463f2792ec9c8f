// The pictures of the settings column, drawn at start: white shapes on transparent pixels, so
// that an Image tints them with its colour.
#pragma once

#include "engine/render.h"

namespace screens {

enum class SettingsIcon {
  Gear,
  Music,
  Sound,
  SuraList,
  About,
  Help,
  Settings,
  Share,
  Rate,
  Market,
  Maker
};

// A sizePx x sizePx picture of the icon; with crossed, a slash runs across it (the muted look).
// Every caller asking for the same one gets the same picture (not to be painted over).
engine::TexturePtr MakeSettingsIcon(SettingsIcon icon, int sizePx = 128, bool crossed = false);

}  // namespace screens
