// The board manager opens a level: layers built off-screen, set-up reports counted once, the
// layers opened from the last to the first, the waiting ones pushed back, dropped layers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "board/MakePositionCreateFile.h"
#include "manager_fixture.h"

namespace {

using board::GameState;
using boardtest::ManagerFixture;
using boardtest::WordsOfLengths;

class ManagerOpeningTest : public ManagerFixture {};

TEST_F(ManagerOpeningTest, ThreeLayersOpenTwoOneZeroAndTheFirstTwoEndFadedAndShrunkBehindZero) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3), WordsOfLengths({3, 3}, 6)};
  level.help = true;
  manager->SetUp();

  // Built at the end of the frame, off-screen, before any report arrives.
  scene.Frame(kDt);
  ASSERT_EQ(manager->tesselContainersInLevel.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Layer(i)->Layer, int(i));
    EXPECT_GT(board::WorldPosition(Layer(i)->gameObject()).x, 9000);
    EXPECT_TRUE(Layer(i)->LoadSuccess);
  }
  EXPECT_FALSE(manager->LoadAllBoardSuccess);
  RunFor(0.03f);
  ASSERT_TRUE(manager->LoadAllBoardSuccess);
  EXPECT_EQ(manager->GetCurrentTesselLayer(), Layer(0));
  ASSERT_EQ(level.layersHanded.size(), 1u);
  EXPECT_EQ(level.layersHanded[0], &Layer(0)->tesselsLayer);

  // Record which layer is drawn on top each time a new opening starts.
  std::vector<board::TesselContainer*> openedOrder;
  for (int i = 0; i < 2000 && manager->gameState != GameState::NONE; ++i) {
    scene.Frame(kDt);
    for (size_t k = 0; k < 3; ++k)
      if (Layer(k)->PlayingAnimation &&
          std::find(openedOrder.begin(), openedOrder.end(), Layer(k)) == openedOrder.end())
        openedOrder.push_back(Layer(k));
  }
  ASSERT_EQ(manager->gameState, GameState::NONE);
  EXPECT_EQ(openedOrder, (std::vector<board::TesselContainer*>{Layer(2), Layer(1), Layer(0)}));
  // Hint layers are made in opening order: hint layer k belongs to board layer 2 - k.
  ASSERT_EQ(hints.made.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(hints.made[k]->words, level.layers[2 - k]);
  EXPECT_EQ(hints.currentCalls, std::vector<int32_t>{2});
  EXPECT_EQ(boosters.delayed, std::vector<bool>{true});
  EXPECT_EQ(level.helps, 1);

  // Layer 0 in play on top; 1 and 2 behind, faded, shrunk, deaf to touches, rows hidden.
  auto& area = manager->gameObject();
  EXPECT_EQ(area.Child(area.ChildCount() - 1), &Layer(0)->gameObject());
  EXPECT_FLOAT_EQ(Alpha(Layer(0)), 1);
  EXPECT_FLOAT_EQ(Layer(0)->GetRectT().localScale.x, manager->ScaleContainer);
  EXPECT_TRUE(Layer(0)->GetCanvasGroup()->blocksRaycasts);
  for (size_t k : {1u, 2u}) {
    auto* layer = Layer(k);
    EXPECT_NEAR(Alpha(layer), 0.3f, 1e-4) << k;
    EXPECT_NEAR(layer->GetRectT().localScale.x, 0.8f, 1e-4) << k;
    EXPECT_NEAR(layer->GetRectT().localScale.y, 0.8f, 1e-4) << k;
    EXPECT_FALSE(layer->GetCanvasGroup()->blocksRaycasts);
    EXPECT_FALSE(layer->GetCanvasGroup()->interactable);
    EXPECT_EQ(layer->GetRectT().anchoredPosition, (engine::Vec2{0, 0}));
    auto* rows = hints.For(level.layers[k]);
    ASSERT_NE(rows, nullptr);
    EXPECT_NEAR(rows->RowAlpha(), 0, 1e-4);
    EXPECT_EQ(rows->visibleCalls, std::vector<bool>{false});
    for (auto* cell : layer->GetTesselObjsInGame()) {
      EXPECT_TRUE(cell->gameObject().activeSelf());
      EXPECT_NE(cell->Target.get(), nullptr);
    }
  }
  // Every cell of layer 0 has appeared with its letter.
  for (auto* cell : Layer(0)->GetTesselObjsInGame()) {
    EXPECT_NEAR(cell->GetRectT().localScale.x, cell->GetScaleOrigin(), 1e-4);
    EXPECT_TRUE(cell->wordImage->gameObject().activeSelf());
  }
}

