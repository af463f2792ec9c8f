// Value animations of interface elements (position, scale, rotation, size, colour, opacity),
// their easing curves, and two small helpers: graphic opacity and timed removal.
//
//   auto* a = UIAnimation::PositionX(panel, -540, 0, 0.3f);
//   a->style = UIAnimation::Style::EaseOut;
//   a->OnAnimationFinished = [](engine::SceneObject*) { ... };
//   a->Play();
//
// A creation function reuses the live animation of the same type on the element (the old run
// stops where it is) and starts a clean run: no delay, no loop, linear, no finish callback,
// removed when it ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/widgets.h"

namespace ScreenObjFrameWork {

// An easing curve: keyframes with tangents, evaluated by cubic Hermite interpolation.
// Outside its keys it holds the first or last value; a curve without keys is the identity.
class AnimationCurve {
 public:
  struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
  };
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);
  float Evaluate(float t) const;

  static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
  static AnimationCurve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
  static AnimationCurve Constant(float t0, float t1, float value);
};

// With less motion asked for (Scene::reducedMotion), what moves on its way (screens, cards,
// letters) fades in this long instead.
inline constexpr float kReducedMotionFadeSeconds = 0.15f;

class UIAnimation : public engine::Component {
 public:
  enum class Type { PositionX, PositionY, ScaleX, ScaleY, RotationZ, Width, Height, Color, Alpha };
  enum class LoopType { None = 0, Repeat = 1, Reverse = 2 };
  enum class Style { Linear = 0, EaseIn = 1, EaseOut = 2, Custom = 3 };

  std::string id;
  Type type = Type::PositionX;
  LoopType loopType = LoopType::None;
  Style style = Style::Linear;
  float duration = 1;
  float startDelay = 0;
  bool startOnFirstFrame = false;
  bool useCurrentFrom = false;
  bool playOnStart = false;
  AnimationCurve animationCurve;
  float elapsedTime = 0;
  float fromValue = 0;
  float toValue = 0;
  engine::Color fromColor = engine::Color::White();
  engine::Color toColor = engine::Color::White();
  bool isPlaying = false;
  bool destroyOnFinish = false;
  bool isDestroyed = false;
  std::function<void(engine::SceneObject*)> OnAnimationFinished;

  // Starts a run (after startDelay); logs an error and does nothing when the element lacks
  // what the type animates.
  void Play();
  // Ends the run; the element keeps its current value.
  void Stop();
  bool IsPlaying() const { return isPlaying; }
  bool Animating() const override { return isPlaying; }

  // The eased fraction for progress p in [0, 1].
  static float Ease(Style style, const AnimationCurve& curve, float p);
  // The value the run gives at time t.
  float ValueAt(float t) const;
  engine::Color ColorAt(float t) const;
  // The fade group an Alpha animation added to the element, if any.
  engine::FadeGroup* addedFadeGroup() const { return addedFade_ ? fade_.get() : nullptr; }

  // Creation functions; the forms without `from` start from the element's value when played.
  static UIAnimation* PositionX(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* PositionX(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* PositionY(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* PositionY(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* ScaleX(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* ScaleX(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* ScaleY(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* ScaleY(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* RotationZ(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* RotationZ(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* Width(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* Width(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* Height(engine::SceneObject* rect, float from, float to, float duration);
  static UIAnimation* Height(engine::SceneObject* rect, float to, float duration);
  static UIAnimation* Alpha(engine::SceneObject* element, float from, float to, float duration);
  static UIAnimation* Alpha(engine::SceneObject* element, float to, float duration);
  static UIAnimation* Color(engine::Graphic* graphic, engine::Color from, engine::Color to,
                            float duration);
  static UIAnimation* Color(engine::Graphic* graphic, engine::Color to, float duration);

  // By-id and by-type operations on the animations of one element.
  static void PlayAllById(engine::SceneObject* element, const std::string& id);
  static void StopAllById(engine::SceneObject* element, const std::string& id);
  static UIAnimation* GetAnimation(engine::SceneObject* element, Type type);
  static std::vector<UIAnimation*> GetAnimationsById(engine::SceneObject* element,
                                                     const std::string& id);
  static void DestroyAllAnimations(engine::SceneObject* element);

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  static UIAnimation* Obtain(engine::SceneObject* element, Type type, float duration,
                             bool useCurrent);
  static UIAnimation* MakeFloat(engine::SceneObject* element, Type type, float from, float to,
                                float duration, bool useCurrent);
  bool Prepare();
  void ReadCurrent();
  void Apply(float t);
  void Begin();
  void EndRun();
  engine::Routine DelayedStart(float seconds);

  engine::Ref<engine::Graphic> graphic_;
  engine::Ref<engine::FadeGroup> fade_;
  bool addedFade_ = false;
  engine::RoutineId delayRoutine_ = 0;
};

const char* ToString(UIAnimation::Type type);

// Small helpers of the same kit.
struct UIHelper {
  // Sets the graphic's opacity, keeping its colour.
  static void SetOpacity(engine::Graphic* graphic, float alpha);
};

// Removes its element destroyTime seconds after it starts, or, with hideObject, hides it once
// the time accumulated while active reaches destroyTime (counting again from 0 when re-enabled).
class DestroyByTime : public engine::Component {
 public:
  bool hideObject = false;
  float destroyTime = 3;

 protected:
  void OnEnable() override;
  void Update(float dt) override;

 private:
  float elapsed_ = 0;
};

}  // namespace ScreenObjFrameWork
