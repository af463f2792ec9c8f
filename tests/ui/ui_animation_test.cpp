// Value animations, easing, the timer and timed removal, driven through the scene.
#include "ui/ui_animation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/log.h"
#include "ui/timer.h"

using engine::Scene;
using engine::SceneObject;

namespace {

// Runs value animations, curves, delayed callbacks and timed removal through a scene whose clock
// moves only by the seconds given to scene.Frame, so the expected values can be worked out by
// hand. AnimTest supplies a scene with one object, "box". A UIAnimation factory attaches a
// component to that object, the test adjusts its fields, Play starts it, and the following frames
// write into the object's rect, colour or fade group. A finished run may remove its own component,
// so checks after the end read the object and not the animation pointer. The timer and removal
// tests build scenes of their own.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { box = scene.CreateObject("box"); }
  Scene scene;
  SceneObject* box = nullptr;
};

}  // namespace

struct EaseCase {
  UIAnimation::Style style;
  float atHalf;
};

// Joins the box fixture with a parameter, so that one test body runs once for each easing style
// listed below.
class EaseTest : public AnimTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTest, HalfTimeValue) {
  UIAnimation* a = UIAnimation::PositionX(box, 0, 100, 1.0f);
  a->style = GetParam().style;
  a->Play();
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, GetParam().atHalf, 1e-3);
  EXPECT_EQ(box->rect.anchoredPosition.y, 0);  // only the animated component changes
  // The second half second completes the run. Whatever the style did on the way, the value has to
  // end on 100.
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, 100, 1e-3);
}

// The halfway values follow from cubic easing over 0 to 100: easing in gives 0.5 cubed, 0.125,
// hence 12.5; easing out mirrors it as 1 - 0.125, hence 87.5.
INSTANTIATE_TEST_SUITE_P(Styles, EaseTest,
                         ::testing::Values(EaseCase{UIAnimation::Style::Linear, 50},
                                           EaseCase{UIAnimation::Style::EaseIn, 12.5f},
                                           EaseCase{UIAnimation::Style::EaseOut, 87.5f}));

TEST_F(AnimTest, CustomCurveMayOvershoot) {
  UIAnimation* a = UIAnimation::ScaleX(box, 0, 1, 1.0f);
  a->style = UIAnimation::Style::Custom;
  // The middle key holds 1.5 at time 0.5. The curve's result scales the distance from 0 to 1
  // without being cut off at 1, so the scale reads 1.5 halfway and still returns to 1 at the last
  // key.
  a->animationCurve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  a->Play();
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.localScale.x, 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(box->rect.localScale.y, 1);
}

TEST_F(AnimTest, ZeroDurationEndsOnFirstUpdateAndRemovesItself) {
  int finished = 0;
  // With a duration of 0 there is no fraction of the run to compute; the first frame must write
  // the end value, 250, directly.
  UIAnimation* a = UIAnimation::Width(box, 10, 250, 0);
  a->OnAnimationFinished = [&](SceneObject* o) {
    EXPECT_EQ(o, box);
    ++finished;
  };
  a->Play();
  scene.Frame(0.016f);
  EXPECT_FLOAT_EQ(box->rect.sizeDelta.x, 250);
  EXPECT_EQ(finished, 1);
  // The component is gone after this frame, so `a` must not be used any more. The extra frame
  // below shows that the callback does not fire twice.
  EXPECT_EQ(box->GetComponent<UIAnimation>(), nullptr);
  scene.Frame(0.016f);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimTest, SecondPositionRunReusesTheComponentFromWhereItStands) {
  UIAnimation* first = UIAnimation::PositionX(box, 0, 100, 1.0f);
  first->Play();
  scene.Frame(0.5f);
  ASSERT_NEAR(box->rect.anchoredPosition.x, 50, 1e-3);

  // This overload takes no start value and begins where the box stands. From 50 towards 300, half
  // the time gives 50 + 250 / 2 = 175.
  UIAnimation* second = UIAnimation::PositionX(box, 300, 1.0f);
  EXPECT_EQ(second, first);
  EXPECT_FALSE(second->IsPlaying());  // the first run stopped where it was
  second->Play();
  // Two animations of one property on one object would both write the same value each frame, so
  // the count has to stay at 1.
  EXPECT_EQ(box->GetComponents<UIAnimation>().size(), 1u);
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, 175, 1e-3);
  // A different property gets its own component.
  EXPECT_NE(UIAnimation::PositionY(box, 5, 1.0f), first);
}

