// The picture table made at start: a distinct, legible picture for each of the 36 board
// letters, the two hexagon blocks, the lookup by letter, and the cells drawn with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/Letters.h"
#include "board/TesselContainer.h"
#include "board/effects/EffectsBoardShot.h"
#include "board/effects/EffectsPictures.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/WorldSpace.h"
#include "board_fixture.h"
#include "content/localization_helper.h"
#include "engine/log.h"
#include "engine/platform/offscreen.h"
#include "engine/platform/run_loop.h"

namespace {

using board::SpriteManager;
using engine::Bitmap;

std::vector<std::string> BoardLetters() {
  return board::SplitLetters(content::LocalizationHelper::okLets);
}

// Alpha coverage shrunk by box filtering to side x side, as the letter shows on a small screen.
std::vector<float> Shrunk(const Bitmap& b, int side) {
  // Every source pixel adds its alpha to the cell it falls in, found by integer scaling: with a
  // height of 64 and a side of 32, rows 10 and 11 both go to row 5.
  std::vector<float> out(size_t(side * side), 0);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      out[size_t((y * side / b.height) * side + x * side / b.width)] += b.At(x, y)[3] / 255.0f;
  // Source pixels per cell, for instance 64 * 64 / (32 * 32) = 4. Dividing by it turns the sums
  // into averages from 0 to 1.
  float cell = float(b.width * b.height) / float(side * side);
  for (float& v : out) v /= cell;
  return out;
}

// Adding the component is enough to fill the table, so these tests look at it without running a
// frame.
class SpriteTableTest : public ::testing::Test {
 protected:
  void SetUp() override { sprites = scene.CreateObject("Sprites")->AddComponent<SpriteManager>(); }
  engine::Scene scene;
  SpriteManager* sprites = nullptr;
};

// Checks each picture by itself for colour, size and place, then compares every pair of shrunken
// pictures.
TEST_F(SpriteTableTest, EveryBoardLetterHasItsOwnPictureLegibleAtPhoneCellSize) {
  const auto letters = BoardLetters();
  ASSERT_EQ(letters.size(), 36u);
  EXPECT_EQ(sprites->wordsImage.size(), 36u);
  std::vector<std::vector<float>> small;
  for (const std::string& letter : letters) {
    SCOPED_TRACE(letter);
    const board::WordImageData* d = sprites->GetWordsImage(letter);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->word, letter);
    ASSERT_TRUE(d->wordNormal) << "a picture, not the text fallback";
    const Bitmap& px = d->wordNormal->pixels();
    EXPECT_EQ(px.width, board::LETTER_PICTURE_PIXELS);
    EXPECT_EQ(px.height, board::LETTER_PICTURE_PIXELS);
    // White coverage, so the cell colours it black or white.
    int x0, y0, x1, y1;
    ASSERT_TRUE(board::InkBounds(px, x0, y0, x1, y1, 128));
    // The bounds include both ends, hence <= here and the + 1 in the width and height below.
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (px.At(x, y)[3] > 0) {
          ASSERT_EQ(px.At(x, y)[0], 255);
        }
    // Big enough to read, inside the picture with a margin, centred.
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Only the longer side has to be large: some letters are wide and low, others tall and narrow.
    // The few pixels of slack here and below allow for soft edges.
    EXPECT_GE(std::max(w, h), board::LETTER_PICTURE_PIXELS * board::LETTER_MIN_INK_FRACTION - 4);
    EXPECT_LE(std::max(w, h), board::LETTER_PICTURE_PIXELS * board::LETTER_INK_FRACTION + 2);
    EXPECT_NEAR((x0 + x1) * 0.5, board::LETTER_PICTURE_PIXELS / 2.0, 3);
    EXPECT_NEAR((y0 + y1) * 0.5, board::LETTER_PICTURE_PIXELS / 2.0, 3);
    // On a 540 x 960 window a letter covers about 60 pixels; at 32 the dots and hamzas that
    // tell letters apart must still show.
    small.push_back(Shrunk(px, 32));
  }
  for (size_t i = 0; i < small.size(); ++i)
    for (size_t j = i + 1; j < small.size(); ++j) {
      float diff = 0;
      // Sums the differences over 32 * 32 = 1024 cells. A total of 8 equals eight cells that are
      // full in one letter and empty in the other, so letters that share a body must differ
      // clearly in their marks.
      for (size_t k = 0; k < small[i].size(); ++k) diff += std::fabs(small[i][k] - small[j][k]);
      EXPECT_GT(diff, 8.0f) << letters[i] << " and " << letters[j] << " look alike";
    }
}

