/*
 * Loads SDL_image at run time on first use and calls it through two function pointers. Both public
 * functions go through Api(), which holds the pointers and the reason when something is missing.
 */
#include "engine/platform/image_files.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {
namespace {

struct ImageApi {
  decltype(&::IMG_SavePNG) savePng = nullptr;
  decltype(&::IMG_Load) load = nullptr;
  std::string error;
};

// Opened once and kept to the end of the process.
const ImageApi& Api() {
  // A function-local static is initialised once, even with several threads calling. A failed load
  // is kept as well and not tried again.
  static const ImageApi api = [] {
    ImageApi a;
    void* lib = SDL_LoadObject("libSDL2_image-2.0.so.0");
    if (!lib) {
      a.error = std::string("SDL_image cannot be loaded: ") + SDL_GetError();
      return a;
    }
    a.savePng = reinterpret_cast<decltype(a.savePng)>(SDL_LoadFunction(lib, "IMG_SavePNG"));
    a.load = reinterpret_cast<decltype(a.load)>(SDL_LoadFunction(lib, "IMG_Load"));
    // Each caller tests only the pointer it needs, so reading still works when just the save
    // function is absent.
    if (!a.savePng || !a.load) a.error = "SDL_image lacks IMG_SavePNG or IMG_Load";
    return a;
  }();
  return api;
}

}  // namespace

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  const ImageApi& api = Api();
  if (!api.savePng) {
    if (error) *error = api.error;
    return false;
  }
  if (api.savePng(surface, path.c_str()) == 0) return true;
  // SDL_image reports through SDL's error string.
  if (error) *error = SDL_GetError();
  return false;
}

// The caller owns the surface and must free it with SDL_FreeSurface.
SDL_Surface* LoadImageSurface(const std::string& path) {
  const ImageApi& api = Api();
  return api.load ? api.load(path.c_str()) : nullptr;
}

}  // namespace engine
