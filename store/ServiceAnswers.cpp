/*
 * Turns a callback into a scene routine that waits and then runs it once.
 */
#include "store/ServiceAnswers.h"

namespace store {
namespace {

// Parameters are taken by value because the coroutine outlives the call. Zero or negative delays
// wait one frame.
engine::Routine Delayed(float seconds, std::function<void()> task) {
  if (seconds > 0)
    co_await engine::WaitSeconds{seconds};
  else
    co_await engine::NextFrame{};
  task();
}

}  // namespace

void ServiceAnswers::After(float seconds, std::function<void()> task) {
  scene_->routines().Start(this, Delayed(seconds, std::move(task)));
}

}  // namespace store