TEST_F(SpriteTableTest, TwoHexagonBlocksNormalAndSelected) {
  ASSERT_EQ(sprites->blocksSelected.size(), 2u);
  // The flag picks the slot: false gives entry 0, true gives entry 1.
  board::BlockPicture normal = sprites->GetBlock(false), selected = sprites->GetBlock(true);
  EXPECT_EQ(normal.sprite, sprites->blocksSelected[0]);
  EXPECT_EQ(selected.sprite, sprites->blocksSelected[1]);
  EXPECT_EQ(normal.color, engine::Color::White()) << "the picture shows its own colours";
  for (const auto& block : {normal, selected}) {
    ASSERT_TRUE(block.sprite);
    const Bitmap& b = block.sprite->pixels();
    // 120 / 104 is about 1.154, close to 2 / sqrt(3), the width to height of a regular hexagon
    // with a flat top.
    EXPECT_NEAR(float(b.width) / float(b.height), 120.0f / 104.0f, 0.01f);
    EXPECT_EQ(b.At(b.width / 2, b.height / 2)[3], 255);  // centre
    EXPECT_EQ(b.At(b.width / 2, 4)[3], 255);             // flat top edge
    EXPECT_EQ(b.At(6, b.height / 2)[3], 255) << "side point";
    EXPECT_EQ(b.At(0, 0)[3], 0);  // corners of the box are outside
    EXPECT_EQ(b.At(b.width - 1, b.height - 1)[3], 0);
    // A tenth of the way down, the slanted side of a hexagon filling the box stands at 0.25 * (1 -
    // 0.2) = 0.2 of the width. This pixel is right at that edge and must already be empty.
    EXPECT_EQ(b.At(b.width / 5, b.height / 10)[3], 0);
  }
  // The selected block is dark (white letter), the normal one light (black letter).
  auto luma = [](const Bitmap& b) {
    // The centre stands for the whole face, since a block carries no letter of its own. The
    // weights add up to 1, so the result stays within 0 to 255.
    const uint8_t* p = b.At(b.width / 2, b.height / 2);
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
  };
  EXPECT_GT(luma(normal.sprite->pixels()), 200);
  EXPECT_LT(luma(selected.sprite->pixels()), 120);
}

TEST_F(SpriteTableTest, LookupIgnoresCaseAndReportsALetterOutsideTheSet) {
  engine::Log::Capture log;
  // Single letters are not the only misses: "بت" is made of two letters of the set, yet as a whole
  // it matches no entry.
  for (const char* outside : {"x", "ٱ", "ﻻ", "ـ", "", "بت"}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(sprites->GetWordsImage(outside), nullptr);
  }
  EXPECT_TRUE(log.Contains("no picture for the letter 'x'"));

  auto picture = std::make_shared<engine::Texture>(Bitmap(4, 4));
  // Growing the vector may move its entries, so a pointer from an earlier GetWordsImage must not
  // be used after this. The lookup comes after the push for that reason.
  sprites->wordsImage.push_back({"a", picture});
  const board::WordImageData* d = sprites->GetWordsImage("A");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->wordNormal, picture);
  // The same entry, not just an equal one: both spellings lead to one address.
  EXPECT_EQ(sprites->GetWordsImage("a"), d);
}

TEST_F(SpriteTableTest, AuthoredPicturesAreKeptAndOnlyTheMissingOnesMade) {
  auto authored = std::make_shared<engine::Texture>(Bitmap(8, 8));
  // Covers both kinds of existing entry: one with a picture, which must survive, and one without,
  // which must be filled in place.
  sprites->wordsImage = {{"ب", authored}, {"ت", nullptr}};
  sprites->blocksSelected = {authored};
  sprites->MakePictures();
  // The two given entries count towards the 36, so 34 are added and neither letter appears twice.
  EXPECT_EQ(sprites->wordsImage.size(), 36u);
  EXPECT_EQ(sprites->GetWordsImage("ب")->wordNormal, authored);
  EXPECT_TRUE(sprites->GetWordsImage("ت")->wordNormal);
  ASSERT_EQ(sprites->blocksSelected.size(), 2u);
  // Blocks are completed slot by slot: the first is kept and only the second is made.
  EXPECT_EQ(sprites->blocksSelected[0], authored);
  EXPECT_TRUE(sprites->blocksSelected[1]);
}

class SpriteCellsTest : public boardtest::BoardFixture {};

