// The scroll view: drags, clamping, elastic return, wheel, normalized position, change reports.
#include "engine/widgets_scroll.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// At this step the waits below are easy to read: 120 frames are two seconds and 600 are ten.
constexpr float kFrame = 1.0f / 60;

// A 600 x 1000 viewport centred on the canvas (top edge at canvas y 500) and a content
// 3000 high anchored to its top.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = scene.CreateObject("view");
    view->rect.sizeDelta = {600, 1000};
    view->AddComponent<Image>()->color = Color::Clear();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollView>();
    scroll->inertia = false;
    content = view->AddChild("content");
    // Anchors and pivot on the top edge make an offset of 0 mean the top of the content. With 3000
    // in a view of 1000, the offset can run to 2000, its bottom end.
    content->rect.anchorMin = {0, 1};
    content->rect.anchorMax = {1, 1};
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 3000};
    scroll->content = content;
    // Connected before the first frame, so a report from that frame would be kept too. Tests
    // therefore look at the last entry or at a change in the count, not at a fixed total.
    scroll->onValueChanged.AddListener([this](Vec2 p) { reports.push_back(p.y); });
    scene.Frame(kFrame);
  }
  // The whole gesture is queued and handled within a single frame. Canvas y points up, so dragging
  // upwards raises the offset.
  void Drag(Vec2 from, Vec2 to) {
    scene.events().QueueDown(from);
    scene.events().QueueMove(to);
    scene.events().QueueUp(to);
    scene.Frame(kFrame);
  }
  float Offset() const { return content->rect.anchoredPosition.y; }

  Scene scene;
  SceneObject* view = nullptr;
  SceneObject* content = nullptr;
  ScrollView* scroll = nullptr;
  std::vector<float> reports;
};

}  // namespace

