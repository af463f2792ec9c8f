/*
 * Drives coroutines through the frames of a scene. Start and Tick call Resume, which runs the
 * innermost awaited routine up to its next wait; Stamp then notes the frame and time that wait
 * counts from, and Ready compares those marks with the clock set by BeginFrame. A frame needs
 * BeginFrame, TickTime and TickEndOfFrame in that order. Stopping only marks an entry; Sweep frees
 * marked and finished ones, and depth_ puts that off while a routine is executing.
 */
#include "engine/routine.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"

namespace engine {

// After this the coroutine goes on to its final suspend point, so the runner sees it as ended and
// a routine awaiting it continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

namespace {
Routine::Handle Leaf(Routine::Handle h) {
  while (h && h.promise().child) h = h.promise().child;
  return h;
}
}  // namespace

RoutineRunner::~RoutineRunner() { entries_.clear(); }

RoutineId RoutineRunner::Start(const void* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  // Held by pointer, so ref stays valid when the routine starts others and entries_ grows. Ids
  // begin at 1, which leaves 0 to mean no routine.
  auto e = std::make_unique<Entry>(Entry{nextId_++, owner, std::move(routine)});
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  Resume(ref);
  RoutineId id = ref.id;
  bool ended = ref.routine.Done() || ref.cancelled;
  if (depth_ == 0) Sweep();
  return ended ? 0 : id;
}

void RoutineRunner::Resume(Entry& e) {
  Routine::Handle leaf = Leaf(e.routine.handle());
  if (!leaf || leaf.done()) return;
  leaf.promise().wait = Routine::Wait::None;
  leaf.promise().stamped = false;
  e.running = true;
  ++resumedThisFrame_;
  ++depth_;
  leaf.resume();
  --depth_;
  e.running = false;
  // The innermost routine may be another one by now: a child that ended has handed control back to
  // its parent, or a new child was awaited. Stamp therefore looks it up again.
  if (!e.routine.Done()) Stamp(e);
}

void RoutineRunner::Stamp(Entry& e) {
  Routine::Handle leaf = Leaf(e.routine.handle());
  if (!leaf || leaf.done()) return;
  auto& p = leaf.promise();
  if (p.stamped) return;
  p.stamped = true;
  p.stampFrame = frame_;
  if (p.wait == Routine::Wait::Seconds) p.resumeAt = time_ + p.seconds;
  // This frame's end is already being served. A wait made here in frame 10 gets stampFrame 11, so
  // it resumes at the end of frame 11.
  if (p.wait == Routine::Wait::EndOfFrame && inEndOfFrame_) p.stampFrame = frame_ + 1;
}

bool RoutineRunner::Ready(Entry& e, bool endOfFrame) const {
  if (e.cancelled || e.running || e.routine.Done()) return false;
  Routine::Handle leaf = Leaf(e.routine.handle());
  auto& p = leaf.promise();
  switch (p.wait) {
    case Routine::Wait::EndOfFrame:
      return endOfFrame && frame_ >= p.stampFrame;
    case Routine::Wait::Seconds:
      // WaitSeconds{0.5f} stamped at time 2.0 has resumeAt 2.5 and resumes in the first later
      // frame whose time reaches that; 1e-9 absorbs rounding. Even a wait of zero seconds lasts
      // until the next frame.
      return !endOfFrame && frame_ > p.stampFrame && time_ + 1e-9 >= p.resumeAt;
    case Routine::Wait::NextFrame:
      return !endOfFrame && frame_ > p.stampFrame;
    case Routine::Wait::Until:
      return !endOfFrame && frame_ > p.stampFrame && p.until && p.until();
    default:
      return false;
  }
}

// Resumes, in start order, every routine whose wait is over at this point of the frame. A
// routine started or stopped meanwhile is looked up afresh, so the list may change under it.
void RoutineRunner::Tick(bool endOfFrame) {
  std::vector<RoutineId> ids;
  ids.reserve(entries_.size());
  for (auto& e : entries_) ids.push_back(e->id);
  for (RoutineId id : ids) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
    if (it == entries_.end()) continue;
    Entry& e = **it;
    if (Ready(e, endOfFrame)) Resume(e);
  }
  Sweep();
}

void RoutineRunner::TickTime() { Tick(false); }

void RoutineRunner::TickEndOfFrame() {
  // Stays set until the next BeginFrame, so an EndOfFrame wait stamped after this tick also counts
  // for the following frame.
  inEndOfFrame_ = true;
  Tick(true);
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id) e->cancelled = true;
  if (depth_ == 0) Sweep();
}

void RoutineRunner::StopAll(const void* owner) {
  for (auto& e : entries_)
    if (e->owner == owner) e->cancelled = true;
  if (depth_ == 0) Sweep();
}

// A cancelled routine counts as stopped at once, even if it is still executing up to its next
// wait.
bool RoutineRunner::IsRunning(RoutineId id) const {
  for (auto& e : entries_)
    if (e->id == id) return !e->cancelled && !e->routine.Done();
  return false;
}

size_t RoutineRunner::CountFor(const void* owner) const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e->owner == owner && !e->cancelled && !e->routine.Done()) ++n;
  return n;
}

size_t RoutineRunner::Count() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (!e->cancelled && !e->routine.Done()) ++n;
  return n;
}

RoutineRunner::Waits RoutineRunner::Pending() const {
  Waits w;
  w.nextTimeDue = std::numeric_limits<double>::infinity();
  for (auto& e : entries_) {
    if (e->cancelled || e->routine.Done()) continue;
    Routine::Handle leaf = Leaf(e->routine.handle());
    const auto& p = leaf.promise();
    if (p.wait == Routine::Wait::Seconds)
      w.nextTimeDue = std::min(w.nextTimeDue, p.stamped ? p.resumeAt : time_ + p.seconds);
    else
      w.nextFrame = true;  // next frame, end of frame, a polled condition, or not yet waiting
  }
  return w;
}

// Frees finished and cancelled routines, except one that is executing right now: it is freed
// by the sweep that follows its return.
void RoutineRunner::Sweep() {
  std::vector<std::unique_ptr<Entry>> dead;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = **it;
    if (!e.running && (e.cancelled || e.routine.Done())) {
      dead.push_back(std::move(*it));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Destroying a frame may run destructors that stop other routines; entries_ is consistent.
  dead.clear();
}

}  // namespace engine
