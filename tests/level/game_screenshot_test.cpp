// Drawn checks of the game screen with the offscreen renderer: a level in progress (words
// found, letters selected with their arrows, hint tiles filled) and the win panel. Set
// HEXAYA_SHOT_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/offscreen.h"
#include "game_fixture.h"

namespace leveltest {
namespace {

constexpr int kWidth = 540, kHeight = 960;

class GameScreenshot : public GameFixture {
 protected:
  std::unique_ptr<engine::OffscreenCanvas> canvas;

  void SetUp() override {
    GameFixture::SetUp();
    canvas = std::make_unique<engine::OffscreenCanvas>(kWidth, kHeight);
    ASSERT_TRUE(canvas->ok());
    scene.screenSize = {float(kWidth), float(kHeight)};
  }
  engine::Bitmap Draw(const char* name) {
    scene.Frame(kDt, &canvas->renderer());
    if (const char* dir = std::getenv("HEXAYA_SHOT_DIR"))
      canvas->SavePng(std::string(dir) + "/" + name + ".png");
    return canvas->ReadPixels();
  }
  // Mean brightness (0-255) of a small square around a canvas point.
  static float Brightness(const engine::Bitmap& b, engine::Vec2 canvasPoint) {
    const int cx = int((canvasPoint.x + 540) * kWidth / 1080);
    const int cy = int((960 - canvasPoint.y) * kHeight / 1920);
    float sum = 0;
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const uint8_t* p = b.At(x, y);
        sum += (p[0] + p[1] + p[2]) / 3.0f;
        ++n;
      }
    return sum / float(n);
  }
  // A point of the cell's hexagon away from its letter.
  engine::Vec2 BlockPoint(const board::TesselObj* c) const {
    const float s = board()->ScaleContainer;
    return c->gameObject().CanvasPosition() + engine::Vec2{0, -40 * s};
  }
};

TEST_F(GameScreenshot, ALevelInProgressAndTheWinPanel) {
  Start("002255", 3);
  auto words = OpenWords();
  ASSERT_GE(words.size(), 3u);
  const std::vector<board::TesselObj*> firstWord = words[0];
  // Two words found, the first letters of a third under the finger.
  bot->Trace(words[0]);
  RunFor(0.1f);
  bot->Trace(words[1]);
  RunFor(0.1f);
  ASSERT_TRUE(Found(words[0]) && Found(words[1]));
  // A word found on cells numbered for another word (equal neighbouring texts share a number)
  // reshuffles the board a second later: let that pass.
  RunFor(1.2f);
  WaitForBoard();
  RunFor(float(layer()->GetTesselObjsInGame().size()) * 0.03f + 0.3f);
  words = OpenWords();
  ASSERT_FALSE(words.empty());
  const auto third = *std::max_element(words.begin(), words.end(),
                                       [](auto& a, auto& b) { return a.size() < b.size(); });
  ASSERT_GE(third.size(), 3u);
  // All its letters but the last.
  bot->Press(third[0]->gameObject().CanvasPosition());
  for (size_t i = 1; i + 1 < third.size(); ++i)
    bot->MoveTo(third[i]->gameObject().CanvasPosition());
  RunFor(0.2f);

  engine::Bitmap progress = Draw("game_in_progress");

  board::TesselObj* unselected = nullptr;
  for (board::TesselObj* c : layer()->GetTesselObjsInGame())
    if (!c->selected && !c->isCompleted) unselected = c;
  ASSERT_NE(unselected, nullptr);
  // Selected cells take the dark block, the others stay light.
  EXPECT_LT(Brightness(progress, BlockPoint(third[0])) + 60,
            Brightness(progress, BlockPoint(unselected)));
  EXPECT_LT(Brightness(progress, BlockPoint(third[1])) + 60,
            Brightness(progress, BlockPoint(unselected)));
  // The found words' tiles show their letters.
  std::vector<level::WordHintContainer*> containers;
  game.hintRows->gameObject().GetComponentsInChildren(containers);
  int revealed = 0;
  for (auto* c : containers)
    if (c->GetWordFull() == firstWord.front()->GetFullWord())
      for (int k = 0; auto* t = c->GetWordHintTile(k); ++k)
        revealed += t->GetComponent<board::IWordHintTile>()->completedObj()->activeSelf();
  EXPECT_GE(revealed, int(firstWord.size()));
  bot->Release();

  SolveAllLayers();
  for (int guard = 0; guard < 20 && !game.win->isShowing; ++guard) {
    if (game.nextPartButton->activeInHierarchy()) {
      bot->Tap(game.nextPartButton->CanvasPosition());
      WaitForBoard();
      SolveAllLayers();
    }
    RunFor(0.5f);
  }
  ASSERT_TRUE(game.win->isShowing);
  RunFor(0.5f);  // the panel has faded in
  engine::Bitmap win = Draw("game_win_panel");
  // The panel dims the screen around it.
  const engine::Vec2 screenCorner{-500, -900};
  EXPECT_LT(Brightness(win, screenCorner) + 10, Brightness(progress, screenCorner));
}

}  // namespace
}  // namespace leveltest