TEST_F(SpriteCellsTest, CellsOfALayerUseTheScenesTableForLetterAndLook) {
  auto* sprites = scene.CreateObject("Sprites")->AddComponent<SpriteManager>();
  auto* layer = MakeLayer();  // no table handed down: the scene's is found
  layer->Setup(boardtest::Words({{"كتاب", false}, {"ى", true}, {"x", true}}), 0);
  const auto& cells = layer->GetTesselObjsInGame();
  // Four letters from the first word and one from each of the others. Cells follow the order of
  // the words, so cells[0] is the first letter and cells[5] is the "x".
  ASSERT_EQ(cells.size(), 6u);
  board::TesselObj* k = cells[0];
  EXPECT_EQ(k->wordImageData, sprites->GetWordsImage("ك"));
  EXPECT_EQ(k->wordImage->picture, sprites->GetWordsImage("ك")->wordNormal);
  EXPECT_EQ(k->GetTesselImage()->sprite, sprites->blocksSelected[0]);
  // Selecting swaps two things that must change together, the block picture and the letter's
  // colour. A white letter left on the light block would be hard to see.
  k->SetSelected(true, false);
  EXPECT_EQ(k->GetTesselImage()->sprite, sprites->blocksSelected[1]);
  EXPECT_EQ(k->wordImage->color, engine::Color::White());
  k->SetSelected(false, false);
  EXPECT_EQ(k->GetTesselImage()->sprite, sprites->blocksSelected[0]);
  EXPECT_EQ(k->wordImage->color, engine::Color::Black());

  // A letter outside the table: no picture, and no selected look, but the cell plays.
  board::TesselObj* x = cells[5];
  EXPECT_EQ(x->GetWord(), "x");
  EXPECT_EQ(x->wordImageData, nullptr);
  EXPECT_FALSE(x->wordImage->picture);
  x->SetSelected(true, false);
  EXPECT_FALSE(x->selected);
  EXPECT_TRUE(x->gameObject().activeSelf());
}

// Counts pixels of a square around a canvas point that are near black and near white.
struct Ink {
  // A pixel adds to at most one of the two, and colours in between add to neither.
  int dark = 0, light = 0;
};
// Averages nothing: it counts pixels in a square given in canvas units, so the limits callers test
// against have to be scaled to the square's area in pixels.
Ink InkAround(const Bitmap& b, const engine::CanvasMapping& map, engine::Vec2 canvas,
              float halfCanvas) {
  Ink ink;
  // Canvas y grows upwards and pixel y downwards. The corner with the larger canvas y is therefore
  // the top of the pixel square, and lo holds its smaller coordinates.
  engine::Vec2 lo = map.ToPixel(canvas + engine::Vec2{-halfCanvas, halfCanvas});
  engine::Vec2 hi = map.ToPixel(canvas + engine::Vec2{halfCanvas, -halfCanvas});
  // Clamped to the bitmap, so a cell at the edge gives a smaller count and no read outside the
  // pixels.
  for (int y = std::max(0, int(lo.y)); y < std::min(b.height, int(hi.y)); ++y)
    for (int x = std::max(0, int(lo.x)); x < std::min(b.width, int(hi.x)); ++x) {
      const uint8_t* p = b.At(x, y);
      // All three channels must be low, so a strong colour with just one or two dark channels does
      // not pass for black.
      if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++ink.dark;
      if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++ink.light;
    }
  return ink;
}

