// The timed life of a layer in play: letters of found words leave for their hint tiles, a
// solved layer hands over to the next one, and the shuffle rebuilds the board.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/offscreen.h"
#include "manager_fixture.h"

namespace {

using board::GameState;
using boardtest::ManagerFixture;
using boardtest::WordsOfLengths;
using Cells = std::vector<board::TesselObj*>;

class ManagerLayersTest : public ManagerFixture {};

// Cells are listed word after word, so `at` steps through 0, 4 and 5 for the lengths 4, 1 and 3.
// The ignored one-letter word has a cell and a tile like the others.
TEST_F(ManagerLayersTest, CellsAreBoundToTheTilesOfTheirWordInTileOrder) {
  level.layers = {WordsOfLengths({4, 1, 3}, 0)};
  level.layers[0][1]->isIgnored = true;
  StartLevel();
  auto* layer = Layer(0);
  auto* rows = hints.For(layer->GetWordData());
  ASSERT_NE(rows, nullptr);
  const Cells cells = layer->GetTesselObjsInGame();
  ASSERT_EQ(cells.size(), 8u);
  size_t at = 0;
  for (auto& container : rows->containers) {
    for (size_t k = 0; k < container->tiles.size(); ++k)
      EXPECT_EQ(cells[at + k]->Target.get(), container->tiles[k]) << container->word << " " << k;
    at += container->tiles.size();
  }

  // A container whose word has no cell binds nothing; a missing tile leaves no target.
  for (auto* c : cells) c->Target.reset();
  // No cell spells this word, so cells 0-3 must stay unbound after the targets are cleared.
  rows->containers[0]->word = "غغغغ";
  // Cells 5-7 belong to the third word; without its last tile, cell 7 has nothing to bind to while
  // cell 6 still does.
  rows->containers[2]->tiles.pop_back();
  layer->SetTargetMoveTesselObj();
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(cells[k]->Target.get(), nullptr);
  EXPECT_EQ(cells[4]->Target.get(), rows->containers[1]->tiles[0]);
  EXPECT_NE(cells[6]->Target.get(), nullptr);
  EXPECT_EQ(cells[7]->Target.get(), nullptr);
}

TEST_F(ManagerLayersTest, AFoundLetterShrinksThenFliesToItsTileAndMarksItRevealed) {
  level.layers = {WordsOfLengths({4, 3}, 0)};
  StartLevel();
  auto* layer = Layer(0);
  auto word = layer->GetWordData()[0];
  Cells cells = layer->tesselsLayer.at(word->word);
  board::TesselObj* flying = cells[0];
  engine::SceneObject* tile = flying->Target.get();
  ASSERT_NE(tile, nullptr);
  engine::SceneObject* mark = tile->GetComponent<boardtest::FakeTile>()->completedObj();
  // The last cell loses its tile: it must stay where it is.
  board::TesselObj* stranded = cells.back();
  // Cleared before Find, so this letter is sent off with no tile to fly to.
  stranded->Target.reset();
  const engine::Vec2 strandedAt = CanvasOf(stranded);

  Find(layer, word);
  EXPECT_TRUE(flying->isCompleted);
  // The count drops when the letters are handed in, before any of the animation has played.
  EXPECT_EQ(layer->totalCharRemainInLevel, 7 - 4);
  EXPECT_EQ(layer->GetTesselObjsInGame().size(), 7u) << "found cells stay in the list";
  // By 0.12 s the shrink to a third has ended, but the letter has not landed, so the mark is still
  // hidden.
  RunFor(0.12f);
  EXPECT_NEAR(flying->GetRectT().localScale.x, flying->GetScaleOrigin() / 3, 1e-3);
  EXPECT_FALSE(mark->activeSelf());
  // 1.22 s in all: on landing the letter hides itself and the tile's mark takes its place.
  RunFor(1.1f);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_FALSE(flying->gameObject().activeSelf());

  // Without a target the cell still shrinks, but it neither moves nor hides.
  EXPECT_TRUE(stranded->gameObject().activeSelf());
  EXPECT_NEAR(stranded->GetRectT().localScale.x, stranded->GetScaleOrigin() / 3, 1e-3);
  EXPECT_NEAR(engine::Distance(CanvasOf(stranded), strandedAt), 0, 1e-3);
  EXPECT_EQ(manager->currentTesselContainerIndex, 0) << "one word is still open";
}

// The second word is handed in letter by letter instead of through Find, so the state right after
// its first letter can be checked. The times further down count from that letter.
TEST_F(ManagerLayersTest, TheLastWordAsksForTheNextLayerAtOnceWhichComesForwardAfterTheSolvedGoes) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3)};
  StartLevel();
  auto* first = Layer(0);
  auto* second = Layer(1);
  Find(first, first->GetWordData()[0]);
  RunFor(0.5f);
  ASSERT_EQ(manager->currentTesselContainerIndex, 0);

  // The first letter of the last word ends the layer.
  auto last = first->GetWordData()[1];
  // With the flag set, the one RemoveTesselFound below is enough to end the layer, though two
  // letters of the word are still to come.
  last->completed = true;
  Cells cells = first->tesselsLayer.at(last->word);
  cells[0]->DestroyWord();
  first->RemoveTesselFound(cells[0]);
  EXPECT_TRUE(first->finishedThisContainer);
  EXPECT_EQ(manager->currentTesselContainerIndex, 1);
  EXPECT_EQ(manager->GetCurrentTesselLayer(), second);
  // Hint layers are made from the last board layer to the first, so board layer i of n has hint
  // layer n - 1 - i, here 2 - 1 - 1 = 0.
  EXPECT_EQ(hints.currentCalls.back(), 0) << "hint layer of board layer 1 of 2";
  EXPECT_EQ(level.hintPositionResets, 1);
  EXPECT_EQ(level.layersHanded.back(), &second->tesselsLayer);
  EXPECT_EQ(manager->gameState, GameState::ANIMATION_SHOW_NEXT_LAYER);
  // The late letters still report to a layer that is already finished; a second hand-over here
  // would move the index past 1.
  for (size_t k = 1; k < cells.size(); ++k) {
    cells[k]->DestroyWord();
    first->RemoveTesselFound(cells[k]);
  }
  EXPECT_EQ(manager->currentTesselContainerIndex, 1) << "the other letters change nothing";

  auto* secondRows = hints.For(second->GetWordData());
  auto* firstRows = hints.For(first->GetWordData());
  ASSERT_NE(secondRows, nullptr);
  // The solved layer stays visible for about 1 s so that its last letters can reach their tiles;
  // 0.95 s and 1.05 s sit on either side of its going.
  RunFor(0.95f);
  EXPECT_TRUE(first->gameObject().activeSelf());
  RunFor(0.1f);  // 1.05 s
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(firstRows->visibleCalls.back(), false);
  // 0.3 is the alpha of a waiting layer, so the next one does not start to fade in until the
  // solved one has gone.
  EXPECT_NEAR(Alpha(second), 0.3f, 1e-4) << "not yet coming forward";
  EXPECT_FALSE(second->GetCanvasGroup()->blocksRaycasts);
  RunFor(0.1f);  // 1.15 s
  EXPECT_GT(Alpha(second), 0.3f);
  EXPECT_EQ(secondRows->visibleCalls.back(), true);
  // The buttons must wait until the new layer is in front, and then come back by one immediate
  // call.
  EXPECT_TRUE(boosters.now.empty());
  RunFor(0.5f);
  EXPECT_NEAR(Alpha(second), 1, 1e-4);
  EXPECT_NEAR(secondRows->RowAlpha(), 1, 1e-4);
  EXPECT_NEAR(second->GetRectT().localScale.x, manager->ScaleContainer, 1e-4);
  EXPECT_TRUE(second->GetCanvasGroup()->blocksRaycasts);
  EXPECT_TRUE(second->GetCanvasGroup()->interactable);
  EXPECT_EQ(boosters.now, std::vector<bool>{true});
  EXPECT_EQ(manager->gameState, GameState::NONE);

  // The new layer takes touches; solving it wins the level.
  Down(second->GetTesselObjsInGame().front());
  EXPECT_EQ(level.shown.back(), second->GetTesselObjsInGame().front());
  // Ends the touch, so no selection is held while the words are handed in.
  Up();
  EXPECT_EQ(level.wins, 0);
  for (auto& w : second->GetWordData()) Find(second, w);
  // No layer follows this one, so finishing it wins at once, with no frame in between.
  EXPECT_EQ(level.wins, 1);
}

