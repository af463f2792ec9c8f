// Writes a bitmap to a PNG file (screenshots, rendered text) and reads the pictures that ship
// with the game.
#pragma once

#include <string>
#include <string_view>

#include "engine/render.h"
#include "engine/resources.h"

namespace engine {

// False with a message when the file cannot be written.
bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

// A copy of the bitmap over an opaque background, tinting white coverage with ink; what a text
// texture looks like on screen.
Bitmap FlattenOnBackground(const Bitmap& bitmap, Color background, Color ink);

// Largest side of a picture read from the assets.
inline constexpr int kMaxPictureSide = 4096;

// The PNG picture at `path` of the assets folder ("store/support.png": relative, "/"-separated,
// with its extension), decoded the first time its pixels are needed. Null, with the reason in
// error, when the path is unsafe or the file missing, not a PNG or larger than kMaxPictureSide;
// a file that fails to decode later is logged and shows as transparent pixels.
TexturePtr LoadPicture(const Resources& resources, std::string_view path,
                       std::string* error = nullptr);

}  // namespace engine
