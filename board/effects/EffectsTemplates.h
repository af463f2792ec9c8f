// The stock templates of the effects: the six-pointer arrow and the booster trail.
#pragma once

#include <deque>

#include "board/effects/TemplateContainer.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace board {

// Distance from a cell's centre to the gap before its neighbour, in layer units (half the
// shipped grid's neighbour spacing of 114.3): the pointers sit on that gap.
constexpr float ARROW_POINTER_REACH = 57;
constexpr float ARROW_POINTER_SIZE = 56;

// An arrow object: ArrowDirectionObj with six inactive pointers, pointer i turned toward
// direction i (down, up, down-right, down-left, up-left, up-right) and moved out by `reach`.
engine::Template ArrowDirectionObjTemplate(float reach = ARROW_POINTER_REACH);

// A glowing dot with its CurveMove and a fading tail.
engine::Template TrailTemplate();

// Sets the arrow and trail templates of the container when they are empty.
void InstallEffectTemplates(TemplateContainer& templates);

// Draws a fading tail of the last positions its object went through (canvas space).
class TrailTail : public engine::Component {
 public:
  engine::TexturePtr picture;
  engine::Color color = engine::Color::White();
  size_t length = 10;
  float size = 40;  // canvas units of the first dot behind the head

  void Draw(engine::DrawContext& ctx) override;
  // Until the tail has caught up with a head that stopped.
  bool Animating() const override {
    return points_.size() >= 2 && points_.front() != points_.back();
  }

 protected:
  void OnEnable() override { points_.clear(); }
  void Update(float dt) override;

 private:
  std::deque<engine::Vec2> points_;
};

}  // namespace board