TEST_F(ManagerOpeningTest, ShuffleReportsAfterTheFirstSetUpNeverRestartTheOpening) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3)};
  StartLevel();
  const size_t hintLayers = hints.made.size();
  EXPECT_LT(manager->countLoadSuccess, 0);

  for (int round = 0; round < 3; ++round) {
    Layer(0)->Shuffle();
    Layer(1)->Shuffle();
    for (int i = 0; i < 300; ++i) {
      scene.Frame(kDt);
      ASSERT_EQ(manager->gameState, GameState::NONE) << "round " << round << " frame " << i;
    }
  }
  EXPECT_LT(manager->countLoadSuccess, -9000);
  EXPECT_EQ(hints.made.size(), hintLayers);
  EXPECT_EQ(hints.currentCalls.size(), 1u);
  EXPECT_EQ(boosters.delayed.size(), 1u);
}

TEST_F(ManagerOpeningTest, ALayerWithNothingToPlayIsDroppedAndALevelLeftWithoutLayersIsWon) {
  auto done = WordsOfLengths({3, 4}, 2);
  for (auto& w : done) w->completed = true;
  auto fillers = WordsOfLengths({1, 1}, 9);
  for (auto& w : fillers) w->isIgnored = true;

  // One playable layer between two empty ones: only it is kept, and it opens.
  level.layers = {done, WordsOfLengths({4, 3}, 0), fillers};
  StartLevel();
  ASSERT_EQ(manager->tesselContainersInLevel.size(), 1u);
  EXPECT_EQ(Layer(0)->Layer, 1);
  EXPECT_EQ(manager->GetCurrentTesselLayer(), Layer(0));
  RunFor(0.5f);
  EXPECT_EQ(level.wins, 0);

  // Nothing at all to play: won 0.2 s after the set-up.
  level.layers = {done, fillers};
  manager->SetUp();
  RunFor(0.15f);
  EXPECT_TRUE(manager->tesselContainersInLevel.empty());
  EXPECT_EQ(level.wins, 0);
  RunFor(0.1f);
  EXPECT_EQ(level.wins, 1);
  RunFor(1.0f);
  EXPECT_EQ(level.wins, 1);
}

TEST_F(ManagerOpeningTest, ResetDropsTheOldLayersAndANewLevelStartsClean) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3)};
  StartLevel();
  auto oldLayer = engine::Ref<board::TesselContainer>(Layer(0));

  // A new level while the old one is mid-way: the old layers are gone and report nothing.
  level.layers = {WordsOfLengths({6}, 1)};
  manager->SetUp();
  EXPECT_EQ(manager->gameState, GameState::NONE);
  EXPECT_EQ(manager->GetCurrentTesselLayer(), nullptr);
  StartLevel();
  EXPECT_FALSE(oldLayer);
  ASSERT_EQ(manager->tesselContainersInLevel.size(), 1u);
  EXPECT_EQ(manager->gameObject().ChildCount(), 1u);
  EXPECT_EQ(Layer(0)->GetWordData(), level.layers[0]);
  EXPECT_EQ(hints.currentCalls.back(), 0);
}

// The canvas box around the cells in play of a layer (each cell as wide as drawn).
std::pair<engine::Vec2, engine::Vec2> CellsBox(board::TesselContainer& layer, float scale) {
  engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  const engine::Vec2 half = engine::Vec2{120, 104} * (scale / 2);
  for (board::TesselObj* c : layer.GetTesselObjsInGame()) {
    const engine::Vec2 p = c->gameObject().CanvasPosition();
    lo = {std::min(lo.x, p.x - half.x), std::min(lo.y, p.y - half.y)};
    hi = {std::max(hi.x, p.x + half.x), std::max(hi.y, p.y + half.y)};
  }
  return {lo, hi};
}

