// Builds a board layer from the grid: the layer object with its fade group, layer and
// generator components, and under it one slot per grid cell holding the cell (hexagon
// background first, then the letter).
#pragma once

#include "board/BoardGrid.h"
#include "board/TesselContainer.h"
#include "board/TesselContainerCreateLevelPosition.h"
#include "engine/scene.h"

namespace board {

struct BoardSetup {
  const BoardGrid* grid = nullptr;
  ResourceReader readResource;
  const IBoardPictures* pictures = nullptr;  // null: the scene's SpriteManager, else the default
  ITesselContainerManager* manager = nullptr;
  IBoardGameManager* gameManager = nullptr;
};

// The layer component of a new layer object under parent (inactive cells, as after Reset).
TesselContainer* BuildTesselLayer(engine::SceneObject* parent, const BoardSetup& setup);

// A template (clone factory) that builds layers with this set-up; the set-up's grid must live
// as long as the template is used.
engine::Template TesselLayerTemplate(BoardSetup setup);

// Reads resources through the engine's default resources folder.
ResourceReader DefaultResourceReader();

}  // namespace board
