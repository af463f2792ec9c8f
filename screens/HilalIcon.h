// The crescent ("hilal") of the crescent counters, drawn at start from two circles: white on
// transparent pixels, so that an Image tints it with its colour over any background.
#pragma once

#include <string>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace screens {

// A sizePx x sizePx picture of the crescent, its horns turned to the upper right.
engine::TexturePtr MakeHilalIcon(int sizePx = 128);

// An object under parent showing the crescent in `colour`; it takes no touches.
engine::Image* AddHilalIcon(engine::SceneObject* parent, const std::string& name, float side,
                            engine::Vec2 position, unsigned colour);

}  // namespace screens
