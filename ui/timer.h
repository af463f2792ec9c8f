// One-shot delayed tasks run on behalf of a component, on top of its routines: a task dies
// with its owner's activity (deactivating or destroying the owner cancels it).
#pragma once

#include <functional>

#include "engine/scene.h"

namespace ScreenObjFrameWork {

class Timer {
 public:
  using Task = std::function<void()>;

  // The component most recently passed to Schedule or StopSchedule.
  static inline engine::Ref<engine::Component> behaviour;

  // Runs task once, delaySeconds of game time from now, unless the owner stops first. An owner
  // that is inactive (or null) drops the task silently. Returns the routine id, 0 when dropped.
  static engine::RoutineId Schedule(engine::Component* owner, float delaySeconds, Task task);
  // Stops every routine of the owner: its scheduled tasks and any other routine it runs.
  static void StopSchedule(engine::Component* owner);
};

}  // namespace ScreenObjFrameWork
