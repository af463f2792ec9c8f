/*
 * Shows the player's gold beside a coin and can draw attention to it with a short beat in a
 * warning colour. Pulse starts the Beat routine, which enlarges the target and tints the text,
 * then puts both back; OnDisable does the same when the beat is cut short. routine_ links them: it
 * holds the running beat, or 0 when there is none.
 */
#include "screens/GoldBalance.h"

#include "engine/widgets.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

namespace {

constexpr unsigned kCoinRim = 0xb87a0a;
constexpr unsigned kCoinFace = 0xffc93c;
constexpr unsigned kCoinShine = 0xfff1b8;

void SetScale(engine::SceneObject* o, float s) {
  if (o) o->rect.localScale = {s, s};
}

}  // namespace

engine::SceneObject* AddCoinIcon(engine::SceneObject* parent, const std::string& name, float side,
                                 engine::Vec2 position) {
  // All parts scale with side: at 220 the face is 167.2 wide and the shine 48.4, moved 33 up and
  // to the left.
  engine::SceneObject* coin = look::AddObject(parent, name, {side, side}, position);
  look::AddShape(coin, kCoinRim, engine::Image::Shape::Circle, 0, false);
  look::AddShape(look::AddObject(coin, "face", {side * 0.76f, side * 0.76f}, {0, 0}), kCoinFace,
                 engine::Image::Shape::Circle, 0, false);
  look::AddShape(
      look::AddObject(coin, "shine", {side * 0.22f, side * 0.22f}, {-side * 0.15f, side * 0.15f}),
      kCoinShine, engine::Image::Shape::Circle, 0, false);
  return coin;
}

void GoldBalance::ShowGold(int32_t gold) {
  if (engine::TextBox* t = goldText.get()) t->text = std::to_string(gold);
}

engine::SceneObject* GoldBalance::Target() {
  if (engine::SceneObject* o = pulseTarget.get()) return o;
  return &gameObject();
}

void GoldBalance::Pulse() {
  // Counted even when the object is inactive and no beat can run.
  ++pulses_;
  if (!IsActiveAndEnabled()) return;
  // Two beats at once would fight over scale and colour, so the older one is stopped and the new
  // one starts from the beginning.
  if (routine_) StopRoutine(routine_);
  routine_ = StartRoutine(Beat());
}

engine::Routine GoldBalance::Beat() {
  if (engine::TextBox* t = goldText.get()) t->color = warnColor;
  for (int i = 0; i < kPulseBeats; ++i) {
    SetScale(Target(), kPulseScale);
    co_await engine::WaitSeconds{kPulseStepSeconds};
    SetScale(Target(), 1);
    co_await engine::WaitSeconds{kPulseStepSeconds};
  }
  if (engine::TextBox* t = goldText.get()) t->color = textColor;
  // Marks the beat as over, so the next Pulse does not try to stop a finished routine.
  routine_ = 0;
}

void GoldBalance::OnDisable() {
  // A pulse cut short by leaving the screen leaves no enlarged or tinted balance behind.
  routine_ = 0;
  SetScale(Target(), 1);
  if (engine::TextBox* t = goldText.get()) t->color = textColor;
}

GoldBalance* BuildGoldPill(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                           engine::Vec2 position, unsigned pillColour, float fontSize) {
  engine::SceneObject* pill = look::AddObject(parent, name, size, position);
  look::AddShape(pill, pillColour, engine::Image::Shape::RoundedRectangle, size.y / 2, false);
  // For a 300 x 100 pill the coin is 66 wide at x 96, covering 63 to 129, and the text covers -141
  // to 49, clear of it.
  const float coin = size.y * 0.66f;
  AddCoinIcon(pill, "coin", coin, {size.x / 2 - size.y / 2 - 4, 0});
  auto* balance = pill->AddComponent<GoldBalance>();
  engine::TextBox* text = look::AddLabel(pill, "gold", {size.x - size.y - 10, size.y},
                                         {-size.y / 2 + 4, 0}, fontSize, look::kCard);
  text->direction = engine::TextDirection::Ltr;
  balance->goldText = text;
  // Taken from the label so that the colour restored after a beat is the one it was built with.
  balance->textColor = text->color;
  balance->ShowGold(0);
  return balance;
}

}  // namespace screens
