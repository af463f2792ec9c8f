// A finger on a headless scene, as the screen tests play: an object's centre on the canvas, and a
// tap there, pressed and released a frame apart.
#pragma once

#include <functional>

#include "engine/scene.h"

inline engine::Vec2 Centre(const engine::SceneObject& o) {
  return o.LocalToCanvas().Apply(o.LocalMin() + o.Size() * 0.5f);
}

// `frame` runs one frame the way the test runs them.
inline void TapAt(engine::Scene& scene, engine::Vec2 at, const std::function<void()>& frame) {
  scene.events().QueueDown(at);
  frame();
  scene.events().QueueUp(at);
  frame();
}
