#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/log.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/scene.h"

namespace engine {

bool RenderToPng(Scene& scene, const std::string& path, int width, int height, int framesToRun,
                 float dtSeconds) {
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Log::Error("screenshot: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  if (framesToRun < 1) framesToRun = 1;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("screenshot: cannot create a surface: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    Log::Error(std::string("screenshot: cannot create the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  Vec2 oldScreen = scene.screenSize;
  scene.screenSize = {float(width), float(height)};
  {
    SdlRenderer renderer(sdl, scene.canvasSize(), /*presentOnEnd=*/false);
    for (int i = 0; i < framesToRun; ++i) scene.Frame(dtSeconds, &renderer);
  }
  scene.screenSize = oldScreen;
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) Log::Error("screenshot: cannot write " + path + ": " + IMG_GetError());
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return ok;
}

bool ReadImageFile(const std::string& path, Bitmap& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out = Bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace engine