// The lengths 5 + 4 + 1 + 6 + 4 make 20 cells. Finding words 0 and 3 takes 11 letters away, which
// leaves 9 for the rebuilt board.
TEST_F(ManagerLayersTest, TwentyCellsShuffleInOnePointFourSecondsAndKeepOnlyTheOpenWords) {
  // 20 letters: two words found before the shuffle, a filler, the rest open.
  level.layers = {WordsOfLengths({5, 4, 1, 6, 4}, 0)};
  level.layers[0][2]->isIgnored = true;
  StartLevel();
  auto* layer = Layer(0);
  ASSERT_EQ(layer->GetTesselObjsInGame().size(), 20u);
  Find(layer, layer->GetWordData()[0]);
  Find(layer, layer->GetWordData()[3]);
  // Lets the found letters finish their flight before the shuffle touches the cells.
  RunFor(1.5f);

  Cells cells = layer->GetTesselObjsInGame();
  // Cells 5 and 6 are the first two letters of word 1, which is still open. The shuffle thus
  // starts during a selection and has to drop it together with its arrows.
  Down(cells[5]);
  MoveTo(cells[6]);
  ASSERT_EQ(manager->tesselSelectedContainer.size(), 2u);
  const size_t templatesRead = pathsRead.size();

  layer->Shuffle();
  // The rebuild falls at about half of this figure: not yet at 1.35 s, done by 1.45 s.
  EXPECT_FLOAT_EQ(layer->DurationLoadShuffleSuccess, 2.8f);
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  EXPECT_TRUE(ShownPointers().empty());
  EXPECT_FALSE(layer->GetCanvasGroup()->interactable);
  RunFor(0.65f);
  // `cells` holds the found letters too; all 20 have to be at scale 0 before the board is
  // replaced.
  for (auto* c : cells) EXPECT_NEAR(c->GetRectT().localScale.x, 0, 1e-4);

  RunFor(0.7f);  // 1.35 s
  EXPECT_EQ(pathsRead.size(), templatesRead) << "not rebuilt yet";
  EXPECT_EQ(layer->GetTesselObjsInGame().size(), 20u);
  RunFor(0.1f);  // 1.45 s
  ASSERT_EQ(pathsRead.size(), templatesRead + 1);
  // `rfind` from position 0 tests for a prefix. The folder is still the one for 20 cells, although
  // just 9 letters are placed.
  EXPECT_EQ(pathsRead.back().rfind("LevelPositionTemplates/20/", 0), 0u) << pathsRead.back();

  // Only the open words and the filler are on the new board, in order, none found.
  std::vector<std::string> expected;
  // Word 2 is the one-letter filler, so the expected letters number 4 + 1 + 4 = 9.
  for (size_t i : {1u, 2u, 4u})
    for (const auto& letter : board::SplitLetters(layer->GetWordData()[i]->word))
      expected.push_back(letter);
  // Fetched again, because `cells` describes the board before the rebuild.
  Cells rebuilt = layer->GetTesselObjsInGame();
  ASSERT_EQ(rebuilt.size(), expected.size());
  for (size_t j = 0; j < rebuilt.size(); ++j) {
    EXPECT_EQ(rebuilt[j]->GetWord(), expected[j]);
    EXPECT_FALSE(rebuilt[j]->isCompleted);
  }
  EXPECT_EQ(layer->totalCharRemainInLevel, int(expected.size()));
  // The level controller is handed the layer's map again after the rebuild, as its cells have
  // changed.
  EXPECT_EQ(level.layersHanded.back(), &layer->tesselsLayer);

  // The cells appear one after another, 0.02 s apart: 9 × 0.02 + 0.3 gives 0.48 s.
  RunFor(0.02f * float(rebuilt.size()) + 0.3f);
  EXPECT_TRUE(layer->GetCanvasGroup()->interactable);
  EXPECT_TRUE(layer->GetCanvasGroup()->blocksRaycasts);
  for (auto* c : rebuilt) {
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_NEAR(c->GetRectT().localScale.x, 1, 1e-4);
    EXPECT_TRUE(c->wordImage->gameObject().activeSelf());
    EXPECT_NE(c->Target.get(), nullptr);
  }
  EXPECT_EQ(manager->gameState, GameState::NONE);
}

