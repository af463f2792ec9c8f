/*
 * Moves one property of a scene object, such as its position, size, colour or opacity, from a
 * start to an end value over time. The static creators go through Obtain, which takes over the
 * element's live animation of that type or adds one; the caller then sets options and calls Play,
 * as nothing runs before that. Play finds the target, reads the start value if asked and begins at
 * once or after a delay. Update then writes the eased value each frame until EndRun starts another
 * run or finishes, by default destroying the component. Components marked isDestroyed are passed
 * over by every lookup here.
 */
#include "ui/ui_animation.h"

#include <algorithm>

#include "engine/log.h"

namespace ScreenObjFrameWork {

using engine::SceneObject;

// ---------------------------------------------------------------------------- AnimationCurve

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  // Evaluate searches the keys in order and needs them in ascending time.
  std::sort(keys.begin(), keys.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Cubic Hermite interpolation between the two keys around t. Before the first and after the last
// key the end values hold; a curve without keys returns t itself, which acts as linear easing.
float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key, so the search finds a key
  // on each side.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float s = (t - a.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by span to fit s, which runs from 0
  // to 1.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // With the line's own slope as both tangents, the cubic becomes a straight line. Equal times
  // would divide by zero and get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Flat tangents make it start and stop gently: from 0 to 1, a quarter of the time gives about
// 0.156.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

// ------------------------------------------------------------------------------- UIAnimation

const char* ToString(UIAnimation::Type type) {
  switch (type) {
    case UIAnimation::Type::PositionX:
      return "PositionX";
    case UIAnimation::Type::PositionY:
      return "PositionY";
    case UIAnimation::Type::ScaleX:
      return "ScaleX";
    case UIAnimation::Type::ScaleY:
      return "ScaleY";
    case UIAnimation::Type::RotationZ:
      return "RotationZ";
    case UIAnimation::Type::Width:
      return "Width";
    case UIAnimation::Type::Height:
      return "Height";
    case UIAnimation::Type::Color:
      return "Color";
    case UIAnimation::Type::Alpha:
      return "Alpha";
  }
  return "?";
}

// Maps progress p, from 0 to 1, to the share of the way covered. At p = 0.5 EaseIn gives 0.125 and
// EaseOut 0.875.
float UIAnimation::Ease(Style style, const AnimationCurve& curve, float p) {
  switch (style) {
    case Style::Linear:
      return p;
    case Style::EaseIn:
      return p * p * p;
    case Style::EaseOut: {
      float q = 1 - p;
      return 1 - q * q * q;
    }
    case Style::Custom:
      return curve.Evaluate(p);
  }
  return p;
}

namespace {
// Time past the end counts as 1, so a late last frame still lands on the end value. A duration of
// 0 is complete from the start, which also avoids the division.
float Progress(float t, float duration) {
  if (duration <= 0) return 1;
  return std::min(t, duration) / duration;
}
}  // namespace

float UIAnimation::ValueAt(float t) const {
  float e = Ease(style, animationCurve, Progress(t, duration));
  return fromValue + (toValue - fromValue) * e;  // not clamped: a custom curve may overshoot
}

engine::Color UIAnimation::ColorAt(float t) const {
  return engine::LerpColor(fromColor, toColor, Ease(style, animationCurve, Progress(t, duration)));
}

// Finds what Color and Alpha write to; the other types write to the object's rect and need
// nothing. False means that there is no graphic to colour, and Play gives up.
bool UIAnimation::Prepare() {
  SceneObject& o = gameObject();
  if (type == Type::Color) {
    if (!graphic_) graphic_ = o.GetComponent<engine::Graphic>();
    if (!graphic_) {
      engine::Log::Error(std::string("UIAnimation: no graphic for a ") + ToString(type) +
                         " animation on '" + o.name() + "'");
      return false;
    }
  } else if (type == Type::Alpha) {
    if (!fade_) fade_ = o.GetComponent<engine::FadeGroup>();
    if (!fade_) {
      // A group made only for the fade must not swallow touches meant for what lies below.
      auto* f = o.AddComponent<engine::FadeGroup>();
      f->blocksRaycasts = false;
      fade_ = f;
      // Marks the group as this animation's own, to be removed along with it.
      addedFade_ = true;
    }
  }
  return true;
}

// Takes the present value as the start. Prepare must have run, since colour and opacity are read
// through graphic_ and fade_.
void UIAnimation::ReadCurrent() {
  const engine::Rect& r = gameObject().rect;
  switch (type) {
    case Type::PositionX:
      fromValue = r.anchoredPosition.x;
      break;
    case Type::PositionY:
      fromValue = r.anchoredPosition.y;
      break;
    case Type::ScaleX:
      fromValue = r.localScale.x;
      break;
    case Type::ScaleY:
      fromValue = r.localScale.y;
      break;
    case Type::RotationZ:
      fromValue = r.rotationZ;
      break;
    case Type::Width:
      fromValue = r.sizeDelta.x;
      break;
    case Type::Height:
      fromValue = r.sizeDelta.y;
      break;
    case Type::Color:
      if (auto* g = graphic_.get()) fromColor = g->color;
      break;
    case Type::Alpha:
      if (auto* f = fade_.get()) fromValue = f->alpha;
      break;
  }
}

// The graphic or fade group may be gone in the middle of a run; then nothing is written and the
// run goes on to its end.
void UIAnimation::Apply(float t) {
  engine::Rect& r = gameObject().rect;
  if (type == Type::Color) {
    if (auto* g = graphic_.get()) g->color = ColorAt(t);
    return;
  }
  float v = ValueAt(t);
  switch (type) {
    case Type::PositionX:
      r.anchoredPosition.x = v;
      break;
    case Type::PositionY:
      r.anchoredPosition.y = v;
      break;
    case Type::ScaleX:
      r.localScale.x = v;
      break;
    case Type::ScaleY:
      r.localScale.y = v;
      break;
    case Type::RotationZ:
      r.rotationZ = v;
      break;
    case Type::Width:
      r.sizeDelta.x = v;
      break;
    case Type::Height:
      r.sizeDelta.y = v;
      break;
    case Type::Alpha:
      if (auto* f = fade_.get()) f->alpha = v;
      break;
    case Type::Color:
      break;
  }
}

void UIAnimation::Play() {
  if (isDestroyed) return;
  if (!Prepare()) return;
  if (useCurrentFrom) ReadCurrent();
  // Shows the start value now, even during a delay; otherwise the object keeps its old look until
  // the first Update of the run.
  if (startOnFirstFrame) Apply(0);
  // A second Play during the delay replaces the pending start, so the run begins only once.
  if (delayRoutine_) StopRoutine(delayRoutine_);
  delayRoutine_ = 0;
  if (startDelay > 0) {
    isPlaying = false;
    delayRoutine_ = StartRoutine(DelayedStart(startDelay));
  } else {
    Begin();
  }
}

engine::Routine UIAnimation::DelayedStart(float seconds) {
  co_await engine::WaitSeconds{seconds};
  // This routine is about to end, so its id is cleared before a later Play or Stop could try to
  // stop it.
  delayRoutine_ = 0;
  Begin();
}

void UIAnimation::Begin() {
  isPlaying = true;
  elapsedTime = 0;
}

// Leaves the property where it is, without calling OnAnimationFinished or destroying the
// component. A later Play starts from the beginning, not from this point.
void UIAnimation::Stop() {
  isPlaying = false;
  if (delayRoutine_) StopRoutine(delayRoutine_);
  delayRoutine_ = 0;
}

void UIAnimation::Start() {
  if (playOnStart) Play();
}

void UIAnimation::Update(float dt) {
  if (!isPlaying) return;
  elapsedTime += dt;
  // The value is written before the end check, so the end value is in place when EndRun runs: with
  // duration 0.3, an elapsed time of 0.306 gives progress 1.
  Apply(elapsedTime);
  if (elapsedTime >= duration) EndRun();
}

// Repeat and Reverse go through Play again, so startDelay applies before each run, and they return
// before the finish callback and the destruction.
void UIAnimation::EndRun() {
  isPlaying = false;
  switch (loopType) {
    case LoopType::Repeat:
      Play();
      return;
    case LoopType::Reverse:
      // Play would otherwise read the current value over the swapped start. A run from 0 to 100 is
      // followed by one from 100 to 0, then by one from 0 to 100 again.
      useCurrentFrom = false;
      std::swap(fromValue, toValue);
      std::swap(fromColor, toColor);
      Play();
      return;
    case LoopType::None:
      break;
  }
  SceneObject* element = &gameObject();
  auto finished = OnAnimationFinished;  // the callback may start a new run on this component
  if (destroyOnFinish) {
    // Set before the callback runs, so that a creator called there adds a new component instead of
    // taking over this one.
    isDestroyed = true;
    Destroy();
    if (addedFade_)
      if (auto* f = fade_.get()) f->Destroy();
  }
  if (finished) finished(element);
}

// Taking over a live animation of the same type keeps two from writing the same property in one
// frame. The old run stops where it is and its finish callback is dropped uncalled. Options are
// set back to a single linear run, but animationCurve is left as it was. Returns null for a
// missing or destroyed element, which the creators pass on.
UIAnimation* UIAnimation::Obtain(SceneObject* element, Type type, float duration, bool useCurrent) {
  if (!element || element->IsDestroyed()) {
    engine::Log::Error(std::string("UIAnimation: no element for a ") + ToString(type) +
                       " animation");
    return nullptr;
  }
  UIAnimation* anim = nullptr;
  for (auto* a : element->GetComponents<UIAnimation>())
    if (a->type == type && !a->isDestroyed) {
      anim = a;
      break;
    }
  if (anim) {
    anim->Stop();
  } else {
    anim = element->AddComponent<UIAnimation>();
    anim->type = type;
  }
  anim->duration = duration;
  anim->useCurrentFrom = useCurrent;
  anim->destroyOnFinish = true;
  anim->loopType = LoopType::None;
  anim->style = Style::Linear;
  anim->startDelay = 0;
  anim->startOnFirstFrame = false;
  anim->OnAnimationFinished = nullptr;
  return anim;
}

UIAnimation* UIAnimation::MakeFloat(SceneObject* element, Type type, float from, float to,
                                    float duration, bool useCurrent) {
  UIAnimation* a = Obtain(element, type, duration, useCurrent);
  if (!a) return nullptr;
  // When the current value is wanted, from is ignored and Play reads the start, so changes made
  // between creation and Play count.
  if (!useCurrent) a->fromValue = from;
  a->toValue = to;
  return a;
}

// Each use defines two creators: one with both ends given, one that starts from the current value.
// NAME must also be an enumerator of Type.
#define HEXAYA_FLOAT_CREATORS(NAME)                                               \
  UIAnimation* UIAnimation::NAME(SceneObject* r, float from, float to, float d) { \
    return MakeFloat(r, Type::NAME, from, to, d, false);                          \
  }                                                                               \
  UIAnimation* UIAnimation::NAME(SceneObject* r, float to, float d) {             \
    return MakeFloat(r, Type::NAME, 0, to, d, true);                              \
  }
HEXAYA_FLOAT_CREATORS(PositionX)
HEXAYA_FLOAT_CREATORS(PositionY)
HEXAYA_FLOAT_CREATORS(ScaleX)
HEXAYA_FLOAT_CREATORS(ScaleY)
HEXAYA_FLOAT_CREATORS(RotationZ)
HEXAYA_FLOAT_CREATORS(Width)
HEXAYA_FLOAT_CREATORS(Height)
HEXAYA_FLOAT_CREATORS(Alpha)
#undef HEXAYA_FLOAT_CREATORS

UIAnimation* UIAnimation::Color(engine::Graphic* graphic, engine::Color from, engine::Color to,
                                float duration) {
  // A null graphic becomes a null element, so Obtain logs the error and returns null.
  UIAnimation* a = Obtain(graphic ? &graphic->gameObject() : nullptr, Type::Color, duration, false);
  if (!a) return nullptr;
  // Keeps the caller's graphic, so that Prepare does not look one up on the object.
  a->graphic_ = graphic;
  a->fromColor = from;
  a->toColor = to;
  return a;
}

UIAnimation* UIAnimation::Color(engine::Graphic* graphic, engine::Color to, float duration) {
  UIAnimation* a = Obtain(graphic ? &graphic->gameObject() : nullptr, Type::Color, duration, true);
  if (!a) return nullptr;
  a->graphic_ = graphic;
  a->toColor = to;
  return a;
}

void UIAnimation::PlayAllById(SceneObject* element, const std::string& id) {
  for (auto* a : GetAnimationsById(element, id)) a->Play();
}

void UIAnimation::StopAllById(SceneObject* element, const std::string& id) {
  for (auto* a : GetAnimationsById(element, id)) a->Stop();
}

UIAnimation* UIAnimation::GetAnimation(SceneObject* element, Type type) {
  if (!element) return nullptr;
  for (auto* a : element->GetComponents<UIAnimation>())
    if (a->type == type && !a->isDestroyed) return a;
  return nullptr;
}

// A null element gives an empty list, so PlayAllById and StopAllById then do nothing.
std::vector<UIAnimation*> UIAnimation::GetAnimationsById(SceneObject* element,
                                                         const std::string& id) {
  std::vector<UIAnimation*> out;
  if (!element) return out;
  for (auto* a : element->GetComponents<UIAnimation>())
    if (a->id == id && !a->isDestroyed) out.push_back(a);
  return out;
}

// Ends every animation where it stands, with no finish callbacks. The mark also makes Play do
// nothing on a pointer someone still holds.
void UIAnimation::DestroyAllAnimations(SceneObject* element) {
  if (!element) return;
  for (auto* a : element->GetComponents<UIAnimation>()) {
    if (a->isDestroyed) continue;
    a->Stop();
    a->isDestroyed = true;
    a->Destroy();
    if (a->addedFade_)
      if (auto* f = a->fade_.get()) f->Destroy();
  }
}

// ---------------------------------------------------------------------------------- helpers

void UIHelper::SetOpacity(engine::Graphic* graphic, float alpha) {
  if (graphic) graphic->color.a = alpha;
}

// A hidden object can be shown again and then gets its full time. When the object is to be
// destroyed, the time already counted is kept.
void DestroyByTime::OnEnable() {
  if (hideObject) elapsed_ = 0;
}

void DestroyByTime::Update(float dt) {
  elapsed_ += dt;
  if (elapsed_ < destroyTime) return;
  if (hideObject) {
    gameObject().SetActive(false);
  } else if (!gameObject().IsDestroyed()) {
    gameObject().Destroy();
  }
}

}  // namespace ScreenObjFrameWork