TEST_F(ScrollTest, ClampedDragStopsAtTheEnds) {
  scroll->movementType = ScrollView::MovementType::Clamped;
  Drag({0, 0}, {0, 400});
  EXPECT_NEAR(Offset(), 400, 1e-3);
  // 400 of 2000 is scrolled, and the position counts from 1 at the top down to 0 at the bottom: 1
  // - 0.2 = 0.8.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.8f, 1e-4);
  // Three pulls of 800 on top of 400 would reach 2800, well past the end at 2000.
  Drag({0, -400}, {0, 400});
  Drag({0, -400}, {0, 400});
  Drag({0, -400}, {0, 400});
  EXPECT_NEAR(Offset(), 2000, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
  Drag({0, 400}, {0, -400});
  Drag({0, 400}, {0, -400});
  Drag({0, 400}, {0, -400});
  EXPECT_NEAR(Offset(), 0, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollTest, HorizontalMovementIgnoredOnAVerticalView) {
  scroll->movementType = ScrollView::MovementType::Clamped;
  Drag({0, 0}, {200, 300});
  EXPECT_NEAR(content->rect.anchoredPosition.x, 0, 1e-3);
  EXPECT_NEAR(Offset(), 300, 1e-3);
}

TEST_F(ScrollTest, ElasticOverPullGivesLessAndSpringsBack) {
  scroll->movementType = ScrollView::MovementType::Elastic;
  scene.events().QueueDown({0, 0});
  scene.events().QueueMove({0, -300});  // pulling the top edge down
  scene.Frame(kFrame);
  // The pointer is still down: the content has followed past its top edge, but by less than the
  // 300 it was pulled.
  EXPECT_LT(Offset(), 0);
  EXPECT_GT(Offset(), -300);
  scene.events().QueueUp({0, -300});
  for (int i = 0; i < 120; ++i) scene.Frame(kFrame);
  EXPECT_NEAR(Offset(), 0, 0.5f);
}

TEST_F(ScrollTest, InertiaKeepsMovingAfterReleaseThenStops) {
  scroll->movementType = ScrollView::MovementType::Clamped;
  scroll->inertia = true;
  scene.events().QueueDown({0, -400});
  scene.Frame(kFrame);
  for (int i = 1; i <= 5; ++i) {
    // One move per frame spreads the drag over time, 40 units a frame, so that there is a speed to
    // carry on with after release.
    scene.events().QueueMove({0, -400 + 40.0f * float(i)});
    scene.Frame(kFrame);
  }
  // The same point as the last move, so the release adds no distance of its own.
  scene.events().QueueUp({0, -200});
  scene.Frame(kFrame);
  float atRelease = Offset();
  EXPECT_GT(scroll->velocity().y, 0);
  for (int i = 0; i < 600; ++i) scene.Frame(kFrame);
  EXPECT_GT(Offset(), atRelease);
  // Compared exactly: the speed has to end at zero, not merely become small.
  EXPECT_EQ(scroll->velocity().y, 0);
  scroll->StopMovement();
  EXPECT_EQ(scroll->velocity(), (Vec2{}));
}

TEST_F(ScrollTest, NormalizedPositionSetClampsAndReports) {
  scroll->SetVerticalNormalizedPosition(0.25f);
  // (1 - 0.25) * 2000 = 1500, in place at once without a frame. The content's top then sits at
  // canvas y 500 + 1500 = 2000.
  EXPECT_NEAR(Offset(), 1500, 1e-3);
  EXPECT_NEAR(content->CanvasPosition().y, 2000, 1e-3);
  ASSERT_FALSE(reports.empty());
  EXPECT_NEAR(reports.back(), 0.25f, 1e-4);
  // Out of range, so it is held at 0, the bottom end; that is why setting 0 afterwards changes
  // nothing.
  scroll->SetVerticalNormalizedPosition(-3);
  EXPECT_NEAR(Offset(), 2000, 1e-3);
  size_t n = reports.size();
  scroll->SetVerticalNormalizedPosition(0);  // no movement, no report
  EXPECT_EQ(reports.size(), n);
}

TEST_F(ScrollTest, ContentShorterThanViewStaysAtTop) {
  // 400 in a view of 1000 leaves nothing to scroll, so the drag has no effect and the position
  // reads 1, the top.
  content->rect.sizeDelta.y = 400;
  scroll->movementType = ScrollView::MovementType::Clamped;
  Drag({0, 0}, {0, 300});
  EXPECT_NEAR(Offset(), 0, 1e-3);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, WheelScrollsAndDisabledViewIgnoresInput) {
  scroll->movementType = ScrollView::MovementType::Clamped;
  scene.events().QueueWheel({0, 0}, -2);  // towards the user: content moves up
  scene.Frame(kFrame);
  EXPECT_NEAR(Offset(), 2 * scroll->scrollSensitivity, 1e-3);
  // Neither the drag nor the wheel may now add to the offset left by the first wheel step.
  scroll->SetEnabled(false);
  Drag({0, 0}, {0, 400});
  scene.events().QueueWheel({0, 0}, -2);
  scene.Frame(kFrame);
  EXPECT_NEAR(Offset(), 2 * scroll->scrollSensitivity, 1e-3);
}

// Idle frames: the scene stays awake while the content glides or springs back, and sleeps once
// it has come to rest.
TEST_F(ScrollTest, AGlideOrASpringBackKeepsTheFramesComingUntilTheContentRests) {
  for (auto type : {ScrollView::MovementType::Clamped, ScrollView::MovementType::Elastic}) {
    scroll->movementType = type;
    // Inertia is on for the clamped pass only, so one pass tests the glide and the other the
    // spring back alone.
    scroll->inertia = type == ScrollView::MovementType::Clamped;
    // Both passes start from here, wherever the previous one came to rest. The clamped drag goes
    // up by 300, leaving room to glide before 2000; the elastic one pulls down by 600, which is
    // 100 more than the 500 available, and so overshoots the top.
    content->rect.anchoredPosition.y = 500;
    scene.events().QueueDown({0, 0});
    for (int i = 1; i <= 5; ++i) {
      scene.events().QueueMove(
          {0, type == ScrollView::MovementType::Clamped ? 60.0f * i : -120.0f * i});
      scene.Frame(kFrame);
    }
    scene.events().QueueUp({0, 0});
    int awake = 0;
    float last = Offset();
    bool movedWhileAwake = false;
    // The limit only keeps a scene that never falls idle from looping forever; reaching it fails
    // the check below.
    for (; awake < 2000; ++awake) {
      scene.Frame(kFrame);
      // Tested before the idle check, so movement in the very frame that turns idle counts as
      // well.
      if (Offset() != last) movedWhileAwake = true;
      last = Offset();
      if (scene.IdleSeconds() > 0) break;
    }
    EXPECT_TRUE(movedWhileAwake);
    EXPECT_GT(awake, 10) << "the content must not be left in mid-air";
    EXPECT_LT(awake, 2000) << scene.ActivityReport();
    // At rest: further frames do not move it.
    scene.Frame(kFrame);
    EXPECT_NEAR(Offset(), last, 1e-3);
  }
}