TEST(BoardShotTest, ARealAyaOnThePhoneWindowShowsLettersInBothLooksAndTheArrow) {
  board::BoardShot shot;
  engine::Scene scene;
  // Seeded before Build, so that random choices made while building repeat from run to run.
  scene.random().Seed(3);
  std::string error;
  ASSERT_TRUE(shot.Build(scene, "002255", 1, &error)) << error;
  ASSERT_NE(shot.layer, nullptr);
  ASSERT_EQ(shot.selected.size(), 2u);
  ASSERT_NE(shot.arrow, nullptr);
  EXPECT_TRUE(shot.selected[0]->CanConnect(shot.selected[1]));
  int pointers = 0;
  // Each active pointer adds 1. The sum must be exactly 1, as an arrow points one way.
  for (auto& p : shot.arrow->arrows) pointers += p->activeSelf();
  EXPECT_EQ(pointers, 1);

  engine::OffscreenCanvas canvas(540, 960);
  ASSERT_TRUE(canvas.ok());
  for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 60, &canvas.renderer());
  Bitmap px = canvas.ReadPixels();
  engine::CanvasMapping map = canvas.renderer().mapping();

  // Half the letter box of a cell, in canvas units at the layer's scale.
  const float half = 96 * 0.5f * shot.scaleContainer * 0.8f;
  int normalCells = 0;
  for (board::TesselObj* cell : shot.layer->GetTesselObjsInGame()) {
    engine::Vec2 at = cell->gameObject().CanvasPosition();
    Ink ink = InkAround(px, map, at, half);
    // The same square in pixels. If half is 38.4 and the mapping's scale 0.5, the side is 38.4
    // pixels and the area 1474, so a twentieth asks for more than 73 letter pixels.
    const int area = int((2 * half * map.Scale()) * (2 * half * map.Scale()));
    bool isSelected =
        std::find(shot.selected.begin(), shot.selected.end(), cell) != shot.selected.end();
    SCOPED_TRACE(cell->GetWord());
    if (isSelected) {
      EXPECT_GT(ink.light, area / 20) << "a white letter on the selected block";
      // No black letter; the arrow's dark rim may reach a few pixels into the box.
      EXPECT_LT(ink.dark, area / 100);
    } else {
      EXPECT_GT(ink.dark, area / 20) << "a black letter on the normal block";
      // Counted so that the test cannot pass on a board where the branch for normal cells was
      // never taken.
      ++normalCells;
    }
  }
  EXPECT_GT(normalCells, 0);
  // The arrow's orange shows between the two selected cells.
  engine::Vec2 mid = (shot.selected[0]->gameObject().CanvasPosition() +
                      shot.selected[1]->gameObject().CanvasPosition()) *
                     0.5f;
  // The cells are neighbours, so halfway between their centres is the gap on which the pointer
  // sits.
  engine::Vec2 p = map.ToPixel(mid);
  int orange = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      // Read without clamping: the midpoint has to lie at least 6 pixels inside the picture.
      const uint8_t* c = px.At(int(p.x) + dx, int(p.y) + dy);
      // Strong red, medium green and little blue. More than 10 of the 13 * 13 = 169 pixels must
      // match, so a few blended edge pixels are not enough.
      if (c[0] > 200 && c[1] > 120 && c[1] < 200 && c[2] < 80) ++orange;
    }
  EXPECT_GT(orange, 10);
}

TEST(BoardShotTest, WritesThePngAndRefusesAnUnknownLevel) {
  // The random suffix gives each run its own directory, so runs at the same time do not overwrite
  // each other's pictures.
  auto dir = std::filesystem::temp_directory_path() /
             ("hexaya_shot_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::ostringstream err;
  board::BoardShotOptions o;
  o.path = (dir / "board.png").string();
  o.level = "001001";
  o.seed = 1;
  // The result works like an exit code: 0 after the picture is written, 1 on failure with the
  // reason in err.
  EXPECT_EQ(board::RunBoardShot(o, err), 0) << err.str();
  engine::Bitmap read;
  ASSERT_TRUE(engine::ReadImageFile(o.path, read));
  EXPECT_EQ(read.width, 540);
  EXPECT_EQ(read.height, 960);

  // No such level: the message must name it, and no file may be left at the new path.
  o.level = "200001";
  o.path = (dir / "none.png").string();
  EXPECT_EQ(board::RunBoardShot(o, err), 1);
  EXPECT_NE(err.str().find("200001"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(o.path));
  std::filesystem::remove_all(dir);
}

}  // namespace

// Start-up makes no letter picture: each is made when a board first asks for its letter.
TEST_F(SpriteTableTest, ALetterPictureIsMadeWhenFirstAskedFor) {
  // Counts afresh on each call, because it reads the table through a reference. An entry without a
  // picture is listed but not yet made.
  auto made = [&] {
    return std::count_if(sprites->wordsImage.begin(), sprites->wordsImage.end(),
                         [](const board::WordImageData& d) { return d.wordNormal != nullptr; });
  };
  ASSERT_EQ(sprites->wordsImage.size(), 36u);
  // All 36 letters are already listed, but none has been drawn, so the number of entries says
  // nothing about pictures.
  EXPECT_EQ(made(), 0);
  const board::WordImageData* b = sprites->GetWordsImage("ب");
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->wordNormal);
  EXPECT_EQ(made(), 1);
  // Keeps the shared texture itself, not the entry pointer, so the comparisons below hold even if
  // the table's entries move.
  const engine::TexturePtr first = b->wordNormal;
  EXPECT_EQ(sprites->GetWordsImage("ب")->wordNormal, first) << "made once";
  sprites->MakePictures();
  // MakePictures draws the other 35 and leaves the one already there, as the last check shows by
  // comparing the texture's identity.
  EXPECT_EQ(made(), 36);
  EXPECT_EQ(sprites->GetWordsImage("ب")->wordNormal, first);
}
