// Runs routines for owners that are not scene components (list handlers, plain classes), on a
// hidden object named "routine" made on first use under the scene's root.
#pragma once

#include "engine/scene.h"

namespace ScreenObjFrameWork {

class RoutineStarter : public engine::Component {
 public:
  // The scene's starter, made when missing.
  static RoutineStarter* Get(engine::Scene& scene);
  // Starts the routine on the starter; it ends with the scene or by StopRoutine.
  static engine::RoutineId Run(engine::Scene& scene, engine::Routine routine);
};

}  // namespace ScreenObjFrameWork
