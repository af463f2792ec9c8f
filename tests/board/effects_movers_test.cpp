// The curve mover and the hand mover reach their targets in world space and report once.
#include <gtest/gtest.h>

#include <cmath>

#include "board/effects/CurveMove.h"
#include "board/effects/MoveTo.h"
#include "board/effects/WorldSpace.h"
#include "engine/scene.h"

namespace {

using board::SetWorldPosition;
using board::WorldPosition;
using engine::Vec2;

// The tolerance holds for each axis on its own. Values are world units, and 100 canvas units make
// one of them.
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// Gives each test a target to reach and a bare mover at the top level. The tests add the CurveMove
// or MoveTo component themselves and drive it by running frames.
class MoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes random draws from the scene the same on every run.
    scene.random().Seed(11);
    // The target sits in a moved and scaled parent, so local and world positions differ.
    engine::SceneObject* holder = scene.CreateObject("Hints");
    holder->rect.anchoredPosition = {130, -40};
    holder->rect.localScale = {0.5f, 0.5f};
    target = scene.CreateObject("Tile", holder);
    target->rect.anchoredPosition = {200, 600};
    mover = scene.CreateObject("Letter");
  }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  engine::Scene scene;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* mover = nullptr;
};

// Progress t grows by speed times the frame time and ends at 1. At speed 2, 50 frames of 0.01 s
// make 1.
TEST_F(MoversTest, CurveFlightFollowsTheCurveAndArrivesAfterOneOverSpeedSeconds) {
  struct Case {
    float speed;
    int framesToArrive;  // of 0.01 s
  };
  for (Case c : {Case{1, 100}, Case{2, 50}, Case{0.5f, 200}}) {
    SCOPED_TRACE(c.speed);
    SetWorldPosition(*mover, {-2, -3});
    auto* curve = mover->AddComponent<board::CurveMove>();
    curve->speed = c.speed;
    int calls = 0;
    // The start passed in differs from where the mover stands. p0 is taken from the old place,
    // (-2, -3), while the mover is put at (-1, -1) until its first step sets it on the curve.
    curve->Move(target, {-1, -1}, [&] { ++calls; });

    const Vec2 p0{-2, -3};
    const Vec2 p2 = WorldPosition(*target);
    // The parent's scale applies before its offset: (130 + 100) / 100 = 2.3 and (-40 + 300) / 100
    // = 2.6.
    ExpectNear(p2, {(130 + 200 * 0.5f) / 100, (-40 + 600 * 0.5f) / 100});
    ExpectNear(curve->p0, p0);
    ExpectNear(curve->p2, p2);
    EXPECT_GE(curve->p1.x - p2.x, 1.0f);
    EXPECT_LE(curve->p1.x - p2.x, 3.0f);
    // The control point's height comes from p0 alone: -3 * 1.2 = -3.6.
    EXPECT_FLOAT_EQ(curve->p1.y, p0.y * 1.2f);
    ExpectNear(WorldPosition(*mover), {-1, -1});  // placed at the start position given
    EXPECT_EQ(curve->GetTarget(), target);

    Run(c.framesToArrive / 2, 0.01f);
    float t = curve->elapsedTime;
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    // The quadratic Bezier formula. At t = 0.5 the weights of p0, p1 and p2 are 0.25, 0.5 and
    // 0.25.
    Vec2 expected = p0 * ((1 - t) * (1 - t)) + curve->p1 * (2 * t * (1 - t)) + p2 * (t * t);
    ExpectNear(WorldPosition(*mover), expected);
    EXPECT_EQ(calls, 0);

    // At speed 1 this makes 50 + 49 = 99 frames, so t is about 0.99.
    Run(c.framesToArrive / 2 - 1, 0.01f);
    EXPECT_EQ(calls, 0) << "not there one frame early";
    EXPECT_TRUE(curve->isUpdate);
    // Two frames, not one, because a float sum of a hundred steps of 0.01 may fall just short of
    // 1.
    Run(2, 0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(curve->isUpdate);
    ExpectNear(WorldPosition(*mover), p2, 1e-4f);
    Run(20, 0.01f);
    EXPECT_EQ(calls, 1) << "the callback runs once";
    curve->Destroy();
    // A frame of no time lets the removal take effect before the next case adds its own CurveMove.
    scene.Frame(0);
  }
}

TEST_F(MoversTest, CurveFlightCanChainAndSurvivesItsTargetGoing) {
  auto* curve = mover->AddComponent<board::CurveMove>();
  // A flight takes 0.25 s, or 25 frames. The runs of 26 and 30 frames leave room for rounding.
  curve->speed = 4;
  engine::SceneObject* second = scene.CreateObject("Second");
  SetWorldPosition(*second, {3, 3});
  int arrivals = 0;
  // The callback calls Move on the mover that is calling it. The first flight must be closed
  // before the callback runs; closing it afterwards would clear isUpdate for the second one.
  curve->Move(target, WorldPosition(*mover), [&] {
    ++arrivals;
    // A callback that starts the next flight keeps it running.
    curve->Move(second, WorldPosition(*mover), [&] { ++arrivals; });
  });
  Run(26, 0.01f);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(curve->isUpdate);
  // Noted before the object goes, because the flight must still end where its target stood.
  Vec2 end = WorldPosition(*second);
  second->Destroy();
  Run(30, 0.01f);
  EXPECT_EQ(arrivals, 2);
  ExpectNear(WorldPosition(*mover), end, 1e-4f);
}

TEST_F(MoversTest, CurveFlightWithoutTargetStaysAndReportsAtOnce) {
  SetWorldPosition(*mover, {1, 2});
  auto* curve = mover->AddComponent<board::CurveMove>();
  int calls = 0;
  curve->Move(nullptr, {5, 5}, [&] { ++calls; });
  // Checked before any frame has run, so the callback must come from within Move itself. The start
  // position (5, 5) is not applied either.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(curve->isUpdate);
  Run(5, 0.1f);
  ExpectNear(WorldPosition(*mover), {1, 2});
}

TEST_F(MoversTest, HandGlidesShortMovesAtTwoUnitsASecondAndJumpsLongOnes) {
  auto* hand = mover->AddComponent<board::MoveTo>();
  Vec2 goal = WorldPosition(*target);

  // 0.5 world units: 0.25 s.
  SetWorldPosition(*mover, goal - Vec2{0.3f, 0.4f});
  // The offset (0.3, 0.4) is 0.5 long, which at 2 units a second takes 25 frames of 0.01 s.
  hand->MoveMe(target, true);
  ExpectNear(hand->originalPos, goal - Vec2{0.3f, 0.4f});
  EXPECT_TRUE(hand->loop);
  Run(10, 0.01f);
  // Ten frames cover 0.2 of the 0.5, so 0.6 of the offset is left.
  ExpectNear(WorldPosition(*mover), goal - Vec2{0.3f, 0.4f} * 0.6f);
  Run(14, 0.01f);
  EXPECT_TRUE(hand->needUpdate);
  Run(2, 0.01f);
  ExpectNear(WorldPosition(*mover), goal, 1e-4f);
  // One more frame, so the test does not depend on needUpdate dropping in the very frame of
  // arrival.
  Run(1, 0.01f);
  EXPECT_FALSE(hand->needUpdate);

  // 1.5 world units: one frame.
  SetWorldPosition(*mover, goal + Vec2{1.5f, 0});
  hand->MoveMe(target, false);
  Run(1, 0.01f);
  // A glide would have covered only 0.02 in this frame, so standing on the goal shows that it
  // jumped.
  ExpectNear(WorldPosition(*mover), goal, 1e-4f);
  EXPECT_FALSE(hand->needUpdate);

  // The larger axis decides: 0.9 across and 0.9 down is farther than 1 yet glides.
  SetWorldPosition(*mover, goal + Vec2{0.9f, -0.9f});
  hand->MoveMe(target, false);
  Run(1, 0.1f);
  EXPECT_TRUE(hand->needUpdate);
  // The diagonal is about 1.273 long. One frame of 0.1 s takes off 0.2 along the straight line,
  // which leaves about 1.073.
  EXPECT_NEAR(Distance(WorldPosition(*mover), goal), 0.9f * std::sqrt(2.0f) - 0.2f, 1e-3f);
}

TEST_F(MoversTest, HandWithoutTargetOrAfterTargetGoneStaysPut) {
  auto* hand = mover->AddComponent<board::MoveTo>();
  SetWorldPosition(*mover, {1, 1});
  hand->MoveMe(nullptr, false);
  Run(3, 0.1f);
  ExpectNear(WorldPosition(*mover), {1, 1});

  hand->MoveMe(target, false);
  target->Destroy();
  mover->SetActive(false);  // not a step before the target is gone
  scene.Frame(0);
  mover->SetActive(true);
  Run(3, 0.1f);
  // The target stood at (2.3, 2.6), 1.6 away on y. A hand that still followed it would have jumped
  // there in one frame.
  ExpectNear(WorldPosition(*mover), {1, 1});
}

}  // namespace
