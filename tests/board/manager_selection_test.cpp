// Touch selection on the board, driven through pointer events as a finger would: picking the
// cell under the finger, going back, neighbours only, the release, and the direction arrows.
#include <gtest/gtest.h>

#include <functional>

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

TEST_F(ManagerSelectionTest, TouchingTheHoleOfAFoundWordPicksNothing) {
  // Remove the second word as the level controller would.
  auto found = layer->GetWordData()[1];
  found->completed = true;
  Cells removed = layer->tesselsLayer.at(found->word);
  std::vector<engine::Vec2> holes;
  for (auto* c : removed) {
    holes.push_back(CanvasOf(c));
    c->DestroyWord();
    layer->RemoveTesselFound(c);
  }
  RunFor(0.2f);

  for (const engine::Vec2 canvas : holes) {
    Down(canvas);
    EXPECT_EQ(manager->tesselSelected.get(), nullptr);
    EXPECT_TRUE(manager->tesselSelectedContainer.empty());
    Up();
  }
  EXPECT_TRUE(level.shown.empty());
  // A cell still on the board is taken as before.
  board::TesselObj* open = InPlay().front();
  Down(open);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{open}));
  Up();
}

// Points around a cell in halves of its drawn hexagon's width (a) and height (b), from its
// centre: only those inside the hexagon pick it; the gaps between cells pick nothing.
TEST_F(ManagerSelectionTest, ACellIsPickedOnlyWhileTheFingerIsInsideItsHexagon) {
  struct Case {
    float x, y;  // in a and b
    bool picks;
    const char* where;
  };
  const Case cases[] = {
      {0, 0, true, "centre"},
      {0.95f, 0, true, "by the right corner"},
      {-0.45f, 0.95f, true, "under the top edge"},
      {0.45f, -0.95f, true, "over the bottom edge"},
      {0, 1.05f, false, "the gap above"},
      {-1.03f, 0, false, "past the left corner"},
      {0.7f, 0.9f, false, "inside its box, outside its hexagon"},
  };
  board::TesselObj* cell = InPlay().at(InPlay().size() / 2);
  engine::SceneObject& shape = cell->GetTesselImage()->gameObject();
  const engine::Vec2 half = shape.Size() * 0.5f;
  const engine::Vec2 centre = shape.LocalMin() + half;
  for (const Case& c : cases) {
    const engine::Vec2 at =
        shape.LocalToCanvas().Apply(centre + engine::Vec2{c.x * half.x, c.y * half.y});
    Down(at);
    EXPECT_EQ(manager->tesselSelected.get(), c.picks ? cell : nullptr) << c.where;
    EXPECT_EQ(manager->tesselSelectedContainer, c.picks ? Cells{cell} : Cells{}) << c.where;
    Up();
  }

  // A layer whose cells are all found picks nothing anywhere.
  for (auto* c : layer->GetTesselObjsInGame()) c->isCompleted = true;
  level.shown.clear();
  Down(CanvasOf(cell));
  EXPECT_EQ(manager->tesselSelected.get(), nullptr);
  EXPECT_TRUE(level.shown.empty());
  Up();
}

TEST_F(ManagerSelectionTest, DraggingPastTheBoardsEdgeAddsNoLetterTheFingerNeverTouched) {
  // From the lowest cell straight down off the board, then along below it: no other cell of
  // the board lies under that path.
  Cells cells = InPlay();
  board::TesselObj* bottom = *std::min_element(
      cells.begin(), cells.end(), [](auto* a, auto* b) { return CanvasOf(a).y < CanvasOf(b).y; });
  const engine::Vec2 start = CanvasOf(bottom);
  Down(bottom);
  for (float dy = 50; dy <= 400; dy += 50) MoveTo(start - engine::Vec2{0, dy});
  for (float dx = -600; dx <= 600; dx += 40) MoveTo(start + engine::Vec2{dx, -400});
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{bottom}));
  EXPECT_EQ(level.shown, (Cells{bottom}));
  EXPECT_TRUE(ShownPointers().empty());

  // Back on the board: the next cell the finger enters joins.
  board::TesselObj* next = nullptr;
  for (auto* n : bottom->GetTesselsConnectAround())
    if (std::find(cells.begin(), cells.end(), n) != cells.end()) next = n;
  ASSERT_NE(next, nullptr);
  MoveTo(next);
  EXPECT_EQ(manager->tesselSelectedContainer, (Cells{bottom, next}));
  Up();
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
  EXPECT_FLOAT_EQ(manager->ScaleContainer,
                  std::min({1080 / layer->playExtent.x, 1920 / layer->playExtent.y,
                            board::TesselContainerManager::MAX_BOARD_SCALE}));

  // Pressed far below the board: the press reaches the manager but no cell is under it; the
  // drag goes on onto a cell, which starts the selection.
  board::TesselObj* cell = layer->GetTesselObjsInGame().front();
  Down(engine::Vec2{0, -900});
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  MoveTo(engine::Vec2{300, -880});
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  MoveTo(cell);
  EXPECT_EQ(manager->tesselSelectedContainer, (std::vector<board::TesselObj*>{cell}));
  Up();
  EXPECT_EQ(level.wrongWords, 1);
}

}  // namespace