// The last word of a layer arrives while a shuffle shrinks it: the layer has handed over and
// goes; the rebuild that was due must not bring it back, drop it from the level or shift the
// layers after it.
TEST_F(ManagerLayersTest, ALayerSolvedWhileItShufflesStaysSolvedAndTheLevelPlaysEveryLayer) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3), WordsOfLengths({3, 3}, 6)};
  StartLevel();
  auto* first = Layer(0);
  // A copy, so that a layer dropped from the manager's list or moved within it shows up as a
  // difference.
  const std::vector<board::TesselContainer*> layers = manager->tesselContainersInLevel;
  const size_t templatesRead = pathsRead.size();

  first->Shuffle();
  // Long enough for the shrinking to be under way, and well before the rebuild is due.
  RunFor(0.1f);
  FindAll(first);
  ASSERT_EQ(manager->GetCurrentTesselLayer(), Layer(1));
  // Waits beyond the whole shuffle, so a rebuild still pending would have run by the checks below.
  RunFor(first->DurationLoadShuffleSuccess + 1);
  EXPECT_EQ(pathsRead.size(), templatesRead) << "the solved layer was rebuilt";
  EXPECT_EQ(manager->tesselContainersInLevel, layers);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(manager->GetCurrentTesselLayer(), layers[1]);
  EXPECT_EQ(manager->currentTesselContainerIndex, 1);

  FindAll(layers[1]);
  EXPECT_EQ(level.wins, 0) << "a layer was skipped";
  EXPECT_EQ(manager->GetCurrentTesselLayer(), layers[2]);
  // Lets the hand-over to the last layer play out before that layer is solved.
  RunFor(2);
  FindAll(layers[2]);
  EXPECT_EQ(level.wins, 1);
}

