// Touch selection on the board, driven through pointer events as a finger would: picking the
// nearest cell, going back, neighbours only, the release, and the direction arrows.
#include <gtest/gtest.h>

#include "board/effects/ArrowDirectionObj.h"
#include "manager_fixture.h"

namespace {

using boardtest::ManagerFixture;
using boardtest::WordsOfLengths;
using Cells = std::vector<board::TesselObj*>;

class ManagerSelectionTest : public ManagerFixture {
 protected:
  board::TesselContainer* layer = nullptr;

  void SetUp() override {
    ManagerFixture::SetUp();
    level.layers = {WordsOfLengths({5, 4, 6, 5, 4}, 0)};  // 24 letters
    StartLevel();
    layer = Layer(0);
  }

  Cells InPlay() const {
    Cells out;
    for (auto* c : layer->GetTesselObjsInGame())
      if (!c->isCompleted) out.push_back(c);
    return out;
  }

  // A cell in play with two neighbours in play that are not neighbours of each other.
  struct Fork {
    board::TesselObj *a = nullptr, *b = nullptr, *c = nullptr;
  };
  Fork FindFork() const {
    Cells cells = InPlay();
    auto inPlay = [&](board::TesselObj* o) {
      return std::find(cells.begin(), cells.end(), o) != cells.end();
    };
    for (auto* a : cells)
      for (auto* b : a->GetTesselsConnectAround())
        for (auto* c : a->GetTesselsConnectAround())
          if (b != c && inPlay(b) && inPlay(c) && !b->CanConnect(c)) return {a, b, c};
    return {};
  }
  // A cell in play that is not a neighbour of `a`.
  board::TesselObj* FarFrom(board::TesselObj* a) const {
    for (auto* o : InPlay())
      if (o != a && !a->CanConnect(o)) return o;
    return nullptr;
  }
};

TEST_F(ManagerSelectionTest, GoingBackOntoTheLastButOneDropsTheLastAndTheDragGoesOnFromThere) {
  Fork f = FindFork();
  ASSERT_NE(f.a, nullptr);

  Down(f.a);
  MoveTo(f.b);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{f.a, f.b}));
  EXPECT_TRUE(f.b->selected);
  EXPECT_EQ(ShownPointers().size(), 1u);

  MoveTo(f.a);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{f.a}));
  EXPECT_EQ(level.removed, (Cells{f.b}));
  EXPECT_EQ(level.selected, (Cells{f.a}));
  EXPECT_FALSE(f.b->selected);
  EXPECT_TRUE(f.a->selected);
  EXPECT_TRUE(ShownPointers().empty()) << "the arrow on A toward B is hidden";

  // C is a neighbour of A, not of B: the selection continues from A.
  MoveTo(f.c);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{f.a, f.c}));
  EXPECT_EQ(level.shown, (Cells{f.a, f.b, f.c}));
  auto pointers = ShownPointers();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_NEAR(engine::Distance(board::WorldPosition(*pointers[0].first),
                               board::WorldPosition(f.a->gameObject())),
              0, 1e-3)
      << "the arrow sits on A";
}

TEST_F(ManagerSelectionTest, ACellThatIsNotANeighbourIsIgnoredAndTheDragThenContinues) {
  Fork f = FindFork();
  ASSERT_NE(f.a, nullptr);
  board::TesselObj* far = FarFrom(f.a);
  ASSERT_NE(far, nullptr);

  Down(f.a);
  MoveTo(far);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{f.a}));
  EXPECT_EQ(manager->tesselSelected.get(), far) << "picked, but not joined";
  EXPECT_FALSE(far->selected);
  EXPECT_EQ(level.shown, (Cells{f.a}));
  EXPECT_TRUE(ShownPointers().empty());

  MoveTo(f.b);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{f.a, f.b}));
  EXPECT_EQ(level.shown, (Cells{f.a, f.b}));
}

TEST_F(ManagerSelectionTest, TouchingTheLastCellOrOneFurtherBackChangesNothing) {
  Cells cells = layer->GetTesselObjsInGame();
  ASSERT_GE(cells.size(), 4u);
  // Consecutive cells of the path are neighbours.
  Down(cells[0]);
  MoveTo(cells[1]);
  MoveTo(cells[2]);
  MoveTo(cells[3]);
  const Cells selection{cells[0], cells[1], cells[2], cells[3]};
  ASSERT_EQ(manager->tesselSelectedContainer, selection);
  const size_t pointers = ShownPointers().size();
  EXPECT_EQ(pointers, 3u);

  for (auto* again : {cells[3], cells[0], cells[1], cells[3]}) {
    MoveTo(again);
    EXPECT_EQ(manager->tesselSelectedContainer, selection);
    EXPECT_EQ(level.shown.size(), 4u);
    EXPECT_TRUE(level.removed.empty());
    EXPECT_EQ(ShownPointers().size(), pointers);
  }
}

