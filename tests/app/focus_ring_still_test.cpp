// The keyboard's focus ring on stills of the real game: on every target of the onboarding,
// the menu, the board and a popup, one of its two bands stands out by 3:1 (the WCAG 2.1 ratio
// for the parts of an interface) from what lies on either side of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/contrast_check.h"
#include "engine/focus.h"
#include "engine/platform/offscreen.h"
#include "game_run_fixture.h"
#include "ui/popup.h"

namespace app_test {
namespace {

class FocusRingStills : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    canvas = std::make_unique<engine::OffscreenCanvas>(540, 960);
    ASSERT_TRUE(canvas->ok());
    run = Start();
    run->scene->screenSize = {540, 960};
  }

  engine::Color At(const engine::Bitmap& b, engine::Vec2 canvasPoint) {
    const engine::Vec2 p = canvas->renderer().mapping().ToPixel(canvasPoint);
    const int x = std::clamp(int(p.x), 0, b.width - 1), y = std::clamp(int(p.y), 0, b.height - 1);
    const uint8_t* px = b.At(x, y);
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
  }

  // Focuses every target in turn and checks the ring at the middle of its four sides.
  void CheckEveryTarget(const std::string& where) {
    engine::FocusNavigator& focus = engine::FocusOf(*run->scene);
    const auto targets = focus.Targets();
    ASSERT_FALSE(targets.empty()) << where;
    for (const auto& t : targets) {
      focus.Focus(t.object);
      run->scene->Frame(0.02f, &canvas->renderer());
      const engine::Bitmap still = canvas->ReadPixels();
      if (const char* shotDir = std::getenv("HEXAYA_SHOT_DIR"))
        canvas->SavePng(
            (std::filesystem::path(shotDir) / ("focus_" + where + "_" + t.object->name() + ".png"))
                .string());
      const float w = focus.bandWidth, m = focus.margin;
      const engine::Vec2 mid = t.Centre();
      const engine::Vec2 half = (t.hi - t.lo) * 0.5f;
      for (const engine::Vec2 side : {engine::Vec2{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        const float reach = std::fabs(side.x) * half.x + std::fabs(side.y) * half.y;
        auto along = [&](float d) { return mid + side * (reach + d); };
        const engine::Color inside = At(still, along(m * 0.4f));
        const engine::Color inner = At(still, along(m + w * 0.5f));
        const engine::Color outer = At(still, along(m + w * 1.5f));
        const engine::Color outside = At(still, along(m + w * 2 + 6));
        for (const engine::Color back : {inside, outside}) {
          const double best = std::max(contrast::Ratio(inner, back), contrast::Ratio(outer, back));
          EXPECT_GE(best, 3.0) << where << " " << t.object->name() << " side " << side.x << ","
                               << side.y;
        }
      }
    }
    focus.ClearFocus();
  }

  std::unique_ptr<engine::OffscreenCanvas> canvas;
  std::unique_ptr<GameRun> run;
};

TEST_F(FocusRingStills, TheRingStandsOutOnEveryScreenItIsDrawnOn) {
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->bot().RunFor(1);
  ASSERT_EQ(run->driver->CurrentScreen(), "onboarding");
  CheckEveryTarget("onboarding");
  ASSERT_TRUE(run->driver->ReachMenu());
  run->driver->bot().RunFor(1);
  CheckEveryTarget("menu");
  ASSERT_TRUE(run->driver->PressPlay());
  ASSERT_TRUE(run->driver->RunUntil(
      [&] {
        if (run->driver->PopupShowing("suraStart")) run->driver->bot().Tap({0, 0});
        return run->driver->bot().BoardReady() && !run->driver->PopupShowing("suraStart");
      },
      30));
  run->driver->bot().RunFor(4);  // the helps wake too
  CheckEveryTarget("game");
  run->session.objects().popups->Show("notice");
  run->driver->bot().RunFor(1);
  CheckEveryTarget("notice");
}

}  // namespace
}  // namespace app_test