TEST_F(AnimTest, AlphaAddsATouchTransparentGroupAndRemovesItAtTheEnd) {
  SceneObject* below = scene.CreateObject("below");
  below->rect.sizeDelta = {400, 400};
  below->AddComponent<engine::Image>();
  int clicks = 0;
  below->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  box->rect.sizeDelta = {400, 400};
  box->AddComponent<engine::Image>();  // on top of `below`

  UIAnimation* a = UIAnimation::Alpha(box, 0, 1, 1.0f);
  a->Play();
  auto* group = box->GetComponent<engine::FadeGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(a->addedFadeGroup(), group);

  // Press and release are queued at the same point, and the next frame handles them as one click.
  // That frame also moves the fade to its half, hence alpha 0.5.
  scene.events().QueueDown({0, 0});
  scene.events().QueueUp({0, 0});
  scene.Frame(0.5f);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4);

  // Ending the run takes away both the animation and the group it added, so `group` and `a` are
  // dangling from here on.
  scene.Frame(0.5f);
  EXPECT_EQ(box->GetComponent<engine::FadeGroup>(), nullptr);
  EXPECT_EQ(box->GetComponent<UIAnimation>(), nullptr);
}

TEST_F(AnimTest, AlphaKeepsAGroupThatWasAlreadyThere) {
  auto* group = box->AddComponent<engine::FadeGroup>();
  UIAnimation::Alpha(box, 0.25f, 0.1f)->Play();
  group->alpha = 1;
  // The frame is longer than the 0.1 s run, yet the alpha stops exactly at the target. The group
  // was there before the animation, so it survives with its blocksRaycasts untouched.
  scene.Frame(0.2f);
  EXPECT_EQ(box->GetComponent<engine::FadeGroup>(), group);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
}

TEST_F(AnimTest, LoopsRepeatAndReverse) {
  UIAnimation* r = UIAnimation::PositionX(box, 0, 100, 1.0f);
  r->loopType = UIAnimation::LoopType::Reverse;
  r->destroyOnFinish = false;
  r->Play();
  scene.Frame(1.0f);
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, 50, 1e-3);
  // At 0.5 s into the second pass a repeat and a reverse would both read 50. At 0.75 s they
  // differ: reversing gives 100 - 75 = 25, repeating would give 75.
  scene.Frame(0.25f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, 25, 1e-3);

  SceneObject* other = scene.CreateObject("other");
  UIAnimation* p = UIAnimation::PositionY(other, 0, 100, 1.0f);
  p->loopType = UIAnimation::LoopType::Repeat;
  p->Play();
  scene.Frame(1.0f);
  scene.Frame(0.5f);
  EXPECT_NEAR(other->rect.anchoredPosition.y, 50, 1e-3);
  // A repeating run has no end, so it is still playing after 1.5 s although its duration is 1 s.
  EXPECT_TRUE(p->IsPlaying());
}

TEST_F(AnimTest, StartDelayAndStartOnFirstFrame) {
  UIAnimation* a = UIAnimation::RotationZ(box, 90, 180, 1.0f);
  a->startDelay = 0.5f;
  a->startOnFirstFrame = true;
  // While the delay of 0.5 s runs, the start value already shows but IsPlaying is false. Two
  // frames of 0.25 s use the delay up; half a second of the run then gives 90 + 45 = 135.
  a->Play();
  EXPECT_FLOAT_EQ(box->rect.rotationZ, 90);  // applied at once
  scene.Frame(0.25f);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_FLOAT_EQ(box->rect.rotationZ, 90);
  scene.Frame(0.25f);
  EXPECT_TRUE(a->IsPlaying());
  scene.Frame(0.5f);
  EXPECT_NEAR(box->rect.rotationZ, 135, 1e-3);
}

