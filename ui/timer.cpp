/*
 * Runs a delayed task as a routine of its owner, which ties the task's life to that owner.
 */
#include "ui/timer.h"

namespace ScreenObjFrameWork {

namespace {
// The task is taken by value so that it lives in the coroutine through the wait.
engine::Routine Delayed(float delaySeconds, Timer::Task task) {
  co_await engine::WaitSeconds{delaySeconds};
  if (task) task();
}
}  // namespace

engine::RoutineId Timer::Schedule(engine::Component* owner, float delaySeconds, Task task) {
  behaviour = owner;
  if (!owner || owner->IsDestroyed() || !owner->IsActiveAndEnabled()) return 0;
  return owner->StartRoutine(Delayed(delaySeconds, std::move(task)));
}

void Timer::StopSchedule(engine::Component* owner) {
  behaviour = owner;
  if (!owner || owner->IsDestroyed() || !owner->gameObject().activeInHierarchy()) return;
  owner->StopAllRoutines();
}

}  // namespace ScreenObjFrameWork
