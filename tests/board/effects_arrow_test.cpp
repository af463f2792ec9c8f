// The selection arrow: which of the six pointers a direction shows, and the arrow a cell takes
// from the pool, placed on the cell at the layer's scale with its pointer on the gap.
#include <gtest/gtest.h>

#include <cmath>

#include "board/TesselContainer.h"
#include "board/effects/ArrowDirectionObj.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/TemplateContainer.h"
#include "board/effects/WorldSpace.h"
#include "board_fixture.h"
#include "engine/log.h"

namespace {

using board::ArrowPointerIndex;
using board::WorldPosition;
using engine::Vec2;

TEST(ArrowPointerIndexTest, DirectionsPickThePointerOfTheirSixth) {
  struct Case {
    Vec2 direction;
    int pointer;
  };
  const Case cases[] = {
      // Below 0.10 after rounding to two decimals counts as straight; below 0.00 as left.
      {{0.05f, 0.99f}, 1},
      {{-0.004f, -1}, 0},
      {{-0.01f, 1}, 4},
      {{0.094f, 0.99f}, 1},
      {{0.096f, 0.99f}, 5},  // rounds to 0.10
      {{0.1f, -0.99f}, 2},
      {{-0.01f, -1}, 3},
      {{0, 1}, 1},
      {{0, -1}, 0},
      {{0, 0}, 0},  // no upward component: the lower pointer
      // The grid's diagonals lie 30 degrees off the horizontal.
      {{0.866f, 0.5f}, 5},
      {{0.866f, -0.5f}, 2},
      {{-0.866f, 0.5f}, 4},
      {{-0.866f, -0.5f}, 3},
      {{1, 0}, 2},
      {{-1, 0}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrowPointerIndex(c.direction), c.pointer)
        << "(" << c.direction.x << ", " << c.direction.y << ")";
}

class ScaledManager : public boardtest::FakeManager {
 public:
  float scale = 1;
  float GetScaleContainer() const override { return scale; }
};

class CellArrowTest : public boardtest::BoardFixture {
 protected:
  void SetUp() override {
    auto* templates = scene.CreateObject("Templates")->AddComponent<board::TemplateContainer>();
    board::InstallEffectTemplates(*templates);
    layer = MakeLayer();
    scaled.scale = 1.3f;
    layer->manager = &scaled;
    layer->GetRectT().localScale = {scaled.scale, scaled.scale};
    effects = scene.CreateObject("Effects")->AddComponent<board::EffectManager>();
  }
  // Pointers shown on the arrow, by index.
  static std::vector<int> Shown(const board::ArrowDirectionObj& a) {
    std::vector<int> out;
    for (size_t i = 0; i < a.arrows.size(); ++i)
      if (a.arrows[i]->activeSelf()) out.push_back(int(i));
    return out;
  }
  ScaledManager scaled;
  board::TesselContainer* layer = nullptr;
  board::EffectManager* effects = nullptr;
};

TEST_F(CellArrowTest, EveryNeighbourOfEveryGridCellGetsTheMatchingPointerOnTheGap) {
  const auto& cells = layer->GetTesselObjs();
  ASSERT_GE(cells.size(), 25u);
  int checked = 0;
  for (board::TesselObj* from : cells) {
    for (board::TesselObj* to : from->GetTesselsConnectAround()) {
      Vec2 a = WorldPosition(from->gameObject()), b = WorldPosition(to->gameObject());
      Vec2 d = b - a;
      // Expected from the grid coordinates: the column says left, straight or right, the
      // drawn height says up or down.
      int dx = to->GetX() - from->GetX();
      bool up = d.y > 0;
      int expected = dx < 0 ? (up ? 4 : 3) : dx == 0 ? (up ? 1 : 0) : (up ? 5 : 2);

      from->ShowArrowDirection(d / d.Length());
      board::ArrowDirectionObj* arrow = from->arrowDirectionObj.get();
      ASSERT_NE(arrow, nullptr);
      EXPECT_EQ(Shown(*arrow), std::vector<int>{expected})
          << "cell (" << from->GetX() << "," << from->GetY() << ") to (" << to->GetX() << ","
          << to->GetY() << ")";
      Vec2 at = WorldPosition(arrow->gameObject());
      EXPECT_NEAR(at.x, a.x, 1e-3f);
      EXPECT_NEAR(at.y, a.y, 1e-3f);
      EXPECT_FLOAT_EQ(arrow->gameObject().rect.localScale.x, 1.3f);
      // The pointer sits on the gap between the two cells.
      Vec2 pointer = WorldPosition(*arrow->arrows[size_t(expected)]);
      EXPECT_LT(Distance(pointer, (a + b) * 0.5f), 0.05f);
      from->HideArrow();
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(effects->arrowDirectionObjs.size(), 1u) << "one arrow, handed back each time";
}

TEST_F(CellArrowTest, HideArrowReturnsTheArrowAndForgetsIt) {
  layer->Setup(boardtest::Words({{"كتاب", false}, {"قلم", false}, {"ن", true}}), 0);
  const auto& inGame = layer->GetTesselObjsInGame();
  ASSERT_GE(inGame.size(), 3u);
  inGame[0]->ShowArrowDirection({0, 1});
  inGame[1]->ShowArrowDirection({0, -1});
  board::ArrowDirectionObj* first = inGame[0]->arrowDirectionObj.get();
  board::ArrowDirectionObj* second = inGame[1]->arrowDirectionObj.get();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "each cell of a selection has its own arrow";

  inGame[1]->HideArrow();
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_FALSE(inGame[1]->arrowDirectionObj);
  EXPECT_TRUE(first->gameObject().activeSelf());
  inGame[1]->HideArrow();  // again: nothing to hide

  // The finger moves on: the freed arrow serves the next cell.
  inGame[2]->ShowArrowDirection({0.866f, 0.5f});
  EXPECT_EQ(inGame[2]->arrowDirectionObj.get(), second);
  EXPECT_EQ(Shown(*second), std::vector<int>{5});

  effects->HideAllArrowDirection();
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_FALSE(second->gameObject().activeSelf());
}

TEST_F(CellArrowTest, WithoutEffectManagerNoArrowIsShown) {
  effects->gameObject().Destroy();
  scene.Frame(0.01f);
  engine::Log::Capture log;
  board::TesselObj* cell = layer->GetTesselObjs()[0];
  cell->ShowArrowDirection({0, 1});
  EXPECT_FALSE(cell->arrowDirectionObj);
  cell->HideArrow();
}

}  // namespace
