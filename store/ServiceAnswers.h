// How a purchase service answers later on the main thread: delayed tasks run as routines of the
// scene, keyed by this object and ended with it, so that an answer never reaches a listener
// that is gone.
#pragma once

#include <functional>

#include "engine/scene.h"

namespace store {

class ServiceAnswers {
 public:
  explicit ServiceAnswers(engine::Component& owner) : scene_(&owner.scene()) {}
  ~ServiceAnswers() { scene_->routines().StopAll(this); }
  ServiceAnswers(const ServiceAnswers&) = delete;
  ServiceAnswers& operator=(const ServiceAnswers&) = delete;

  // Runs task after `seconds` of game time (0: in the next frame).
  void After(float seconds, std::function<void()> task);

 private:
  engine::Scene* scene_;
};

}  // namespace store
