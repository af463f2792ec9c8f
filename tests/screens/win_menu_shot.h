// Drawing the menu and the win popup offscreen at 540 x 960 for the render checks. With
// HEXAYA_SCREENSHOT_DIR set, each picture is also written there as name.png.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/pointer.h"
#include "engine/platform/offscreen.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace win_menu_shot {

struct Shot {
  engine::Bitmap pixels;
  engine::CanvasMapping mapping;

  // The colour under a canvas point.
  engine::Color At(engine::Vec2 canvasPoint) const {
    const engine::Vec2 p = mapping.ToPixel(canvasPoint);
    const uint8_t* c = pixels.At(int(p.x), int(p.y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  }
};

// Runs `frames` frames drawing into a 540 x 960 picture and keeps the last one.
inline Shot Render(engine::Scene& scene, const std::string& name, int frames,
                   float dt = 1.0f / 60) {
  Shot shot;
  engine::OffscreenCanvas canvas(540, 960);
  EXPECT_TRUE(canvas.ok());
  if (!canvas.ok()) return shot;
  scene.screenSize = {540, 960};
  for (int i = 0; i < frames; ++i) scene.Frame(dt, &canvas.renderer());
  shot.mapping = canvas.renderer().mapping();
  if (const char* dir = std::getenv("HEXAYA_SCREENSHOT_DIR"))
    canvas.SavePng((std::filesystem::path(dir) / (name + ".png")).string());
  shot.pixels = canvas.ReadPixels();
  return shot;
}

inline bool Near(engine::Color a, engine::Color b, float tolerance = 0.05f) {
  auto close = [&](float x, float y) { return x - y < tolerance && y - x < tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

}  // namespace win_menu_shot
