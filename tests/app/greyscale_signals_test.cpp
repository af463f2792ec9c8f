// Colour is never the only signal: on a still of the real game turned to grey, a selected cell
// wears a rim its unselected neighbours lack, and a found word in the verse is underlined where
// the given text is not. HEXAYA_SHOT_DIR keeps the grey picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/TesselContainerManager.h"
#include "engine/bitmap_png.h"
#include "engine/platform/offscreen.h"
#include "engine/textbox.h"
#include "game_run_fixture.h"
#include "level/LevelBot.h"
#include "level/SolvedWordsManager.h"

namespace app_test {
namespace {

using engine::Vec2;

class GreySignals : public StillRunTest {
 protected:
  // The still in grey (Rec. 709 luma, 0..255).
  void GreyStill() {
    run->scene->Frame(0.02f, &canvas->renderer());
    engine::Bitmap b = canvas->ReadPixels();
    grey = std::vector<float>(size_t(b.width) * size_t(b.height));
    width = b.width;
    height = b.height;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        uint8_t* p = b.At(x, y);
        const float l = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        grey[size_t(y) * size_t(width) + size_t(x)] = l;
        p[0] = p[1] = p[2] = uint8_t(l);
      }
    if (const char* shotDir = std::getenv("HEXAYA_SHOT_DIR"))
      engine::SaveBitmapPng(b, (std::filesystem::path(shotDir) / "grey_signals.png").string());
  }
  float Grey(Vec2 canvasPoint) const {
    const Vec2 p = canvas->renderer().mapping().ToPixel(canvasPoint);
    const int x = std::clamp(int(p.x), 0, width - 1), y = std::clamp(int(p.y), 0, height - 1);
    return grey[size_t(y) * size_t(width) + size_t(x)];
  }
  // The share of a canvas row from x0 to x1 whose grey differs from `back` by more than 40.
  float Marked(float y, float x0, float x1, float back) const {
    int n = 0, marked = 0;
    for (float x = x0; x <= x1; x += 2, ++n)
      if (std::fabs(Grey({x, y}) - back) > 40) ++marked;
    return n ? float(marked) / float(n) : 0;
  }

  std::vector<float> grey;
  int width = 0, height = 0;
};

TEST_F(GreySignals, ASelectedCellAndAFoundWordDifferWithoutTheirColours) {
  // A long aya at a middle difficulty: two words on its first board, given words around them.
  run->session.GetDataInGame().diffLevel = 2;
  run->session.levelSelection()->updateCurrentAya("002255");
  ASSERT_TRUE(run->driver->PressPlay());
  auto& bot = run->driver->bot();
  ASSERT_TRUE(run->driver->RunUntil(
      [&] {
        if (run->driver->PopupShowing("suraStart")) bot.Tap({0, 0});
        return bot.BoardReady() && !run->driver->PopupShowing("suraStart");
      },
      30));
  auto& board = *board::TesselContainerManager::Instance(*run->scene);
  auto paths = level::LevelBot::OpenWordPaths(*board.GetCurrentTesselLayer());
  ASSERT_GE(paths.size(), 2u) << "the board needs two words";
  bot.Trace(paths[0]);
  bot.RunFor(1.5f);
  // A second word begun and held: two cells selected.
  paths = level::LevelBot::OpenWordPaths(*board.GetCurrentTesselLayer());
  ASSERT_FALSE(paths.empty());
  ASSERT_GE(paths[0].size(), 2u);
  bot.Press(paths[0][0]->gameObject().CanvasPosition());
  bot.MoveTo(paths[0][1]->gameObject().CanvasPosition());
  bot.RunFor(0.3f);
  ASSERT_EQ(board.tesselSelectedContainer.size(), 2u);
  GreyStill();

  // The rim: just outside the hexagon's side corners, light on the selected cell, the dark
  // plate beside an unselected one.
  auto rim = [&](board::TesselObj& cell) {
    const engine::SceneObject& shape = cell.GetTesselImage()->gameObject();
    const float w = shape.Size().x * std::fabs(shape.LocalToCanvas().a);
    const Vec2 c = cell.gameObject().CanvasPosition();
    return std::min(Grey({c.x - 0.535f * w, c.y}), Grey({c.x + 0.535f * w, c.y}));
  };
  board::TesselObj* selected = board.tesselSelectedContainer.front();
  board::TesselObj* plain = nullptr;
  for (board::TesselObj* c : board.GetCurrentTesselLayer()->GetTesselObjsInGame())
    if (!c->selected && !c->isCompleted && c != board.tesselSelectedContainer.back()) plain = c;
  ASSERT_NE(plain, nullptr);
  EXPECT_GT(rim(*selected) - rim(*plain), 60) << "a selected cell shows only by its colour";

  // The underline: a row just above the foot of the word's box, across its middle.
  auto& verse = *run->game().solvedWordsManager.get();
  level::SolvedWord *found = nullptr, *given = nullptr;
  for (level::SolvedWord* w : verse.WordObjects()) {
    engine::TextBox* box = w->TextBoxOf();
    if (!box || !w->ShowsText() || w->theWord == "*") continue;
    if (box->color == level::VERSE_ORANGE)
      found = w;
    else
      given = w;
  }
  ASSERT_NE(found, nullptr);
  ASSERT_NE(given, nullptr) << "the verse shows no given word to compare with";
  const float back = Grey(verse.gameObject().parent()->CanvasPosition() + Vec2{0, -2});
  auto underline = [&](level::SolvedWord& w) {
    const engine::SceneObject& text = w.TextBoxOf()->gameObject();
    const Vec2 c = text.CanvasPosition();
    const Vec2 size = text.Size();
    const float y =
        c.y - size.y / 2 +
        (level::SolvedWord::FOUND_UNDERLINE_LIFT + level::SolvedWord::FOUND_UNDERLINE_HEIGHT / 2) *
            w.scale;
    return Marked(y, c.x - size.x * 0.4f, c.x + size.x * 0.4f, back);
  };
  EXPECT_GT(underline(*found), 0.8f);
  EXPECT_LT(underline(*given), 0.4f);
}

}  // namespace
}  // namespace app_test
