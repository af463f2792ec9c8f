// The two picture animators: the slow blink on the game screen and the frame sequence.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/effects/AnimatedSequence.h"
#include "board/effects/fader.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "ui/screen_obj.h"

namespace {

using ScreenObjFrameWork::ScreenObj;
using ScreenObjFrameWork::ScreenObjManager;

// Holds a scene with a manager that lists two screens, "menu" and "game", and one object that
// carries both an Image and the fader. The fader is handed neither: it works on the image beside
// it and on the manager in the scene. No current screen is chosen here, so each test sets
// currentScreen before it runs frames.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens = scene.CreateObject("Screens")->AddComponent<ScreenObjManager>();
    for (const char* id : {"menu", "game"}) {
      auto* s = scene.CreateObject(id)->AddComponent<ScreenObj>();
      s->id = id;
      screens->screens.push_back(s);
      byId[id] = s;
    }
    engine::SceneObject* o = scene.CreateObject("Blink");
    image = o->AddComponent<engine::Image>();
    blink = o->AddComponent<board::fader>();
  }
  // Reads what is drawn. It differs from blink->alp, which runs on past both ends of 0 to 1 and so
  // makes the pauses.
  float Alpha() const { return image->color.a; }
  engine::Scene scene;
  ScreenObjManager* screens = nullptr;
  std::map<std::string, ScreenObj*> byId;
  engine::Image* image = nullptr;
  board::fader* blink = nullptr;
};

TEST_F(FaderTest, OneCycleIsAboutEightyShownTenOutEightyHiddenTenIn) {
  screens->currentScreen = byId["game"];
  // Classify 400 frames into runs of shown (1), hidden (0) and fading.
  struct Run {
    char kind;
    int frames;
  };
  std::vector<Run> runs;
  for (int i = 0; i < 400; ++i) {
    scene.Frame(1.0f / 60);
    float a = Alpha();
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 1.0f);
    // alp moves in float steps of about 0.1 and may land a hair off 1 or 0. Without the tolerance,
    // 0.9999 would count as fading and move one frame from one run to the next.
    char kind = a >= 0.999f ? 'S' : a <= 0.001f ? 'H' : 'F';
    if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, 0});
    ++runs.back().frames;
  }
  // From alp 1 rising: shown, fading, hidden, fading, shown...
  ASSERT_GE(runs.size(), 6u);
  // The fifth run is complete only once a sixth has begun, which is why six runs are required
  // before five are compared.
  const char pattern[] = {'S', 'F', 'H', 'F', 'S'};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].kind, pattern[i]) << i;
  }
  // Frames at alpha strictly between 0 and 1: 0.9 down to 0.1, and back.
  EXPECT_EQ(runs[0].frames, 80);  // 1.1 up to 5, then 4.9 down to 1
  EXPECT_EQ(runs[1].frames, 9);
  EXPECT_EQ(runs[2].frames, 81);  // 0 down to -4, then -3.9 up to 0
  EXPECT_EQ(runs[3].frames, 9);
  EXPECT_EQ(runs[4].frames, 81);
  // The first run is left out: alp starts at 1 and steps before it is first seen, so that run is
  // one frame shorter than later shown ones. The rest is 9 + 81 + 9 + 81 = 180, which is 5 down to
  // -4 and back, 18 in steps of 0.1.
  int cycle = runs[1].frames + runs[2].frames + runs[3].frames + runs[4].frames;
  EXPECT_EQ(cycle, 180) << "the rhythm does not drift";
}

TEST_F(FaderTest, StandsStillOnAnyOtherScreen) {
  screens->currentScreen = byId["menu"];
  // Half alpha is not what alp 1 would give, so a single write by the fader would show.
  image->color = engine::Color::White().WithAlpha(0.5f);
  for (int i = 0; i < 100; ++i) scene.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(blink->alp, 1.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f);

  // The same fader now takes one step from where it stood, 1 to 1.1, and the image gets that value
  // capped at 1.
  screens->currentScreen = byId["game"];
  scene.Frame(1.0f / 60);
  EXPECT_NEAR(blink->alp, 1.1f, 1e-5f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

// The scene has no ScreenObjManager, so no screen can count as the game screen. Ten steps would
// have taken alp to 2.
TEST(FaderWithoutScreensTest, NeverBlinks) {
  engine::Scene scene;
  engine::SceneObject* o = scene.CreateObject("Blink");
  auto* image = o->AddComponent<engine::Image>();
  auto* blink = o->AddComponent<board::fader>();
  for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(blink->alp, 1.0f);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST(AnimatedSequenceTest, EachPictureHoldsFrametimeFramesAndTheSequenceWraps) {
  engine::Scene scene;
  std::vector<engine::TexturePtr> pictures;
  for (int i = 0; i < 3; ++i)
    pictures.push_back(std::make_shared<engine::Texture>(engine::Bitmap(2, 2)));
  engine::SceneObject* o = scene.CreateObject("Sequence");
  auto* image = o->AddComponent<engine::Image>();
  auto* seq = o->AddComponent<board::AnimatedSequence>();
  EXPECT_EQ(seq->frametime, 30);
  seq->sprites = pictures;
  // Set before the first frame, so the count runs to 4 from the start and 14 frames are enough to
  // pass all three pictures and wrap.
  seq->frametime = 4;

  // Frame 1 starts it on picture 0 and counts once; the picture changes every 4th frame.
  std::vector<int> shown;
  for (int i = 0; i < 14; ++i) {
    scene.Frame(1.0f / 60);
    // Stays -1 when the image shows none of the three, which the expected list does not contain.
    int index = -1;
    for (int k = 0; k < 3; ++k)
      if (image->sprite == pictures[size_t(k)]) index = k;
    shown.push_back(index);
  }
  // Frame 1 already counts, so the first picture lasts three frames. Changes fall on frames 4, 8
  // and 12, the last one back to picture 0.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0}));
}

TEST(AnimatedSequenceTest, WithoutPicturesLeavesTheImageAlone) {
  engine::Scene scene;
  engine::SceneObject* o = scene.CreateObject("Sequence");
  auto* image = o->AddComponent<engine::Image>();
  auto keep = std::make_shared<engine::Texture>(engine::Bitmap(1, 1));
  image->sprite = keep;
  // A frametime of 1 asks for a change on every frame, which gives five chances to overwrite the
  // picture.
  o->AddComponent<board::AnimatedSequence>()->frametime = 1;
  for (int i = 0; i < 5; ++i) scene.Frame(1.0f / 60);
  EXPECT_EQ(image->sprite, keep);
}

}  // namespace
