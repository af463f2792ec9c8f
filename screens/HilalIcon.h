// The crescent ("hilal") of the crescent counters, drawn at start from two circles: white on
// transparent pixels, so that an Image tints it with its colour over any background.
#pragma once

#include <string>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

namespace screens {

// A sizePx x sizePx picture of the crescent, its horns turned to the upper right.
engine::TexturePtr MakeHilalIcon(int sizePx = 128);

// An object under parent showing the crescent in `colour`; it takes no touches.
engine::Image* AddHilalIcon(engine::SceneObject* parent, const std::string& name, float side,
                            engine::Vec2 position, unsigned colour);

// A crescent counter: a dark pill with the crescent on its right and the count beside it
// (digits left to right). `size` is the pill's; the text box returned shows the count.
engine::TextBox* AddHilalCounter(engine::SceneObject* parent, const std::string& name,
                                 engine::Vec2 size, engine::Vec2 position);

}  // namespace screens
