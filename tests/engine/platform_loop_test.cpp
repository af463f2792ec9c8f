// The headless loop and the translation of window input (pixels, touch fractions) into
// canvas-unit pointer events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/input.h"
#include "engine/platform/run_loop.h"
#include "engine/scene.h"

using namespace engine;

namespace {

struct Ticker : Component {
  int updates = 0;
  double seconds = 0;
  int quitAfter = -1;
  void Update(float dt) override {
    ++updates;
    seconds += dt;
    if (updates == quitAfter) scene().quitRequested = true;
  }
  void Draw(DrawContext& ctx) override { ctx.Quad({0, 0}, {10, 10}, Color::White()); }
};

TEST(HeadlessLoopTest, RunsTheAskedFramesWithAFixedFrameTime) {
  Scene scene;
  auto* t = scene.CreateObject("t")->AddComponent<Ticker>();
  NullRenderer renderer;
  EXPECT_EQ(RunHeadless(scene, 10, 0.02f, &renderer), 10u);
  EXPECT_EQ(scene.time().frameCount, 10u);
  EXPECT_EQ(t->updates, 10);
  EXPECT_NEAR(t->seconds, 0.2, 1e-6);
  EXPECT_NEAR(scene.time().time, 0.2, 1e-6);
  EXPECT_EQ(renderer.frames, 10u);
  EXPECT_EQ(renderer.drawCalls, 10u);
}

TEST(HeadlessLoopTest, StopsWhenTheSceneAsksToQuit) {
  for (uint64_t limit : {uint64_t(0), uint64_t(100)}) {  // 0: no limit
    Scene scene;
    auto* t = scene.CreateObject("t")->AddComponent<Ticker>();
    t->quitAfter = 5;
    EXPECT_EQ(RunHeadless(scene, limit), 5u);
    EXPECT_NEAR(scene.time().time, 5.0 / 60.0, 1e-6);
  }
}

// Records the pointer events that reach a full-canvas target.
struct PointerLog : Component,
                    IPointerDownHandler,
                    IPointerUpHandler,
                    IDragHandler,
                    IScrollHandler {
  struct Entry {
    char kind;
    Vec2 pos;
    int pointer;
    float wheel;
  };
  std::vector<Entry> log;
  bool RaycastTarget() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override {
    log.push_back({'d', e.position, e.pointerId, 0});
  }
  void OnPointerUp(const PointerEvent& e) override {
    log.push_back({'u', e.position, e.pointerId, 0});
  }
  void OnDrag(const PointerEvent& e) override { log.push_back({'m', e.position, e.pointerId, 0}); }
  void OnScroll(const PointerEvent& e) override { log.push_back({'w', e.position, 0, e.wheel}); }
  float DragThreshold() const override { return 0; }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* o = scene.CreateObject("target");
    o->rect.sizeDelta = {4000, 4000};  // also under the bars of a letterboxed window
    log = o->AddComponent<PointerLog>();
  }
  std::vector<PointerLog::Entry> Take() {
    scene.Frame(1.0f / 60);
    auto out = log->log;
    log->log.clear();
    return out;
  }
  Scene scene;
  PointerLog* log = nullptr;
  InputTranslator input{scene};
};

void ExpectAt(const PointerLog::Entry& e, char kind, Vec2 canvas, int pointer) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_NEAR(e.pos.x, canvas.x, 1e-3f);
  EXPECT_NEAR(e.pos.y, canvas.y, 1e-3f);
  EXPECT_EQ(e.pointer, pointer);
}

TEST_F(InputTest, MousePixelsBecomeCanvasUnits) {
  struct Case {
    Vec2 window, pixel, canvas;
  };
  for (Case c : {Case{{540, 960}, {270, 480}, {0, 0}},        // centre
                 Case{{540, 960}, {0, 0}, {-540, 960}},       // top-left corner, y up
                 Case{{540, 960}, {540, 960}, {540, -960}},   // bottom-right corner
                 Case{{1080, 1920}, {810, 480}, {270, 480}},  // one pixel per unit
                 Case{{1000, 960}, {230, 0}, {-540, 960}},    // bars of 230 px at the sides
                 Case{{1000, 960}, {0, 480}, {-1000, 0}},     // in a bar: off the canvas
                 Case{{540, 1200}, {270, 120}, {0, 960}}}) {  // bars above and below
    input.SetWindowSize(c.window);
    input.MouseDown(c.pixel);
    input.MouseUp(c.pixel);
    auto events = Take();
    ASSERT_EQ(events.size(), 2u);
    ExpectAt(events[0], 'd', c.canvas, InputTranslator::kMousePointer);
    ExpectAt(events[1], 'u', c.canvas, InputTranslator::kMousePointer);
  }
}

TEST_F(InputTest, MouseMovesCountOnlyWhileTheButtonIsHeld) {
  input.SetWindowSize({540, 960});
  input.MouseMove({0, 0});
  EXPECT_TRUE(Take().empty());
  input.MouseDown({270, 480});
  input.MouseDown({270, 480});  // a repeated press is not a second press
  input.MouseMove({280, 470});
  input.MouseUp({280, 470});
  input.MouseUp({280, 470});
  input.MouseMove({300, 300});
  auto e = Take();
  ASSERT_EQ(e.size(), 3u);
  ExpectAt(e[0], 'd', {0, 0}, 0);
  ExpectAt(e[1], 'm', {20, 20}, 0);
  ExpectAt(e[2], 'u', {20, 20}, 0);
}

TEST_F(InputTest, TheWheelScrollsAtTheLastMousePosition) {
  input.SetWindowSize({540, 960});
  input.MouseMove({540, 0});
  input.MouseWheel(2);
  input.MouseWheel(0);  // nothing to deliver
  auto e = Take();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, 'w');
  EXPECT_FLOAT_EQ(e[0].wheel, 2);
  EXPECT_NEAR(e[0].pos.x, 540, 1e-3f);
  EXPECT_NEAR(e[0].pos.y, 960, 1e-3f);
}

TEST_F(InputTest, FingersComeAsWindowFractionsWithTheirOwnPointerIds) {
  input.SetWindowSize({540, 960});
  input.FingerDown(9001, {0.5f, 0.25f});
  input.FingerMove(9001, {0.75f, 0.25f});
  input.FingerMove(4242, {0.1f, 0.1f});  // never went down: ignored
  input.FingerUp(9001, {0.75f, 0.25f});
  auto e = Take();
  ASSERT_EQ(e.size(), 3u);
  ExpectAt(e[0], 'd', {0, 480}, 1);
  ExpectAt(e[1], 'm', {270, 480}, 1);
  ExpectAt(e[2], 'u', {270, 480}, 1);

  // A finger takes the lowest id free: while 77 holds 1, 78 gets 2; after 77 lifts, 79 gets 1.
  input.FingerDown(77, {0.5f, 0.5f});
  input.FingerDown(78, {0.5f, 0.5f});
  input.FingerUp(77, {0.5f, 0.5f});
  input.FingerDown(79, {0.5f, 0.5f});
  input.FingerUp(79, {0.5f, 0.5f});
  input.FingerUp(78, {0.5f, 0.5f});
  input.FingerDown(80, {0.5f, 0.5f});
  input.FingerUp(80, {0.5f, 0.5f});
  std::vector<int> downs;
  for (auto& ev : Take())
    if (ev.kind == 'd') downs.push_back(ev.pointer);
  // The event system follows one pointer at a time: 78's press, made while 77 was down,
  // is not delivered; 80 comes after every finger lifted.
  EXPECT_EQ(downs, (std::vector<int>{1, 1, 1}));
}

}  // namespace
