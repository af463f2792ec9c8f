// Stills of the game screen with the offscreen renderer at 540 x 960: the column of verse box,
// hint rows and board, and a wrong word seen being wrong. HEXAYA_SHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/TesselContainer.h"
#include "engine/platform/offscreen.h"
#include "game_fixture.h"
#include "level/GameScreenLayout.h"
#include "level/ShowWordSelected.h"
#include "level/VerseTemplates.h"

namespace leveltest {
namespace {

constexpr int kWidth = 540, kHeight = 960;

class GameLook : public GameFixture {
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
  engine::Color At(const engine::Bitmap& b, engine::Vec2 canvasPoint) const {
    const engine::Vec2 p = canvas->renderer().mapping().ToPixel(canvasPoint);
    const uint8_t* c = b.At(int(p.x), int(p.y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
  }
  // Top and bottom edges of an object on the canvas.
  static std::pair<float, float> Span(const engine::SceneObject& o) {
    const engine::Vec2 c = o.CanvasPosition();
    const float half = o.Size().y * o.LocalToCanvas().d / 2;
    return {c.y + half, c.y - half};
  }
};

// The column: the verse box as tall as its lines, the hint rows under it, the band of the
// selected letters, and the board area down to its bottom, one under the other; the cells of a
// small board drawn at least 1.5 times the size they had across the whole grid.
TEST_F(GameLook, TheBoxesStackAndASmallBoardIsDrawnLarge) {
  Start("112001");
  engine::Bitmap shot = Draw("look_column_112001");
  (void)shot;
  auto [verseTop, verseBottom] = Span(*game.layout->verseArea);
  auto [hintTop, hintBottom] = Span(*game.layout->hintArea);
  auto [boardTop, boardBottom] = Span(game.board->gameObject());
  EXPECT_NEAR(verseTop, level::GAME_COLUMN_TOP, 0.5f);
  EXPECT_NEAR(verseTop - verseBottom, game.verse->ContentHeight(), 0.5f);
  EXPECT_LT(verseTop - verseBottom, level::VERSE_DISPLAY_SIZE.y);  // shrunk to its lines
  EXPECT_NEAR(verseBottom - hintTop, level::GAME_COLUMN_GAP, 0.5f);
  EXPECT_NEAR(hintBottom - boardTop, level::GAME_COLUMN_GAP + level::GAME_SELECTED_BAND, 0.5f);
  EXPECT_NEAR(boardBottom, game.layout->boardBottom, 0.5f);
  // The board of 7 cells, scaled on the whole grid's 770 units, drew them 0.9 times: now at
  // least 1.5 times that.
  EXPECT_GE(board()->ScaleContainer, 1.5f * 690 / 770);
  // Every cell inside the board area.
  for (board::TesselObj* c : layer()->GetTesselObjsInGame()) {
    const float y = c->gameObject().CanvasPosition().y;
    EXPECT_LT(y, boardTop);
    EXPECT_GT(y, boardBottom);
  }
}

// A selection that spells no word: the sound, its cells wobbling and flushing red, and its
// letters shaking in red before they fade; a found word has none of it.
TEST_F(GameLook, AWrongWordShakesItsCellsAndShowsItsLettersInRed) {
  Start("002002", 2);
  auto words = OpenWords();
  const auto word = *std::max_element(words.begin(), words.end(),
                                      [](auto& a, auto& b) { return a.size() < b.size(); });
  ASSERT_GE(word.size(), 3u);
  audio.ClearPlayed();
  bot->Press(word[0]->gameObject().CanvasPosition());
  bot->MoveTo(word[1]->gameObject().CanvasPosition());
  RunFor(0.1f);
  engine::Bitmap before = Draw("look_wrong_before");
  const engine::Vec2 cell = word[0]->gameObject().CanvasPosition();
  bot->Release();
  RunFor(0.06f);
  engine::Bitmap wrong = Draw("look_wrong_shaking");
  EXPECT_EQ(Played(level::kSoundWordWrong), 1);
  // The cell's picture has moved aside, the cell stays where it is, and its block is reddish.
  EXPECT_GT(std::abs(word[0]->tesselBKGObj->gameObject().CanvasPosition().x - cell.x), 3);
  EXPECT_EQ(word[0]->gameObject().CanvasPosition().x, cell.x);
  const engine::Color block = word[0]->tesselBKGObj->color;
  EXPECT_GT(block.r - block.b, 0.1f);
  // The pill of the letters is red where it was dark.
  const engine::Vec2 pill = game.selectedWord->background->CanvasPosition() + engine::Vec2{0, 36};
  const engine::Color nowPill = At(wrong, pill), thenPill = At(before, pill);
  EXPECT_GT(nowPill.r - nowPill.g, 0.25f) << "the pill is not red";
  EXPECT_LT(thenPill.r - thenPill.g, 0.1f);
  EXPECT_TRUE(game.selectedWord->ShowsWrong());

  // A moment later everything is as it was: no letters, the cells still and in their colour.
  RunFor(level::SHOW_WORD_WRONG_SECONDS + 0.2f);
  Draw("look_wrong_after");
  EXPECT_EQ(game.selectedWord->Shown(), "");
  EXPECT_NEAR(word[0]->tesselBKGObj->gameObject().CanvasPosition().x, cell.x, 0.01f);
  EXPECT_FALSE(game.selectedWord->ShowsWrong());

  // A found word sounds right and shows nothing red.
  audio.ClearPlayed();
  bot->Trace(word);
  RunFor(0.06f);
  EXPECT_EQ(Played(level::kSoundWordWrong), 0);
  EXPECT_FALSE(game.selectedWord->ShowsWrong());
}

}  // namespace
}  // namespace leveltest
