// Idle frames: when the scene may stop drawing (IdleSeconds), what wakes it, and the window
// loop that waits instead of presenting.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/platform/run_loop.h"
#include "engine/scene.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A component with an Update of its own that never says whether it animates.
struct Silent : Component {
  int updates = 0;
  void Update(float) override { ++updates; }
};

// One that answers: it moves while `moving` is set.
struct Mover : Component {
  bool moving = false;
  void Update(float dt) override {
    if (moving) rect().anchoredPosition.x += 100 * dt;
  }
  bool Animating() const override { return moving; }
};

// A full-canvas target that takes drags.
struct DragPad : Component, IDragHandler, IPointerDownHandler {
  int drags = 0;
  bool RaycastTarget() const override { return true; }
  void OnPointerDown(const PointerEvent&) override {}
  void OnDrag(const PointerEvent&) override { ++drags; }
  float DragThreshold() const override { return 0; }
};

struct Waiter : Component {};

class IdleFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* o = scene.CreateObject("picture");
    o->AddComponent<Image>();
    o->rect.sizeDelta = {400, 400};
  }
  // Runs frames until one leaves the scene idle; the number run, or -1 after 50.
  int FramesToIdle() {
    for (int i = 1; i <= 50; ++i) {
      scene.Frame(1.0f / 60);
      if (scene.IdleSeconds() > 0) return i;
    }
    return -1;
  }
  Scene scene;
};

TEST_F(IdleFramesTest, AStillSceneGoesIdleAfterOneQuietFrame) {
  // The first frame starts the components: it changed things, so one more frame is drawn.
  EXPECT_EQ(FramesToIdle(), 2) << scene.ActivityReport();
  EXPECT_EQ(scene.IdleSeconds(), kNever);
  EXPECT_EQ(scene.ActivityReport(), "");
  EXPECT_EQ(FramesToIdle(), 1);  // a still frame stays still
}

TEST_F(IdleFramesTest, AnUpdateThatDoesNotAnswerKeepsTheFramesComing) {
  auto* silent = scene.CreateObject("silent")->AddComponent<Silent>();
  EXPECT_EQ(FramesToIdle(), -1);
  EXPECT_NE(scene.ActivityReport().find("animating: silent"), std::string::npos)
      << scene.ActivityReport();
  silent->gameObject().SetActive(false);
  EXPECT_GT(FramesToIdle(), 0) << scene.ActivityReport();
}

TEST_F(IdleFramesTest, AComponentThatAnimatesKeepsTheFramesComingUntilItStops) {
  auto* mover = scene.CreateObject("mover")->AddComponent<Mover>();
  ASSERT_GT(FramesToIdle(), 0);
  mover->moving = true;
  scene.MarkChanged();  // set from outside a frame
  EXPECT_EQ(scene.IdleSeconds(), 0);
  EXPECT_EQ(FramesToIdle(), -1);
  mover->moving = false;
  EXPECT_EQ(FramesToIdle(), 1);
}

TEST_F(IdleFramesTest, ComponentsWithoutAnUpdateAreNotUpdatedAgain) {
  // The default Update marks its component; frames then skip it, and it never counts as busy.
  auto* plain = scene.CreateObject("plain")->AddComponent<Waiter>();
  auto* silent = scene.CreateObject("silent")->AddComponent<Silent>();
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60);
  EXPECT_EQ(silent->updates, 3);
  silent->gameObject().Destroy();
  EXPECT_EQ(FramesToIdle(), 2);  // the destroy is a change: one more frame shows it
  EXPECT_FALSE(plain->IsDestroyed());
}

TEST_F(IdleFramesTest, InputWakesTheSceneAndAHeldPointerKeepsItAwake) {
  SceneObject* pad = scene.CreateObject("pad");
  pad->rect.sizeDelta = {1080, 1920};
  auto* drag = pad->AddComponent<DragPad>();
  ASSERT_GT(FramesToIdle(), 0);
  scene.events().QueueDown({0, 0});
  EXPECT_EQ(scene.IdleSeconds(), 0) << "queued input must run the next frame";
  scene.Frame(1.0f / 60);
  // Pressed but still: the drag is running, so frames keep coming.
  for (int i = 0; i < 5; ++i) {
    scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.IdleSeconds(), 0);
  }
  scene.events().QueueMove({50, 0});
  scene.Frame(1.0f / 60);
  EXPECT_EQ(drag->drags, 1);
  scene.events().QueueUp({50, 0});
  EXPECT_EQ(FramesToIdle(), 2);
}