// The cells in play, not the whole grid, fill the board area: centred on it, as large as its
// shorter fit allows, a small board up to the largest scale; kept fitted when the area changes.
TEST_F(ManagerOpeningTest, TheCellsInPlayFillTheBoardArea) {
  struct Case {
    std::initializer_list<int> words;
    engine::Vec2 area;
  } cases[] = {
      {{4, 3}, {900, 600}},  // a 7-cell board: at the largest scale
      {{5, 4}, {1000, 700}},
      {{6, 5, 4, 4, 3, 3}, {1000, 780}},  // 25 letters: fitted by the area
      {{6, 5, 4, 4, 3, 3}, {500, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.area));
    manager->gameObject().rect.sizeDelta = c.area;
    level.layers = {WordsOfLengths(c.words, 0)};
    StartLevel();
    board::TesselContainer& layer = *Layer(0);
    const engine::Vec2 extent = layer.playExtent;
    ASSERT_GT(extent.x, 0);
    const float expected = std::min(
        {c.area.x / extent.x, c.area.y / extent.y, board::TesselContainerManager::MAX_BOARD_SCALE});
    EXPECT_FLOAT_EQ(manager->ScaleContainer, expected);
    EXPECT_FLOAT_EQ(layer.GetRectT().localScale.x, expected);
    auto [lo, hi] = CellsBox(layer, expected);
    const engine::Vec2 centre = manager->gameObject().CanvasPosition();
    EXPECT_NEAR((lo.x + hi.x) / 2, centre.x, 1);
    EXPECT_NEAR((lo.y + hi.y) / 2, centre.y, 1);
    EXPECT_LE(hi.x - lo.x, c.area.x + 0.5f);
    EXPECT_LE(hi.y - lo.y, c.area.y + 0.5f);
    // The plate takes the cells' box with its margin.
    EXPECT_EQ(layer.plate->gameObject().rect.sizeDelta, extent);
  }
  // Kept fitted every frame when the area changes.
  manager->gameObject().rect.sizeDelta = {400, 800};
  scene.Frame(kDt);
  const engine::Vec2 extent = Layer(0)->playExtent;
  EXPECT_FLOAT_EQ(manager->ScaleContainer, std::min(400 / extent.x, 800 / extent.y));
  EXPECT_FLOAT_EQ(Layer(0)->GetRectT().localScale.x, manager->ScaleContainer);
}

TEST_F(ManagerOpeningTest, GeneratorModeRunsTheGeneratorsAndWritesOneFileForTheLevel) {
  const std::string folder =
      ::testing::TempDir() + "/manager_generator_" + std::to_string(::getpid());
  auto* writer = manager->gameObject().AddComponent<board::MakePositionCreateFile>();
  writer->originPath = folder;
  manager->makePositionCreateFile = writer;
  level.generator = true;
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3)};

  manager->SetUp();
  RunFor(0.05f);
  EXPECT_EQ(manager->gameState, GameState::NONE);
  ASSERT_EQ(manager->GetTesselsMakeLevelPosition().size(), 2u);
  for (int i = 0; i < 1000 && level.filesWritten == 0; ++i) scene.Frame(kDt);
  EXPECT_EQ(manager->gameState, GameState::MAKE_LEVEL_POSITION);
  EXPECT_EQ(level.filesWritten, 1);
  EXPECT_TRUE(manager->LoadAllBoardSuccess);
  for (auto* maker : manager->GetTesselsMakeLevelPosition()) {
    EXPECT_TRUE(maker->LoadBoardSuccess);
    EXPECT_EQ(maker->countCreateBoardSuccess, 2);
  }
  EXPECT_TRUE(std::filesystem::exists(folder + "/001002_Position.json"));
  // Generator layers never open.
  EXPECT_TRUE(hints.made.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
