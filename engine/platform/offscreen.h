// Drawing with no window: the SDL software renderer into a surface, whose pixels can be read
// back or written as PNG. Needs no display (SDL_VIDEODRIVER may be "dummy").
#pragma once

#include <memory>
#include <string>

#include "engine/platform/sdl_renderer.h"

struct SDL_Surface;

namespace engine {

class OffscreenCanvas {
 public:
  // A width x height pixel target showing a canvas of canvasSize units. ok() is false
  // (logged) on a bad size or when SDL cannot make the surface.
  OffscreenCanvas(int width, int height, Vec2 canvasSize = {1080, 1920});
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  // Only when ok().
  SdlRenderer& renderer() { return *renderer_; }
  // The last frame drawn, straight-alpha RGBA.
  Bitmap ReadPixels() const;
  // False (logged) when the file cannot be written.
  bool SavePng(const std::string& path) const;

  static constexpr int kMaxSide = 16384;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
