// Shared set-up of the board tests: the shipped grid, a headless scene and a layer built on it,
// with fakes of the board manager and the level controller.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/TesselLayerBuilder.h"
#include "content/level_data.h"
#include "engine/scene.h"

namespace boardtest {

inline const board::BoardGrid& ShippedGrid() {
  // The grid is loaded once, on the first call, and lives until the program ends, so boards may
  // keep a pointer to it. A load error is reported on every call, not just the first.
  static board::GridRead read = board::LoadBoardGrid(board::DefaultResourceReader());
  EXPECT_TRUE(read.ok()) << read.error;
  return read.grid;
}

// Records what the layer reports and changes nothing in the scene. A test fills generators itself
// to decide what the layer gets back.
class FakeManager : public board::ITesselContainerManager {
 public:
  int loadReports = 0;
  std::vector<board::TesselContainer*> removed;
  std::vector<board::TesselContainerCreateLevelPosition*> generators;
  void CountTesselContainerLoadSuccess() override { ++loadReports; }
  void RemoveTesselContainerInLevel(board::TesselContainer& layer) override {
    // Just the address is noted; the layer is neither owned nor destroyed here.
    removed.push_back(&layer);
  }
  std::vector<board::TesselContainerCreateLevelPosition*> GetTesselsMakeLevelPosition()
      const override {
    return generators;
  }
};

class FakeGame : public board::IBoardGameManager {
 public:
  bool generator = false;
  int boards = 10;
  std::string resourceName = "255";
  int filesWritten = 0;
  std::vector<board::TesselsLayer> layersHanded;
  bool makeLevelPosition() const override { return generator; }
  int TOTAL_SHUFFLE_GIRD_ONE_LEVEL() const override { return boards; }
  void AddTesselLayer(const board::TesselsLayer& l) override { layersHanded.push_back(l); }
  std::string CurrentLevelResourceName() const override { return resourceName; }
  void OnLevelPositionFileWritten() override { ++filesWritten; }
};

// Each pair is a word's text and its ignored flag; the other fields keep the defaults of WordData.
inline content::WordList Words(std::initializer_list<std::pair<const char*, bool>> items) {
  content::WordList out;
  for (auto& [text, ignored] : items) {
    auto w = std::make_shared<content::WordData>();
    w->word = text;
    w->isIgnored = ignored;
    out.push_back(w);
  }
  return out;
}

// The board gets pointers to the manager and game fakes held here, so a test can change their
// fields after MakeLayer and read their records.
class BoardFixture : public ::testing::Test {
 protected:
  engine::Scene scene;
  FakeManager manager;
  FakeGame game;
  std::vector<std::string> pathsRead;
  std::map<std::string, std::string> overrides;  // resource path -> text; "" means missing

  board::TesselContainer* MakeLayer() {
    // Seeding comes before the build, so the scene's random choices repeat from run to run.
    scene.random().Seed(7);
    board::BoardSetup setup;
    setup.grid = &ShippedGrid();
    setup.manager = &manager;
    setup.gameManager = &game;
    setup.readResource = [this](const std::string& path) -> std::optional<std::string> {
      // The path is noted before the overrides are looked up, so pathsRead also holds resources
      // that are then reported missing. Overrides are consulted at each read, so a test may add
      // them after the layer is built.
      pathsRead.push_back(path);
      if (auto it = overrides.find(path); it != overrides.end()) {
        if (it->second.empty()) return std::nullopt;
        return it->second;
      }
      return board::DefaultResourceReader()(path);
    };
    return board::BuildTesselLayer(&scene.root(), setup);
  }

  // The default step is 0.01 s, so 50 frames advance the scene by half a second.
  void RunFrames(int frames, float dt = 0.01f) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
};

}  // namespace boardtest
