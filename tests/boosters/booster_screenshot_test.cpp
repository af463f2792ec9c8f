// Drawn check of the game screen with the booster row and the guided help running: the row's
// tiles along the bottom, the coin beside a price, the hand over the board. Set
// HEXAYA_SHOT_DIR to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "booster_fixture.h"
#include "engine/platform/offscreen.h"

namespace boostertest {
namespace {

constexpr int kWidth = 540, kHeight = 960;

const uint8_t* PixelAt(const engine::Bitmap& b, engine::Vec2 canvas) {
  const int x = int((canvas.x + 540) * kWidth / 1080);
  const int y = int((960 - canvas.y) * kHeight / 1920);
  return b.At(x, y);
}

class BoosterScreenshot : public BoosterFixture {};

TEST_F(BoosterScreenshot, TheRowAndTheGuidedHandAreDrawn) {
  engine::OffscreenCanvas canvas(kWidth, kHeight);
  ASSERT_TRUE(canvas.ok());
  scene.screenSize = {float(kWidth), float(kHeight)};
  data().boosterWordHintTile = 2;
  data().boosterShowFullWord = 0;
  data().boosterShuffle = 1;
  manager->UpdateAllBoosterText();
  gm()->hasHelp_ = true;  // a first run: the help starts by itself and the buttons still come on
  StartAndEnable("002002", 3);
  ASSERT_TRUE(gm()->helpAdvance);

  scene.Frame(kDt, &canvas.renderer());
  if (const char* dir = std::getenv("HEXAYA_SHOT_DIR"))
    canvas.SavePng(std::string(dir) + "/booster_row.png");
  engine::Bitmap shot = canvas.ReadPixels();

  // The tile colour at the top of each button, the coin's gold on a price.
  for (BoosterType t : {BoosterType::WORD_HINT_TILE, BoosterType::ADVANCE}) {
    const engine::Vec2 p = ButtonOf(t)->gameObject().CanvasPosition() + engine::Vec2{-90, 80};
    const uint8_t* px = PixelAt(shot, p);
    EXPECT_NEAR(px[0], 0xE8, 12) << int(t);
    EXPECT_NEAR(px[1], 0xA3, 12) << int(t);
  }
  const engine::Vec2 coin = manager->Record(BoosterType::SHOW_FULL_WORD)->goldObj->CanvasPosition();
  const uint8_t* gold = PixelAt(shot, coin + engine::Vec2{4, -4});
  EXPECT_GT(gold[0], 200);
  EXPECT_GT(gold[1], 150);
  EXPECT_LT(gold[2], 120);
  // The skin of the hand just below the fingertip, over the first letter.
  const engine::Vec2 tip = manager->guidedHelp.hand->CanvasPosition();
  const uint8_t* skin = PixelAt(shot, tip + engine::Vec2{32, -60});
  EXPECT_GT(skin[0], 200);
  EXPECT_GT(skin[1], 170);
}

}  // namespace
}  // namespace boostertest
