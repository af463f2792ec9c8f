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

// Each button reads top to bottom: its icon, its caption, its price, none drawn over the next.
// The rows of ink each part draws alone on its button (the button drawn with its other parts
// hidden) are compared.
TEST_F(BoosterScreenshot, IconCaptionAndPriceStandApartOnEachButton) {
  engine::OffscreenCanvas canvas(kWidth, kHeight);
  ASSERT_TRUE(canvas.ok());
  scene.screenSize = {float(kWidth), float(kHeight)};
  StartAndEnable("002002", 1);
  const engine::CanvasMapping mapping = canvas.renderer().mapping();
  for (BoosterType t : {BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                        BoosterType::SHUFFLE, BoosterType::ADVANCE}) {
    engine::SceneObject& button = ButtonOf(t)->gameObject();
    engine::SceneObject* parts[3] = {button.FindChild("Icon"), button.FindChild("Caption"),
                                     button.FindChild("Price")};
    for (engine::SceneObject* p : parts) ASSERT_NE(p, nullptr);
    const engine::Vec2 half = button.Size() / 2;
    const engine::Vec2 lo =
        mapping.ToPixel(button.CanvasPosition() + engine::Vec2{-half.x, half.y});
    const engine::Vec2 hi =
        mapping.ToPixel(button.CanvasPosition() + engine::Vec2{half.x, -half.y});
    // Draws the button with only part `shown` (-1: none) and gives its pixels.
    auto draw = [&](int shown) {
      for (int k = 0; k < 3; ++k) parts[k]->SetActive(k == shown);
      scene.Frame(kDt, &canvas.renderer());
      return canvas.ReadPixels();
    };
    const engine::Bitmap bare = draw(-1);
    int top[3], bottom[3];
    for (int k = 0; k < 3; ++k) {
      const engine::Bitmap alone = draw(k);
      top[k] = 1 << 20, bottom[k] = -1;
      for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x); x < int(hi.x); ++x) {
          const uint8_t *a = alone.At(x, y), *b = bare.At(x, y);
          if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40) continue;
          top[k] = std::min(top[k], y);
          bottom[k] = std::max(bottom[k], y);
        }
      ASSERT_GE(bottom[k], 0) << int(t) << " part " << k << " draws nothing";
    }
    for (engine::SceneObject* p : parts) p->SetActive(true);
    // At least two clear rows of pixels between them.
    EXPECT_LT(bottom[0] + 2, top[1]) << int(t) << ": the icon runs into the caption";
    EXPECT_LT(bottom[1] + 2, top[2]) << int(t) << ": the caption runs into the price";
    EXPECT_GE(top[0], int(lo.y) + 2) << int(t) << ": the icon leaves the button";
  }
}

}  // namespace
}  // namespace boostertest
