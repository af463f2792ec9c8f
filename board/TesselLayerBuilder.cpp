/*
 * Builds the object tree of one board layer from a grid description and wires its cells together.
 * Each grid cell becomes a fixed slot holding a hexagon block and a letter; the cells are then
 * linked to their neighbours and handed to the layer component with the hosts from the setup. The
 * same builder is wrapped as a template, so a layer can be cloned on demand under a given parent.
 */
#include "board/TesselLayerBuilder.h"

#include "board/effects/CurveMove.h"
#include "board/effects/SpriteManager.h"
#include "engine/resources.h"
#include "engine/widgets.h"

namespace board {

// Returns null before creating anything when the parent or the grid is not set, so a failed build
// leaves no half-made object behind.
TesselContainer* BuildTesselLayer(engine::SceneObject* parent, const BoardSetup& setup) {
  if (!parent || !setup.grid) return nullptr;
  const BoardGrid& grid = *setup.grid;
  engine::SceneObject* layerObj = parent->AddChild("TesselContainer");
  layerObj->rect.sizeDelta = grid.layerSize;
  layerObj->AddComponent<engine::FadeGroup>();
  // Under the cells, the board's plate: it hides the layers waiting behind this one.
  engine::SceneObject* plateObj = layerObj->AddChild("Plate");
  auto* plate = plateObj->AddComponent<engine::Image>();
  plate->shape = engine::Image::Shape::RoundedRectangle;
  plate->cornerRadius = BOARD_PLATE_RADIUS;
  plate->color = BOARD_PLATE_COLOR;
  plate->raycastTarget = false;
  // The cells' holder, moved so that the cells in play sit around the layer's centre.
  engine::SceneObject* holder = layerObj->AddChild("Cells");

  std::vector<TesselObj*> cells;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const GridCell& g = grid.cells[i];
    engine::SceneObject* slot = holder->AddChild("Slot_" + std::to_string(i));
    slot->rect.anchoredPosition = g.position;
    slot->rect.sizeDelta = {grid.cellSize, grid.cellSize};
    engine::SceneObject* cellObj = slot->AddChild("Tessel");
    cellObj->rect.sizeDelta = {grid.cellSize, grid.cellSize};
    cellObj->SetActive(false);

    engine::SceneObject* bkgObj = cellObj->AddChild("Block");
    // A regular hexagon lying on a flat side is √3/2 as high as it is wide: a cell size of 100
    // gives a block 100 wide and about 86.6 high.
    bkgObj->rect.sizeDelta = {grid.cellSize, grid.cellSize * 0.8660254f};
    auto* bkg = bkgObj->AddComponent<engine::Image>();
    bkg->shape = engine::Image::Shape::HexagonFlat;
    bkg->preserveAspect = true;
    engine::SceneObject* letterObj = cellObj->AddChild("Letter");
    letterObj->rect.sizeDelta = {grid.cellSize * 0.8f, grid.cellSize * 0.8f};
    auto* letter = letterObj->AddComponent<BoardLetter>();

    auto* cell = cellObj->AddComponent<TesselObj>();
    cell->tesselMoveEffect = cellObj->AddComponent<CurveMove>();
    cell->tesselBKGObj = bkg;
    cell->wordImage = letter;
    cell->x = g.x;
    cell->y = g.y;
    // Equals the cell's place in both grid.cells and the layer's tesselObjs, as the three share
    // one order.
    cell->gridIndex = static_cast<int32_t>(i);
    cell->pictures = setup.pictures;
    BlockPicture normal = BoardPicturesFor(parent->scene(), setup.pictures).GetBlock(false);
    bkg->sprite = normal.sprite;
    bkg->color = normal.color;
    cells.push_back(cell);
  }
  // Needs a second pass, since a neighbour index may point to a cell created later. The indices
  // are not checked here: each must lie within grid.cells.
  for (size_t i = 0; i < grid.cells.size(); ++i)
    for (int k : grid.cells[i].neighbours)
      cells[i]->tesselsConnectAround.push_back(cells[size_t(k)]);

  auto* layer = layerObj->AddComponent<TesselContainer>();
  layer->tesselObjs = std::move(cells);
  layer->cellsHolder = holder;
  layer->plate = plate;
  layer->manager = setup.manager;
  layer->gameManager = setup.gameManager;
  layer->readResource = setup.readResource;
  layer->grid = setup.grid;
  layerObj->AddComponent<TesselContainerCreateLevelPosition>();
  return layer;
}

engine::Template TesselLayerTemplate(BoardSetup setup) {
  // The setup is captured by value, so the template can be called after the caller's own copy is
  // gone.
  return [setup](engine::SceneObject* parent) -> engine::SceneObject* {
    TesselContainer* layer = BuildTesselLayer(parent, setup);
    return layer ? &layer->gameObject() : nullptr;
  };
}

ResourceReader DefaultResourceReader() {
  return [](const std::string& path) -> std::optional<std::string> {
    return engine::Resources::Default().ReadText(path).text;
  };
}

}  // namespace board
