/*
 * Converts mouse and touch positions to canvas units and queues them as pointer events on the
 * scene. SetWindowSize must run before positions arrive, and again when the window or canvas size
 * changes, since each conversion uses the stored mapping. The mouse keeps one fixed pointer id,
 * while fingers hold theirs from down to up.
 */
#include "engine/platform/input.h"

#include <algorithm>

#include "engine/scene.h"

namespace engine {

void InputTranslator::SetWindowSize(Vec2 pixels) {
  map_.canvas = scene_.canvasSize();
  // A side below one pixel is stored as 1, so no zero size enters the mapping.
  map_.pixels = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

void InputTranslator::MouseDown(Vec2 pixel) {
  mouseCanvas_ = map_.ToCanvas(pixel);
  // A second press without a release queues nothing, though the position used by the wheel is
  // already updated.
  if (mouseDown_) return;
  mouseDown_ = true;
  scene_.events().QueueDown(mouseCanvas_, kMousePointer);
}

void InputTranslator::MouseMove(Vec2 pixel) {
  mouseCanvas_ = map_.ToCanvas(pixel);
  if (mouseDown_) scene_.events().QueueMove(mouseCanvas_, kMousePointer);
}

void InputTranslator::MouseUp(Vec2 pixel) {
  mouseCanvas_ = map_.ToCanvas(pixel);
  if (!mouseDown_) return;
  mouseDown_ = false;
  scene_.events().QueueUp(mouseCanvas_, kMousePointer);
}

void InputTranslator::MouseWheel(float steps) {
  if (steps != 0) scene_.events().QueueWheel(mouseCanvas_, steps);
}

int InputTranslator::FingerPointer(int64_t fingerId) const {
  for (const Finger& f : fingers_)
    if (f.id == fingerId) return f.pointer;
  return -1;
}

void InputTranslator::FingerDown(int64_t fingerId, Vec2 fraction) {
  if (FingerPointer(fingerId) >= 0) return;
  // Takes the lowest free id: with fingers on 1 and 3, the next gets 2.
  int pointer = kMousePointer + 1;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const Finger& f) { return f.pointer == pointer; }))
    ++pointer;
  fingers_.push_back({fingerId, pointer});
  scene_.events().QueueDown(map_.ToCanvas(FromFraction(fraction)), pointer);
}

void InputTranslator::FingerMove(int64_t fingerId, Vec2 fraction) {
  int pointer = FingerPointer(fingerId);
  if (pointer >= 0) scene_.events().QueueMove(map_.ToCanvas(FromFraction(fraction)), pointer);
}

void InputTranslator::FingerUp(int64_t fingerId, Vec2 fraction) {
  int pointer = FingerPointer(fingerId);
  if (pointer < 0) return;
  // The id is free again from here on; the copy in pointer still names it for the final event.
  std::erase_if(fingers_, [&](const Finger& f) { return f.id == fingerId; });
  scene_.events().QueueUp(map_.ToCanvas(FromFraction(fraction)), pointer);
}

}  // namespace engine
