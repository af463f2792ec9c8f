/*
 * Saves bitmaps as PNG through an SDL surface, blends them over a solid colour, and loads pictures
 * in two stages. LoadPicture first reads just the header, through PngSize, to learn the size and
 * refuse bad files early; the texture it returns carries a function that decodes the pixels later
 * and checks them against that size.
 */
#include "engine/bitmap_png.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/log.h"
#include "engine/platform/image_files.h"
#include "engine/platform/run_loop.h"

namespace engine {

bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path, std::string* error) {
  // Multiplied as size_t, since width * height * 4 could overflow an int for large sides.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4) {
    if (error) *error = "empty or malformed bitmap";
    return false;
  }
  // The surface borrows the bitmap's pixels without copying them, so the bitmap must stay alive
  // and unchanged until SDL_FreeSurface.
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
      // Plain alpha blending: coverage 128 with opaque black ink on white gives a = 0.502, and 0 *
      // 0.502 + 1 * 0.498 comes out as 127.
      float a = s[3] / 255.0f * ink.a;
      float c[3] = {s[0] / 255.0f * ink.r, s[1] / 255.0f * ink.g, s[2] / 255.0f * ink.b};
      float bg[3] = {background.r, background.g, background.b};
      for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((c[k] * a + bg[k] * (1 - a)) * 255));
      d[3] = 255;
    }
  return out;
}

namespace {

// The size a PNG file declares in its header (signature, then the IHDR chunk); false when the
// file is not a PNG.
bool PngSize(const std::string& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the height: signature 8, chunk length 4, "IHDR" 4, width 4, height 4.
  // A shorter file fails the read.
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
  // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
  auto be = [&](int at) {
    return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) |
           uint32_t(h[at + 3]);
  };
  const uint32_t w = be(16), hh = be(20);
  // Compared while still unsigned, so a huge value cannot turn negative in the int casts below.
  if (w == 0 || hh == 0 || w > uint32_t(kMaxPictureSide) || hh > uint32_t(kMaxPictureSide))
    return false;
  width = int(w);
  height = int(hh);
  return true;
}

}  // namespace

TexturePtr LoadPicture(const Resources& resources, std::string_view path, std::string* error) {
  auto fail = [&](const std::string& why) -> TexturePtr {
    if (error) *error = std::string(path) + ": " + why;
    return nullptr;
  };
  // Checked before the path is joined to the root, so no file outside the assets folder is even
  // looked up.
  if (!Resources::IsSafeResourcePath(path)) return fail("not a path inside the assets folder");
  if (!resources.found()) return fail("no assets folder");
  const std::string file = (resources.root() / std::string(path)).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("no such picture " + file);
  int width = 0, height = 0;
  if (!PngSize(file, width, height))
    return fail("not a PNG picture of at most " + std::to_string(kMaxPictureSide) +
                " pixels a side: " + file);
  // Decoded when first drawn: a screen that never shows costs no image decoder at start.
  return std::make_shared<Texture>(width, height, [file, width, height] {
    Bitmap bitmap;
    // Runs after LoadPicture has returned, hence the captures by value. The size is compared again
    // because the file may have changed since its header was read, while the texture keeps the
    // size it was given.
    if (ReadImageFile(file, bitmap) && bitmap.width == width && bitmap.height == height)
      return bitmap;
    Log::Error("cannot read the picture " + file + "; it shows as nothing");
    return Bitmap(width, height);
  });
}

}  // namespace engine