TEST_F(AnimTest, ColorNeedsAGraphic) {
  engine::Log::Capture log;
  auto* img = box->AddComponent<engine::Image>();
  UIAnimation* c = UIAnimation::Color(img, engine::Color::Black(), 1.0f);
  c->Play();
  scene.Frame(0.5f);
  EXPECT_NEAR(img->color.r, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(img->color.a, 1);

  SceneObject* bare = scene.CreateObject("bare");
  // Adding the component by hand bypasses the Color factory, which is given a graphic. Play finds
  // none on this object, logs the problem and leaves the animation stopped.
  UIAnimation* orphan = bare->AddComponent<UIAnimation>();
  orphan->type = UIAnimation::Type::Color;
  orphan->Play();
  EXPECT_FALSE(orphan->IsPlaying());
  EXPECT_TRUE(log.Contains("UIAnimation: no graphic for a Color animation on 'bare'"));
}

TEST_F(AnimTest, ByIdOperations) {
  // Builds components directly because the factories reuse one per property and set no id here.
  // Two different types can then share the id "pulse".
  auto add = [&](const std::string& id, UIAnimation::Type t) {
    auto* a = box->AddComponent<UIAnimation>();
    a->id = id;
    a->type = t;
    a->fromValue = 0;
    a->toValue = 10;
    return a;
  };
  UIAnimation* x = add("pulse", UIAnimation::Type::ScaleX);
  UIAnimation* y = add("pulse", UIAnimation::Type::ScaleY);
  UIAnimation* w = add("grow", UIAnimation::Type::Width);
  UIAnimation::PlayAllById(box, "pulse");
  EXPECT_TRUE(x->IsPlaying());
  EXPECT_TRUE(y->IsPlaying());
  EXPECT_FALSE(w->IsPlaying());
  EXPECT_EQ(UIAnimation::GetAnimationsById(box, "pulse").size(), 2u);
  EXPECT_EQ(UIAnimation::GetAnimation(box, UIAnimation::Type::Width), w);
  UIAnimation::StopAllById(box, "pulse");
  EXPECT_FALSE(x->IsPlaying());
  UIAnimation::DestroyAllAnimations(box);
  // The removal is checked only after a frame has passed.
  scene.Frame(0.1f);
  EXPECT_TRUE(box->GetComponents<UIAnimation>().empty());
}

TEST(AnimationCurveTest, HoldsEndsAndInterpolates) {
  AnimationCurve lin = AnimationCurve::Linear();
  EXPECT_NEAR(lin.Evaluate(0.25f), 0.25f, 1e-5);
  // Times outside the keys hold the nearest end value: -1 gives 0 and 2 gives 1.
  EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(lin.Evaluate(2), 1);
  AnimationCurve ease = AnimationCurve::EaseInOut();
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  // A curve without keys returns its input unchanged.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.3f);
}

// ---------------------------------------------------------------------------------- Timer

namespace {
// Schedule ties a callback to a component, and this empty one serves as that owner.
struct Owner : engine::Component {};
}  // namespace

TEST(TimerTest, RunsOnceAfterTheDelay) {
  Scene scene;
  auto* owner = scene.CreateObject("o")->AddComponent<Owner>();
  int runs = 0;
  EXPECT_NE(Timer::Schedule(owner, 1.0f, [&] { ++runs; }), 0u);
  EXPECT_EQ(Timer::behaviour.get(), owner);
  // Quarter seconds add up exactly in binary floating point: three frames make 0.75 s, and the
  // fourth reaches the delay of 1 s.
  for (int i = 0; i < 3; ++i) scene.Frame(0.25f);
  EXPECT_EQ(runs, 0);
  scene.Frame(0.25f);
  EXPECT_EQ(runs, 1);
  for (int i = 0; i < 8; ++i) scene.Frame(0.25f);
  EXPECT_EQ(runs, 1);
}

TEST(TimerTest, InactiveOwnerNeverRunsAndDeactivationCancels) {
  Scene scene;
  SceneObject* o = scene.CreateObject("o");
  auto* owner = o->AddComponent<Owner>();
  int runs = 0;
  o->SetActive(false);
  engine::Log::Capture log;
  // An id of 0 means the call was refused. Activating the object later does not revive it, even
  // after 1 s of frames.
  EXPECT_EQ(Timer::Schedule(owner, 0.1f, [&] { ++runs; }), 0u);
  EXPECT_TRUE(log.lines().empty());  // dropped without notice
  o->SetActive(true);
  for (int i = 0; i < 10; ++i) scene.Frame(0.1f);
  EXPECT_EQ(runs, 0);

  Timer::Schedule(owner, 0.5f, [&] { ++runs; });
  // Switching the owner off cancels what was pending; switching it on again at once does not bring
  // it back.
  o->SetActive(false);
  o->SetActive(true);
  for (int i = 0; i < 10; ++i) scene.Frame(0.1f);
  EXPECT_EQ(runs, 0);

  Timer::Schedule(owner, 0.5f, [&] { ++runs; });
  Timer::StopSchedule(owner);
  for (int i = 0; i < 10; ++i) scene.Frame(0.1f);
  EXPECT_EQ(runs, 0);
}

TEST(DestroyByTimeTest, RemovesOrHides) {
  Scene scene;
  SceneObject* effect = scene.CreateObject("effect");
  effect->AddComponent<DestroyByTime>();
  engine::Ref<SceneObject> ref(effect);
  // With the default time, 11 frames make 2.75 s and the object still exists; the twelfth reaches
  // 3 s. The Ref is what makes this testable, since a raw pointer would not show the removal.
  for (int i = 0; i < 11; ++i) scene.Frame(0.25f);
  EXPECT_TRUE(ref);
  scene.Frame(0.25f);
  EXPECT_FALSE(ref);

  SceneObject* hint = scene.CreateObject("hint");
  auto* d = hint->AddComponent<DestroyByTime>();
  d->hideObject = true;
  d->destroyTime = 1;
  for (int i = 0; i < 4; ++i) scene.Frame(0.25f);
  EXPECT_FALSE(hint->activeSelf());
  // Hiding keeps the object, so it can be shown again. Three frames make only 0.75 s of the new
  // count, and the fourth hides it once more.
  hint->SetActive(true);
  for (int i = 0; i < 3; ++i) scene.Frame(0.25f);
  EXPECT_TRUE(hint->activeSelf());  // counting started again from 0
  scene.Frame(0.25f);
  EXPECT_FALSE(hint->activeSelf());
}

TEST(UIHelperTest, SetOpacityKeepsColour) {
  Scene scene;
  auto* img = scene.CreateObject("i")->AddComponent<engine::Image>();
  img->color = engine::Color::Hex(0x336699);
  UIHelper::SetOpacity(img, 0.3f);
  EXPECT_EQ(img->color, engine::Color::Hex(0x336699, 0.3f));
}

// Idle frames: a playing animation keeps the frames coming; a delayed one lets the loop sleep
// until its start; a placed one that is not playing costs nothing.
TEST_F(AnimTest, APlayingAnimationKeepsTheSceneAwakeUntilItsRunEnds) {
  UIAnimation* placed = box->AddComponent<UIAnimation>();
  placed->type = UIAnimation::Type::ScaleX;
  placed->duration = 0.5f;
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  EXPECT_GT(scene.IdleSeconds(), 0) << scene.ActivityReport();

  UIAnimation* a = UIAnimation::PositionX(box, 0, 100, 0.5f);
  a->startDelay = 1.0f;
  a->Play();
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  // Two frames of 0.1 s have used 0.2 s of the 1 s delay, which leaves 0.8 s in which no frame is
  // needed.
  EXPECT_NEAR(scene.IdleSeconds(), 0.8, 1e-4) << "asleep until the delay is over";
  scene.SkipIdleTime(scene.IdleSeconds());
  int awake = 0;
  // The limit of 100 ends the loop if the scene never becomes idle, so that a failure shows as a
  // wrong count and not as a hang.
  for (; awake < 100 && scene.IdleSeconds() == 0; ++awake) scene.Frame(0.1f);
  EXPECT_NEAR(box->rect.anchoredPosition.x, 100, 1e-3);
  // The frame that starts it, five of the run (the last removes it) and a quiet one.
  EXPECT_EQ(awake, 7);
  // Infinity means that nothing is due at any time; the placed animation that was never played
  // does not count.
  EXPECT_EQ(scene.IdleSeconds(), std::numeric_limits<double>::infinity());
}
