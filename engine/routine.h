// Routines: C++20 coroutines that wait for game time, the next frame or the end of a frame.
//
//   Routine Blink(Image* img) { for (;;) { img->SetAlpha(0); co_await WaitSeconds{0.5f}; ... } }
//   component->StartRoutine(Blink(img));
//
// A routine is started on a component and runs at once up to its first wait. It is stopped
// when the component is disabled or destroyed, or by StopRoutine / StopAllRoutines; its frame is
// destroyed then, so its locals are released and it never runs again. Resumptions happen only
// at two fixed points of the frame (RoutineRunner::TickTime and TickEndOfFrame), never from
// inside a callback. A routine may co_await another Routine, which runs to its end first.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Routine {
 public:
  enum class Wait { None, Seconds, NextFrame, EndOfFrame, Until, Child };
  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0;
    double resumeAt = 0;
    uint64_t stampFrame = 0;
    bool stamped = false;
    std::function<bool()> until;
    std::coroutine_handle<promise_type> child;
    std::coroutine_handle<promise_type> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto waiting = h.promise().parent;
        if (waiting) {
          waiting.promise().child = {};
          waiting.promise().wait = Wait::None;
          return waiting;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) {
    parent.promise().wait = Wait::Child;
    parent.promise().child = h_;
    h_.promise().parent = parent;
    return h_;
  }
  void await_resume() {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// co_await WaitSeconds{0.3f}: resumes on the first frame whose game time reaches the wait.
struct WaitSeconds {
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().stamped = false;
    h.promise().seconds = seconds;
  }
  void await_resume() const {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::Wait::NextFrame;
    h.promise().stamped = false;
  }
  void await_resume() const {}
};

// co_await EndOfFrame{}: resumes after this frame's drawing.
struct EndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::Wait::EndOfFrame;
    h.promise().stamped = false;
  }
  void await_resume() const {}
};

// co_await WaitUntil{pred}: resumes on the first frame where pred() holds.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::Wait::Until;
    h.promise().stamped = false;
    h.promise().until = pred;
  }
  void await_resume() const {}
};

using RoutineId = uint64_t;

// Owns the running routines of one scene and resumes them at the frame's fixed points.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the routine up to its first wait; returns 0 when it ended at once.
  RoutineId Start(const void* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const void* owner);
  bool IsRunning(RoutineId id) const;
  size_t CountFor(const void* owner) const;
  size_t Count() const;
  // Ends every routine (scene teardown).
  void Clear() {
    auto dying = std::move(entries_);
    entries_.clear();
  }

  // Sets the clock of the frame about to run.
  void BeginFrame(double time, uint64_t frame) {
    time_ = time;
    frame_ = frame;
    inEndOfFrame_ = false;
    resumedThisFrame_ = 0;
  }
  void TickTime();
  void TickEndOfFrame();

  // What the running routines need of the frames to come: whether one must run in the next
  // frame (a frame or end-of-frame wait, or a condition polled each frame), and the earliest
  // game time a timed wait ends (infinity when none waits on time).
  struct Waits {
    bool nextFrame = false;
    double nextTimeDue = 0;
  };
  Waits Pending() const;
  // Routines resumed since the frame began (started ones included).
  uint64_t ResumedThisFrame() const { return resumedThisFrame_; }

 private:
  struct Entry {
    RoutineId id;
    const void* owner;
    Routine routine;
    bool running = false;
    bool cancelled = false;
  };
  void Tick(bool endOfFrame);
  void Resume(Entry& e);
  void Stamp(Entry& e);
  void Sweep();
  bool Ready(Entry& e, bool endOfFrame) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId nextId_ = 1;
  double time_ = 0;
  uint64_t frame_ = 0;
  bool inEndOfFrame_ = false;
  int depth_ = 0;
  uint64_t resumedThisFrame_ = 0;
};

}  // namespace engine
