// The gold balance as the player sees it: a coin beside the number, on the menu and on the
// game screen's header, and the pulse that says a help needs more gold than is held.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/textbox.h"

namespace screens {

// A coin of `side` units under parent: rim, face and shine; it takes no touches.
engine::SceneObject* AddCoinIcon(engine::SceneObject* parent, const std::string& name, float side,
                                 engine::Vec2 position);

class GoldBalance : public engine::Component {
 public:
  static constexpr float kPulseScale = 1.3f;
  static constexpr float kPulseStepSeconds = 0.12f;
  static constexpr int kPulseBeats = 2;

  engine::Ref<engine::TextBox> goldText;
  engine::Ref<engine::SceneObject> pulseTarget;  // scaled by the pulse; this object when unset
  engine::Color textColor = engine::Color::White();
  engine::Color warnColor = engine::Color::Hex(0xff8a7a);

  void ShowGold(int32_t gold);
  // Two quick beats of the balance, its number tinted meanwhile.
  void Pulse();
  int pulsesStarted() const { return pulses_; }
  bool pulsing() const { return routine_ != 0; }

 protected:
  void OnDisable() override;

 private:
  engine::Routine Beat();
  engine::SceneObject* Target();
  engine::RoutineId routine_ = 0;
  int pulses_ = 0;
};

// A rounded pill under parent with a coin at its right end and the balance beside it.
GoldBalance* BuildGoldPill(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                           engine::Vec2 position, unsigned pillColour, float fontSize);

}  // namespace screens