namespace {

using boardtest::WordsOfLengths;
using Cells = std::vector<board::TesselObj*>;

class ManagerOpenBoardTest : public boardtest::ManagerFixture {
 protected:
  // A cell of the layer that is drawn now, or null.
  static board::TesselObj* ShownCell(const board::TesselContainer* layer) {
    for (auto* c : layer->GetTesselObjsInGame())
      if (c->gameObject().activeInHierarchy() && c->GetRectT().localScale.x > 0.9f) return c;
    return nullptr;
  }
  // Plays frames until `when` holds.
  void RunUntil(const std::function<bool()>& when) {
    for (int i = 0; i < 2000 && !when(); ++i) scene.Frame(kDt);
    ASSERT_TRUE(when());
  }
  // Taps far from the board and on the cell, and expects neither to reach the level.
  void ExpectNoTouchReaches(board::TesselObj* cell, const char* when) {
    Down(engine::Vec2{-490, 490});
    Up();
    ASSERT_NE(cell, nullptr) << when;
    Down(cell);
    MoveTo(cell);
    Up();
    EXPECT_TRUE(level.shown.empty()) << when;
    EXPECT_EQ(level.wrongWords, 0) << when;
    EXPECT_TRUE(manager->tesselSelectedContainer.empty()) << when;
  }
  // A tap on the cell reaches the level.
  void ExpectATapReaches(board::TesselObj* cell, const char* when) {
    Down(cell);
    EXPECT_EQ(level.shown, Cells{cell}) << when;
    Up();
    EXPECT_EQ(level.wrongWords, 1) << when;
    level.shown.clear();
    level.wrongWords = 0;
  }
};

// While a board opens, comes forward or shrinks for a shuffle, touches reach no layer: not the
// one waiting off-screen, not the one on its way in.
TEST_F(ManagerOpenBoardTest, NoTouchReachesABoardThatHasNotOpened) {
  level.layers = {WordsOfLengths({4, 3}, 0), WordsOfLengths({5, 2}, 3), WordsOfLengths({3, 3}, 6)};
  manager->SetUp();
  RunUntil([&] { return manager->LoadAllBoardSuccess && ShownCell(Layer(2)); });
  ExpectNoTouchReaches(ShownCell(Layer(2)), "while the waiting layers open");

  RunUntil([&] { return manager->TesselContainerIndex == 0 && ShownCell(Layer(0)); });
  ASSERT_NE(manager->gameState, board::GameState::NONE);
  ExpectNoTouchReaches(ShownCell(Layer(0)), "while the first layer opens");
  RunUntil([&] { return manager->gameState == board::GameState::NONE; });
  ExpectATapReaches(ShownCell(Layer(0)), "once it has opened");

  FindAll(Layer(0));
  RunFor(1.3f);  // the second layer is on its way forward
  ASSERT_EQ(manager->gameState, board::GameState::WAIT_RUN_ANIMATION_NEXT_LAYER);
  ExpectNoTouchReaches(ShownCell(Layer(1)), "while the next layer comes forward");
  RunUntil([&] { return manager->gameState == board::GameState::NONE; });
  ExpectATapReaches(ShownCell(Layer(1)), "once it has come forward");

  Layer(1)->Shuffle();
  board::TesselObj* last = Layer(1)->GetTesselObjsInGame().back();
  ExpectNoTouchReaches(last, "while the board shrinks for a shuffle");
  RunFor(Layer(1)->DurationLoadShuffleSuccess);
  ExpectATapReaches(ShownCell(Layer(1)), "after the shuffle");
}

// A shuffle under the finger ends the selection in the level too, and the drag then picks
// nothing more: its letters would otherwise run on into the rebuilt board's.
TEST_F(ManagerOpenBoardTest, AShuffleUnderTheFingerEndsTheSelectionUntilTheFingerLifts) {
  level.layers = {WordsOfLengths({5, 4, 6}, 0)};
  StartLevel();
  auto* layer = Layer(0);
  Cells cells = layer->GetTesselObjsInGame();
  Down(cells[0]);
  MoveTo(cells[1]);
  ASSERT_EQ(level.selected, (Cells{cells[0], cells[1]}));

  layer->Shuffle();
  EXPECT_TRUE(level.selected.empty()) << "the level still holds the letters";
  EXPECT_EQ(level.wrongWords, 1);
  RunFor(layer->DurationLoadShuffleSuccess);
  level.shown.clear();
  Cells rebuilt = layer->GetTesselObjsInGame();
  for (size_t i = 0; i + 1 < rebuilt.size() && i < 4; ++i) MoveTo(rebuilt[i]);
  EXPECT_TRUE(level.shown.empty());
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
  Up();

  Down(rebuilt[0]);
  EXPECT_EQ(level.shown, Cells{rebuilt[0]});
  Up();
}

}  // namespace