TEST_F(ManagerSelectionTest, TouchingTheGapOfAFoundWordPicksTheNearestCellStillOnTheBoard) {
  // Remove the second word as the level controller would.
  auto found = layer->GetWordData()[1];
  found->completed = true;
  Cells removed = layer->tesselsLayer.at(found->word);
  std::vector<engine::Vec2> gaps;
  for (auto* c : removed) {
    gaps.push_back(CanvasOf(c));
    c->DestroyWord();
    layer->RemoveTesselFound(c);
  }
  RunFor(0.2f);

  for (const engine::Vec2 canvas : gaps) {
    board::TesselObj* expected = nullptr;
    float best = 1e9f;
    for (auto* c : InPlay()) {
      float d = engine::Distance(CanvasOf(c), canvas);
      if (d < best) best = d, expected = c;
    }
    Down(canvas);
    EXPECT_EQ(manager->tesselSelected.get(), expected);
    EXPECT_FALSE(manager->tesselSelected->isCompleted);
    EXPECT_EQ(manager->tesselSelectedContainer, (Cells{expected}));
    Up();
  }
  EXPECT_EQ(level.wrongWords, int(removed.size()));
}

TEST_F(ManagerSelectionTest, AFarTouchTakesTheFirstCellAndAnEmptyLayerPicksNothing) {
  // Farther than 99 world units from every cell: the first cell in play is taken.
  manager->SelectTessel({500, 500});
  EXPECT_EQ(manager->tesselSelected.get(), InPlay().front());
  manager->ClearSelectWord();

  for (auto* c : layer->GetTesselObjsInGame()) c->isCompleted = true;
  level.shown.clear();
  manager->SelectTessel({0, 0});
  EXPECT_EQ(manager->tesselSelected.get(), nullptr);
  EXPECT_TRUE(level.shown.empty());
}

TEST_F(ManagerSelectionTest, LiftingTheFingerEndsTheSelectionAndNoTouchCountsWhileNotInPlay) {
  Cells cells = layer->GetTesselObjsInGame();
  Down(cells[0]);
  MoveTo(cells[1]);
  MoveTo(cells[2]);
  ASSERT_EQ(ShownPointers().size(), 2u);
  Up();
  EXPECT_EQ(level.wrongWords, 1);
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  EXPECT_TRUE(ShownPointers().empty());

  level.play = false;
  level.shown.clear();
  Down(cells[0]);
  MoveTo(cells[1]);
  Up();
  EXPECT_TRUE(level.shown.empty());
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  EXPECT_EQ(level.wrongWords, 1);
}

// The pointer shown for a direction: two decimals of x decide left, straight or right.
TEST_F(ManagerSelectionTest, ArrowPointerFollowsTheDirectionTable) {
  struct Case {
    engine::Vec2 direction;
    int pointer;
  };
  const Case cases[] = {
      {{0.05f, 0.99f}, board::ARROW_UP},      {{-0.004f, -1}, board::ARROW_DOWN},
      {{-0.01f, 1}, board::ARROW_UP_LEFT},    {{-0.8f, -0.6f}, board::ARROW_DOWN_LEFT},
      {{0.1f, 0.99f}, board::ARROW_UP_RIGHT}, {{0.099999f, -0.5f}, board::ARROW_DOWN_RIGHT},
      {{0.094f, -0.99f}, board::ARROW_DOWN},  {{0.0f, 0.0f}, board::ARROW_DOWN},
  };
  board::TesselObj* cell = layer->GetTesselObjsInGame().front();
  for (const Case& c : cases) {
    cell->ShowArrowDirection(c.direction);
    auto shown = ShownPointers();
    ASSERT_EQ(shown.size(), 1u) << c.direction.x << "," << c.direction.y;
    EXPECT_EQ(shown[0].second, c.pointer) << c.direction.x << "," << c.direction.y;
    cell->HideArrow();
  }

  // Along a real drag: the arrow on each cell points at the cell that followed it.
  Cells cells = layer->GetTesselObjsInGame();
  Down(cells[0]);
  MoveTo(cells[1]);
  auto shown = ShownPointers();
  ASSERT_EQ(shown.size(), 1u);
  engine::Vec2 d =
      board::WorldPosition(cells[1]->gameObject()) - board::WorldPosition(cells[0]->gameObject());
  EXPECT_EQ(shown[0].second, board::ArrowPointerIndex(d / d.Length()));
}

}  // namespace

namespace {

class ManagerBoardAreaTest : public boardtest::ManagerFixture {};

// The board area may be another object than the manager's: touches on it, between or away
// from the cells, still reach the manager, and the layer is fitted to it.
TEST_F(ManagerBoardAreaTest, TouchesOnASeparateBoardAreaReachTheManager) {
  engine::SceneObject* area = scene.CreateObject("WideArea");
  area->rect.sizeDelta = {1080, 1920};
  area->SetAsFirstSibling();  // drawn, and hit, behind the board
  manager->rectT = area;
  level.layers = {boardtest::WordsOfLengths({4, 3}, 0)};
  StartLevel();
  auto* layer = Layer(0);
  EXPECT_FLOAT_EQ(manager->ScaleContainer, 1080 / layer->GetRectT().sizeDelta.x);

  const engine::Vec2 below{0, -900};
  board::TesselObj* nearest = nullptr;
  float best = 1e9f;
  for (auto* c : layer->GetTesselObjsInGame()) {
    float d = engine::Distance(CanvasOf(c), below);
    if (d < best) best = d, nearest = c;
  }
  Down(below);
  EXPECT_EQ(manager->tesselSelectedContainer, (std::vector<board::TesselObj*>{nearest}));
  Up();
  EXPECT_EQ(level.wrongWords, 1);
}

}  // namespace
