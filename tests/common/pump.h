// Frames of a scene until work on other threads (an HTTP answer, a download) comes back.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "common/frame.h"
#include "engine/scene.h"

// Runs frames until done() holds; false after a generous limit (a guard against hanging, not a
// time the test expects).
inline bool PumpUntil(engine::Scene& scene, const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    scene.Frame(kFrame);
    std::this_thread::yield();
  }
  return true;
}
