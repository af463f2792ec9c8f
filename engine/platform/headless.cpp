/*
 * Steps a scene without a window, drawing to the caller's renderer or to a local null one that
 * takes its mapping from the scene.
 */
#include "engine/platform/run_loop.h"
#include "engine/scene.h"

namespace engine {

uint64_t RunHeadless(Scene& scene, uint64_t frames, float dtSeconds, Renderer* renderer) {
  NullRenderer fallback;
  fallback.map.canvas = scene.canvasSize();
  fallback.map.pixels = scene.screenSize;
  Renderer* target = renderer ? renderer : &fallback;
  uint64_t run = 0;
  // The quit request is checked before each frame, so the result can be 0.
  while (!scene.quitRequested && (frames == 0 || run < frames)) {
    scene.Frame(dtSeconds, target);
    ++run;
  }
  return run;
}

}  // namespace engine
