/*
 * Renders scenes into a memory surface with SDL's software renderer and moves pixels between
 * surfaces, bitmaps and image files. The constructor builds surface, SDL renderer and engine
 * renderer in that order, each resting on the one before. RenderToPng runs a scene through such a
 * canvas and saves the result; ReadImageFile goes the other way, from file to bitmap.
 */
#include "engine/platform/offscreen.h"

#include <SDL.h>

#include <cstring>

#include "engine/log.h"
#include "engine/platform/image_files.h"
#include "engine/platform/run_loop.h"
#include "engine/scene.h"

namespace engine {

// A failed step is logged and ends the construction early, which is why the destructor tests each
// pointer.
OffscreenCanvas::OffscreenCanvas(int width, int height, Vec2 canvasSize) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Log::Error("offscreen: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    Log::Error(std::string("offscreen: cannot create a surface: ") + SDL_GetError());
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    Log::Error(std::string("offscreen: cannot create the software renderer: ") + SDL_GetError());
    return;
  }
  renderer_ = std::make_unique<SdlRenderer>(sdl_, canvasSize, /*presentOnEnd=*/false);
}

OffscreenCanvas::~OffscreenCanvas() {
  renderer_.reset();  // frees its textures while the SDL renderer still exists
  // The software renderer draws into the surface, so it has to go first.
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

namespace {
// Expects four bytes per pixel. Rows are copied one at a time because the pitch may exceed the
// pixels' own size: a row 3 wide holds 12 bytes, but the next may start later.
Bitmap CopyRgba(SDL_Surface* rgba) {
  Bitmap out(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  return out;
}
}  // namespace

Bitmap OffscreenCanvas::ReadPixels() const { return surface_ ? CopyRgba(surface_) : Bitmap(); }

bool OffscreenCanvas::SavePng(const std::string& path) const {
  if (!surface_) return false;
  std::string why;
  if (SaveSurfacePng(surface_, path, &why)) return true;
  Log::Error("offscreen: cannot write " + path + ": " + why);
  return false;
}

bool RenderToPng(Scene& scene, const std::string& path, int width, int height, int framesToRun,
                 float dtSeconds) {
  OffscreenCanvas canvas(width, height, scene.canvasSize());
  if (!canvas.ok()) return false;
  Vec2 oldScreen = scene.screenSize;
  // The scene sees the picture's size as its screen only while these frames run. They do advance
  // the scene by dtSeconds each.
  scene.screenSize = {float(width), float(height)};
  // At least one frame is run, so a count of 0 still draws a picture.
  for (int i = 0; i < std::max(framesToRun, 1); ++i) scene.Frame(dtSeconds, &canvas.renderer());
  scene.screenSize = oldScreen;
  return canvas.SavePng(path);
}

// On failure out is left as it was.
bool ReadImageFile(const std::string& path, Bitmap& out) {
  SDL_Surface* loaded = LoadImageSurface(path);
  if (!loaded) return false;
  // Files decode to varying pixel formats, while CopyRgba needs this one.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out = CopyRgba(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace engine
