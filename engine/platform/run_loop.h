// The three ways of running a scene: in a window, headless with a fixed frame time, and
// offscreen into a PNG file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/frame_stats.h"
#include "engine/render.h"

namespace engine {

class Scene;

// Where the window is: its windowed position and size in screen pixels, and whether it fills
// the screen.
struct WindowPlacement {
  int x = 0, y = 0;
  int width = 540, height = 960;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

struct WindowOptions {
  std::string title = "hexaya";
  int width = 540;  // pixels; the window starts portrait and can be resized
  int height = 960;
  float maxFrameSeconds = 0.1f;  // a longer frame (a stall, a debugger stop) counts as this
  // Where the last run left the window; centred at width x height when unset or off every
  // display.
  std::optional<WindowPlacement> placement;
  // Told each time the window is moved, resized or put in or out of fullscreen (F11), with
  // its windowed placement.
  std::function<void(const WindowPlacement&)> placementChanged;
  // While the scene is idle the loop presents nothing and waits for an event or its next timer.
  bool idleWait = true;
  // Called once per turn of the loop, before its events and frame (an outside server's poll);
  // while idle the loop then wakes at least every pollSeconds to call it again.
  std::function<void()> poll;
  float pollSeconds = 0.1f;
  // With statsSeconds >= 0 the loop ends that long after the first present and fills *stats.
  double statsSeconds = -1;
  FrameStatsSummary* stats = nullptr;
};

// Opens the window and runs frames until the scene asks to quit, the window is closed or the
// statistics time is over. Returns 0, or 1 when no window could be opened (logged).
int RunWindow(Scene& scene, const WindowOptions& options = {});

// Runs frames of dtSeconds each as fast as it can, until `frames` have run (0: no limit) or
// the scene asks to quit. Draws into renderer, or into a NullRenderer when none is given.
// Returns the number of frames run.
uint64_t RunHeadless(Scene& scene, uint64_t frames, float dtSeconds = 1.0f / 60.0f,
                     Renderer* renderer = nullptr);

// Runs framesToRun frames of dtSeconds, drawing each with the software renderer into a
// width x height surface with no window, then writes the last one to path as PNG.
// False (logged) on bad sizes or when the file cannot be written.
bool RenderToPng(Scene& scene, const std::string& path, int width, int height, int framesToRun,
                 float dtSeconds = 1.0f / 60.0f);

// Reads a PNG (or any image SDL_image knows) into straight-alpha RGBA. False when it cannot.
bool ReadImageFile(const std::string& path, Bitmap& out);

}  // namespace engine
