#include "engine/bitmap_png.h"

#include <SDL.h>

#include <cmath>

#include "engine/platform/image_files.h"

namespace engine {

bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path, std::string* error) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4) {
    if (error) *error = "empty or malformed bitmap";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(bitmap.rgba.data()), bitmap.width, bitmap.height, 32, bitmap.width * 4,
      SDL_PIXELFORMAT_ABGR8888);  // bytes R, G, B, A in memory
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  std::string why;
  bool ok = SaveSurfacePng(surface, path, &why);
  if (!ok && error) *error = "cannot write " + path + ": " + why;
  SDL_FreeSurface(surface);
  return ok;
}

Bitmap FlattenOnBackground(const Bitmap& bitmap, Color background, Color ink) {
  Bitmap out(bitmap.width, bitmap.height);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      const uint8_t* s = bitmap.At(x, y);
      uint8_t* d = out.At(x, y);
      float a = s[3] / 255.0f * ink.a;
      float c[3] = {s[0] / 255.0f * ink.r, s[1] / 255.0f * ink.g, s[2] / 255.0f * ink.b};
      float bg[3] = {background.r, background.g, background.b};
      for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((c[k] * a + bg[k] * (1 - a)) * 255));
      d[3] = 255;
    }
  return out;
}

}  // namespace engine
