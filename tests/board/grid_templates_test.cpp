// The authored board grid and the shipped position templates, checked against each other.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "board/BoardGrid.h"
#include "board/PositionTemplate.h"
#include "board/TesselLayerBuilder.h"
#include "board_fixture.h"

namespace {

using board::BoardGrid;
using boardtest::ShippedGrid;

// Angle in degrees, 0..360, of b seen from a.
int AngleOf(engine::Vec2 a, engine::Vec2 b) {
  // atan2 gives -180 to 180 degrees with y pointing up. Adding 360 before the remainder brings
  // this into 0 to 359: straight down is -90, which becomes 270.
  double deg = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / 3.14159265358979;
  return (static_cast<int>(std::lround(deg)) + 360) % 360;
}

TEST(BoardGrid, ShippedGridIsHexagonsInColumnsWithTheirSixNeighbours) {
  const BoardGrid& g = ShippedGrid();
  // Asserted because the column check below reads cells[0].
  ASSERT_GE(g.cells.size(), 30u);
  // The smallest distance between two centres serves as the unit for touching, so the test needs
  // no fixed cell size. The inner loop stops at i, which visits each pair once and skips a cell's
  // distance to itself.
  float nearest = 1e9f;
  for (size_t i = 0; i < g.cells.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      nearest = std::min(nearest, engine::Distance(g.cells[i].position, g.cells[k].position));
  // Up, down, up-left, down-left, up-right, down-right for flat-topped hexagons.
  const std::vector<int> order{90, 270, 150, 210, 30, 330};
  for (size_t i = 0; i < g.cells.size(); ++i) {
    const auto& c = g.cells[i];
    std::set<int> touching;
    // Touching hexagons lie at the nearest distance and the next ring starts at about 1.73 times
    // that, so a factor of 1.1 allows for rounding without taking in a second ring.
    for (size_t k = 0; k < g.cells.size(); ++k)
      if (k != i && engine::Distance(c.position, g.cells[k].position) < nearest * 1.1f)
        touching.insert(int(k));
    // Comparing sets checks both directions: a listed cell that does not touch fails, and so does
    // a touching cell that is not listed.
    std::set<int> listed(c.neighbours.begin(), c.neighbours.end());
    EXPECT_EQ(listed, touching) << "cell " << i;
    // The slot only moves forward, so gaps at the rim are fine but a wrong order is not. Angles
    // 90, 210, 30 match slots 0, 3 and 4; with 210 before 90, the search for 90 runs off the end
    // and fails.
    size_t slot = 0;
    for (int k : c.neighbours) {
      int angle = AngleOf(c.position, g.cells[size_t(k)].position);
      while (slot < order.size() && std::abs(order[slot] - angle) > 2) ++slot;
      EXPECT_LT(slot, order.size()) << "cell " << i << " neighbour " << k << " at " << angle;
    }
    // Columns: same column straight above or below, odd columns half a row lower.
    EXPECT_NEAR(c.position.x - g.cells[0].position.x,
                (c.x - g.cells[0].x) * (g.cells[size_t(g.Find(1, 0))].position.x -
                                        g.cells[size_t(g.Find(0, 0))].position.x),
                0.5f);
    // Positions are measured from the layer's centre, so the centre's offset plus half a cell must
    // stay within half the layer for the whole cell to fit.
    EXPECT_LE(std::fabs(c.position.x) + g.cellSize / 2, g.layerSize.x / 2) << "cell " << i;
    EXPECT_LE(std::fabs(c.position.y) + g.cellSize / 2, g.layerSize.y / 2) << "cell " << i;
  }
}

TEST(BoardGrid, BrokenGridsAreRefusedWithTheReason) {
  // A valid ring of 25 cells in one column, then one fault per case.
  auto column = [](int n, std::string extraNeighbourOf0 = "") {
    // Builds a chain in which each cell lists the one before and the one after: cell 0 lists 1,
    // cell 1 lists 0 and 2, cell 24 lists 23. The extra text is added to cell 0 alone.
    std::string s = R"({"cells":[)";
    for (int i = 0; i < n; ++i) {
      std::string nb;
      if (i > 0) nb += std::to_string(i - 1);
      if (i + 1 < n) nb += (nb.empty() ? "" : ",") + std::to_string(i + 1);
      if (i == 0 && !extraNeighbourOf0.empty()) nb += "," + extraNeighbourOf0;
      s += (i ? "," : "") + std::string(R"({"x":0,"y":)") + std::to_string(i) +
           R"(,"position":[0,0],"neighbours":[)" + nb + "]}";
    }
    return s + "]}";
  };
  // The unchanged chain must parse, so that each error below comes from the one fault put in. Its
  // positions are all the same point, which shows that the parser does not compare the geometry
  // with the neighbour lists.
  EXPECT_TRUE(board::ParseBoardGrid(column(25)).ok()) << board::ParseBoardGrid(column(25)).error;
  // The chain cases turn on cell 0's list. With 7 added, cell 7 still lists only 6 and 8; 99 lies
  // beyond the 25 cells; 0 is the cell itself; and 1 is already there.
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"not json", "not a JSON object"},
      {R"({"cellSize":1})", "no \"cells\""},
      {column(24), "has 24 cells"},
      {column(25, "7"), "not the other way round"},
      {column(25, "99"), "has neighbour 99"},
      {column(25, "0"), "has neighbour 0"},
      {column(25, "1"), "twice"},
      {R"({"cells":[{"x":0,"y":0,"position":[0,0]}]})", "bad field"},
      // Numbers the fields cannot hold are refused before they are converted.
      {R"({"cellSize":1e300,"cells":[]})", "cellSize: number out of range"},
      {R"({"cells":[{"x":1e300,"y":0,"position":[0,0],"neighbours":[]}]})",
       "cell 0 x: number out of range"},
      {R"({"cells":[{"x":0,"y":0.5,"position":[0,0],"neighbours":[]}]})",
       "cell 0 y: expected a whole number"},
      {R"({"cells":[{"x":0,"y":0,"position":[-1e300,0],"neighbours":[]}]})",
       "cell 0 position: number out of range"},
      {R"({"cells":[{"x":0,"y":0,"position":[0,0],"neighbours":[1e300]}]})",
       "cell 0 neighbours[0]: number out of range"},
      {R"({"cells":[{"x":0,"y":0,"position":[0,0],"neighbours":[],"index":-1}]})",
       "cell 0 index: number out of range"},
  };
  for (const auto& c : cases) {
    board::GridRead r = board::ParseBoardGrid(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    // The reason is checked as well as the refusal, because a grid turned down for some other
    // fault would otherwise pass.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    // A refused grid comes back empty, so a caller cannot go on with half of it.
    EXPECT_TRUE(r.grid.cells.empty());
  }
  board::GridRead missing = board::LoadBoardGrid([](const std::string&) { return std::nullopt; });
  EXPECT_NE(missing.error.find("board/grid is missing"), std::string::npos);
}

TEST(PositionTemplates, EveryShippedTemplateIsAPathOfNeighboursOnTheGrid) {
  const BoardGrid& g = ShippedGrid();
  auto read = board::DefaultResourceReader();
  for (int n = 10; n <= 25; ++n) {
    for (int r = 1; r <= board::TEMPLATES_PER_SIZE; ++r) {
      // The loader is given no grid here, so it checks only form and length. The path rules are
      // tested below, independently of the loader's own check.
      board::TemplateRead t = board::LoadPositionTemplate(read, n, r);
      ASSERT_TRUE(t.ok()) << t.error;
      ASSERT_GE(t.cells.size(), size_t(n)) << n << "/" << r;
      std::set<int> seen;
      // Minus one means no cell yet, so the first cell of a template has no neighbour check.
      int previous = -1;
      for (const auto& cell : t.cells) {
        int index = g.Find(cell.x, cell.y);
        // Find gives a negative index for coordinates without a cell. That must stop the test,
        // since the index becomes previous and goes into AreNeighbours.
        ASSERT_GE(index, 0) << n << "/" << r << " cell (" << cell.x << ", " << cell.y << ")";
        EXPECT_EQ(cell.letterPosition, index) << n << "/" << r;
        EXPECT_TRUE(seen.insert(index).second)
            << n << "/" << r << " uses cell " << index << " twice";
        if (previous >= 0) {
          EXPECT_TRUE(g.AreNeighbours(previous, index))
              << n << "/" << r << ": " << previous << " -> " << index;
        }
        previous = index;
      }
    }
  }
}

TEST(PositionTemplates, GivenTheGridTheLoaderRefusesATemplateThatIsNoPathOnIt) {
  const BoardGrid& g = ShippedGrid();
  const auto shipped = board::DefaultResourceReader()("LevelPositionTemplates/12/4");
  ASSERT_TRUE(shipped);
  const std::vector<board::TesselCell> good = board::ParsePositionTemplate(*shipped).cells;
  // The changes below reach up to c[8], so the template must be long enough before they run.
  ASSERT_GE(good.size(), 12u);
  // Each change breaks one rule of a path: a coordinate the grid lacks, a cell used again, and two
  // cells swapped so that a step no longer leads to a neighbour.
  struct Case {
    const char* what;
    std::function<void(std::vector<board::TesselCell>&)> change;
    const char* reason;
  } cases[] = {
      {"off the grid", [](auto& c) { c[4].y = 99; }, "cell 4 (" /*x*/},
      {"a cell twice", [](auto& c) { c[6] = c[5]; }, "cell 6 ("},
      {"a jump", [](auto& c) { std::swap(c[1], c[8]); }, "is no neighbour of the cell before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<board::TesselCell> cells = good;
    c.change(cells);
    // From the inside out, this wraps the cells as a word, the word as a board, the board as a
    // layer and the layer as a file, the same nesting the loader unwraps.
    const std::string text =
        board::WrapStrings({board::WrapStrings({board::WrapStrings({board::WrapCells(cells)})})});
    auto reader = [&](const std::string&) { return std::optional<std::string>(text); };
    // Loading without the grid succeeds, so the refusal that follows comes from the path check and
    // not from a badly built text.
    EXPECT_TRUE(board::LoadPositionTemplate(reader, 12, 4).ok());  // well-formed all the same
    board::TemplateRead t = board::LoadPositionTemplate(reader, 12, 4, &g);
    EXPECT_FALSE(t.ok());
    EXPECT_NE(t.error.find("LevelPositionTemplates/12/4: "), std::string::npos) << t.error;
    EXPECT_NE(t.error.find(c.reason), std::string::npos) << t.error;
    EXPECT_TRUE(t.cells.empty());
  }
  // The unchanged template passes the same check, so it is the change that gets the others
  // refused.
  auto reader = [&](const std::string&) { return shipped; };
  EXPECT_TRUE(board::LoadPositionTemplate(reader, 12, 4, &g).ok());
}

TEST(PositionTemplates, FolderIsTheLetterCountClampedToTenThroughTwentyFive) {
  // Seven letters read from folder 10 and 26 from folder 25, so the cases cover both sides of each
  // bound as well as the bounds themselves.
  const std::pair<int, int> cases[] = {{1, 10},  {7, 10},  {10, 10}, {17, 17},
                                       {25, 25}, {26, 25}, {40, 25}};
  for (auto [letters, folder] : cases) EXPECT_EQ(board::TemplateFolderFor(letters), folder);
  EXPECT_EQ(board::TemplateResourcePath(12, 7), "LevelPositionTemplates/12/7");
}

TEST(PositionTemplates, BrokenTemplatesGiveAContentErrorNamingTheResource) {
  using board::TesselCell;
  // Puts a word text inside board, layer and file wrappers, so a fault in the word is reached only
  // after three good levels.
  auto nest = [](const std::string& word) {
    return board::WrapStrings({board::WrapStrings({board::WrapStrings({word})})});
  };
  std::vector<TesselCell> three(3);
  for (int i = 0; i < 3; ++i) three[size_t(i)].x = i;
  // A text of nullopt stands for a resource the reader cannot find. The other cases go inwards
  // from file to layer, word and cell, ending with a well-formed template that has 3 places for 12
  // letters.
  struct Case {
    std::optional<std::string> text;
    std::string reason;
  } cases[] = {
      {std::nullopt, "LevelPositionTemplates/12/4 is missing"},
      {std::string("{"), "file text is not JSON"},
      {std::string(R"({"other":[]})"), "without a \"private_ad\" array"},
      {std::string(R"({"private_ad":[]})"), "file text holds no string"},
      {board::WrapStrings({board::WrapStrings({})}), "layer text holds no string"},
      {nest("[1]"), "word text: expected a wrapper"},
      {nest(R"({"private_ad":[{"x":"a"}]})"), "bad cell"},
      {nest(R"({"private_ad":[{"x":1e300,"y":0}]})"), "x: number out of range"},
      {nest(R"({"private_ad":[{"x":0,"y":-3e9}]})"), "y: number out of range"},
      {nest(board::WrapCells(three)), "has 3 cells, 12 letters"},
  };
  for (const auto& c : cases) {
    auto reader = [&](const std::string&) { return c.text; };
    board::TemplateRead t = board::LoadPositionTemplate(reader, 12, 4);
    EXPECT_FALSE(t.ok());
    EXPECT_NE(t.error.find(c.reason), std::string::npos) << t.error;
    // Every failure must name the resource, since the reason alone does not tell which template to
    // mend.
    EXPECT_NE(t.error.find("LevelPositionTemplates/12/4"), std::string::npos) << t.error;
    EXPECT_TRUE(t.cells.empty());
  }
}

}  // namespace
