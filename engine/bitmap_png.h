// Writes a bitmap to a PNG file; for screenshots and for looking at rendered text.
#pragma once

#include <string>

#include "engine/render.h"

namespace engine {

// False with a message when the file cannot be written.
bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

// A copy of the bitmap over an opaque background, tinting white coverage with ink; what a text
// texture looks like on screen.
Bitmap FlattenOnBackground(const Bitmap& bitmap, Color background, Color ink);

}  // namespace engine
