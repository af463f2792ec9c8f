// What the verse display and the hint rows ask of the level controller (GameManager) and of
// the saved state it owns. GameManager implements it and the scene builder hands it to
// WordHintTileManager, so these components never reach for the controller themselves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/routine.h"

namespace engine {
class SceneObject;
}

namespace level {

class IHintHost {
 public:
  virtual ~IHintHost() = default;

  // The saved wordHintTileShowPosition: where in the layer's word list the next hint is tried.
  virtual int32_t GetWordHintTileShowPosition() const = 0;
  // Same name and signature as board::IBoardGameManager's, so one override serves both.
  virtual void SetWordHintTileShowPosition(int32_t position) = 0;
  // Writes the saved state ("notDef" from the hint booster).
  virtual void SaveData(const std::string& from) = 0;
  // Pulse of a hint letter: x and y scale to `scale` in 0.3 s, hold 0.3 s, back to 1 in 0.3 s.
  // The caller starts the routine on one of its components.
  virtual engine::Routine ScaleAnimation(engine::SceneObject* rect, float scale);
};

// The pulse ScaleAnimation runs by default; safe when rect is destroyed meanwhile.
engine::Routine ScalePulse(engine::SceneObject* rect, float scale);

// Timing of the pulse, seconds.
constexpr float SCALE_PULSE_SECONDS = 0.3f;

}  // namespace level