// Stacked boards: the layers waiting behind the one in play never show between its cells.
// Drawn, every point of a waiting cell that no cell in play covers but the plate does shows
// the plate.
TEST_F(ManagerLayersTest, WaitingLayersNeverShowBetweenTheCellsInPlay) {
  // Boards of 7, 15 and 17 cells: the larger ones behind have cells that fall into gaps of the
  // small one in front.
  level.layers = {boardtest::WordsOfLengths({4, 3}, 0), boardtest::WordsOfLengths({6, 5, 4}, 3),
                  boardtest::WordsOfLengths({5, 5, 4, 3}, 6)};
  StartLevel();
  board::TesselContainer* front = Layer(0);
  engine::OffscreenCanvas canvas(540, 960);
  ASSERT_TRUE(canvas.ok());
  // Matches the size of the canvas, so that the mapping taken below leads to the right pixels.
  scene.screenSize = {540, 960};
  scene.Frame(kDt, &canvas.renderer());
  const engine::Bitmap pixels = canvas.ReadPixels();
  const engine::CanvasMapping mapping = canvas.renderer().mapping();

  const float s = manager->ScaleContainer;
  // `playExtent` is unscaled, so it is multiplied by the board scale to give canvas units.
  const engine::Vec2 plateHalf = front->playExtent * (s / 2);
  const engine::Vec2 centre = front->gameObject().CanvasPosition();
  auto onPlate = [&](engine::Vec2 p) {
    // Keeps samples 30 units inside the plate, away from its rim.
    return std::abs(p.x - centre.x) < plateHalf.x - 30 &&
           std::abs(p.y - centre.y) < plateHalf.y - 30;
  };
  auto underFrontCell = [&](engine::Vec2 p) {
    // A cell is drawn 120 wide, so 64 reaches a little past its half-width of 60; a point that
    // near may show a front cell instead of the plate.
    for (board::TesselObj* c : front->GetTesselObjsInGame())
      if ((c->gameObject().CanvasPosition() - p).Length() < 64 * s) return true;
    return false;
  };
  int sampled = 0;
  for (size_t i = 1; i < manager->tesselContainersInLevel.size(); ++i)
    for (board::TesselObj* c : Layer(i)->GetTesselObjsInGame()) {
      // The waiting cells are active, so what keeps them out of sight has to be the plate drawn
      // over them.
      ASSERT_TRUE(c->gameObject().activeInHierarchy());
      const engine::Vec2 p = c->gameObject().CanvasPosition();
      if (!onPlate(p) || underFrontCell(p)) continue;
      const engine::Vec2 px = mapping.ToPixel(p);
      const uint8_t* rgb = pixels.At(int(px.x), int(px.y));
      const engine::Color plate = board::BOARD_PLATE_COLOR;
      // A tolerance of 3 steps out of 255 allows for rounding in the drawn colour.
      EXPECT_NEAR(rgb[0], plate.r * 255, 3) << "layer " << i;
      EXPECT_NEAR(rgb[1], plate.g * 255, 3) << "layer " << i;
      EXPECT_NEAR(rgb[2], plate.b * 255, 3) << "layer " << i;
      ++sampled;
    }
  // Guards against a test that passes without looking at anything: at least four waiting cells
  // must have been sampled.
  EXPECT_GT(sampled, 3) << "no waiting cell lies between the cells in play";
}

}  // namespace