TEST_F(IdleFramesTest, RoutinesWaitingForFramesKeepItAwakeAndTimedOnesSetTheWake) {
  auto* owner = scene.CreateObject("owner")->AddComponent<Waiter>();
  ASSERT_GT(FramesToIdle(), 0);
  struct Case {
    const char* what;
    std::function<Routine(int&)> make;
  };
  auto frames = [](int& step) -> Routine {
    for (step = 0; step < 3; ++step) co_await NextFrame{};
  };
  auto endOfFrame = [](int& step) -> Routine {
    for (step = 0; step < 3; ++step) co_await EndOfFrame{};
  };
  auto until = [](int& step) -> Routine {
    step = 0;
    int polls = 0;
    co_await WaitUntil{[&polls] { return ++polls == 3; }};
    step = 3;
  };
  for (const Case& c :
       {Case{"next frame", frames}, Case{"end of frame", endOfFrame}, Case{"wait until", until}}) {
    int step = -1;
    owner->StartRoutine(c.make(step));
    int frames = FramesToIdle();
    EXPECT_EQ(step, 3) << c.what;
    EXPECT_GE(frames, 3) << c.what;
  }

  int done = 0;
  owner->StartRoutine([](int& d) -> Routine {
    co_await WaitSeconds{2.5f};
    d = 1;
  }(done));
  EXPECT_EQ(FramesToIdle(), 1);  // the start resumed it: one more frame, then a timed wait
  EXPECT_NEAR(scene.IdleSeconds(), 2.5 - 1.0 / 60, 1e-6);
  // A loop that waited that long moves game time on without frames; the next frame resumes it.
  scene.SkipIdleTime(scene.IdleSeconds());
  EXPECT_EQ(scene.IdleSeconds(), 0);
  EXPECT_EQ(done, 0);
  scene.Frame(1.0f / 60);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(FramesToIdle(), 1);
  EXPECT_EQ(scene.IdleSeconds(), kNever);
}

TEST_F(IdleFramesTest, APostedTaskWakesTheWaitingLoopAndRunsInTheNextFrame) {
  std::atomic<int> wakes{0};
  scene.SetWakeHook([&] { ++wakes; });
  ASSERT_GT(FramesToIdle(), 0);
  bool ran = false;
  std::thread worker([&] { scene.Post([&] { ran = true; }); });
  worker.join();
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_EQ(scene.IdleSeconds(), 0);
  scene.Frame(1.0f / 60);
  EXPECT_TRUE(ran);
  // What the task changed ran after the drawing: the next frame draws it.
  EXPECT_EQ(scene.IdleSeconds(), 0);
  EXPECT_EQ(FramesToIdle(), 1);

  std::thread marker([&] { scene.MarkChanged(); });
  marker.join();
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_EQ(FramesToIdle(), 2);
  scene.SetWakeHook({});
}

// The window loop, on SDL's dummy video driver where a window can be opened.
class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "") != "dummy")
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  }
};

TEST_F(WindowLoopTest, AnIdleSceneIsNotPresentedWhileTheLoopWaits) {
  Scene scene;
  scene.CreateObject("picture")->AddComponent<Image>();
  WindowOptions options;
  int polls = 0;
  options.pollSeconds = 0.005f;
  options.poll = [&] {
    if (++polls == 40) scene.quitRequested = true;
  };
  FrameStatsSummary stats;
  options.stats = &stats;
  ASSERT_EQ(RunWindow(scene, options), 0);
  EXPECT_EQ(polls, 40);
  // Two frames to go idle, the second the same picture (not presented); the other turns of
  // the loop only waited.
  EXPECT_EQ(scene.time().frameCount, 2u);
  EXPECT_EQ(stats.framesPresented, 1u);
  // Game time went on while the loop waited.
  EXPECT_GT(scene.time().time, 30 * 0.005);
}

TEST_F(WindowLoopTest, APostedTaskWakesTheWaitingLoop) {
  Scene scene;
  scene.CreateObject("picture")->AddComponent<Image>();
  WindowOptions options;
  std::thread worker;
  int polls = 0;
  options.poll = [&] {
    // Once idle, a worker posts the task that ends the run: only the wake ends the wait early.
    if (++polls == 3)
      worker = std::thread([&] { scene.Post([&] { scene.quitRequested = true; }); });
  };
  options.pollSeconds = 5;  // a wait that ends by itself would take this long
  FrameStatsSummary stats;
  options.stats = &stats;
  ASSERT_EQ(RunWindow(scene, options), 0);
  worker.join();
  EXPECT_EQ(scene.time().frameCount, 3u);
  EXPECT_LT(stats.seconds, 2.5) << "the wait ran out instead of being woken";
}

TEST_F(WindowLoopTest, FrameStatisticsEndTheRunAfterTheAskedTime) {
  Scene scene;
  auto* mover = scene.CreateObject("mover")->AddComponent<Mover>();
  mover->moving = true;
  mover->gameObject().AddComponent<Image>();
  WindowOptions options;
  options.statsSeconds = 0.1;
  FrameStatsSummary stats;
  options.stats = &stats;
  ASSERT_EQ(RunWindow(scene, options), 0);
  EXPECT_GE(stats.seconds, 0.1);
  EXPECT_GE(stats.framesPresented, 2u);
  EXPECT_GE(stats.framesPresented, 2u);
  // The moving square drawn again, and the kept picture copied to the window.
  EXPECT_EQ(stats.drawCallsPerFrameP50, 2);
  EXPECT_GT(stats.peakRssKb, 0);
  EXPECT_GT(stats.firstPresentEpochMs, 0);
  const std::string json = FrameStatsJson(stats);
  for (const char* key :
       {"\"seconds\":", "\"frames_presented\":", "\"cpu_ms_per_second\":",
        "\"cpu_ms_per_frame_p50\":", "\"cpu_ms_per_frame_p99\":", "\"draw_calls_per_frame_p50\":",
        "\"wall_ms_per_frame_p99\":", "\"peak_rss_kb\":"})
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
}

}  // namespace
