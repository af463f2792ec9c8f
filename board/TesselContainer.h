// One board layer: draws a position template for its letter count, lays its words along the
// template's path and binds the template cells to the grid's board cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardHost.h"
#include "board/PositionTemplate.h"
#include "board/TesselCell.h"
#include "board/TesselObj.h"
#include "content/level_data.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace board {

class TesselContainer : public engine::Component {
 public:
  std::vector<TesselCell> tesselCells;       // template cells kept for play, template order
  std::vector<TesselObj*> tesselObjs;        // every cell of the grid, authored order
  std::vector<TesselObj*> tesselObjsInGame;  // cells in play, template order
  content::WordList wordDatas;               // the layer's words, verse order
  content::WordList ActualWordDatas;         // open words and fillers, layer order
  TesselsLayer tesselsLayer;
  int32_t totalCharRemainInLevel = 0;
  int32_t Layer = 0;
  bool LoadSuccess = false;
  bool FinishAnimation = false;
  bool PlayingAnimation = false;
  float DurationLoadShuffleSuccess = 0;
  bool finishedThisContainer = false;

  // Set when the scene is built.
  ITesselContainerManager* manager = nullptr;
  IBoardGameManager* gameManager = nullptr;
  ResourceReader readResource;      // the game's text resources
  const BoardGrid* grid = nullptr;  // for a path when a template is unusable
  std::string lastTemplateError;    // the last content error met, for tests and logs

  engine::FadeGroup* GetCanvasGroup() const { return canvasGroup_.get(); }
  engine::Rect& GetRectT() const { return gameObject().rect; }
  const content::WordList& GetWordData() const { return wordDatas; }
  const std::vector<TesselObj*>& GetTesselObjsInGame() const { return tesselObjsInGame; }
  const std::vector<TesselObj*>& GetTesselObjs() const { return tesselObjs; }

  // (Re)builds the layer for these words; dataIndex is not used.
  void Setup(const content::WordList& words, int32_t dataIndex);
  // One list of template cells per word, in word order, lettered from the words.
  std::vector<std::vector<TesselCell>> injectWordsInTemplate(const content::WordList& words);
  void SetupTessel();
  // Some word is neither completed nor a filler.
  bool hasNotSolved() const;
  void Reset();
  void VisibleTesselObj(bool visible);
  void AddTesselLayer();

  static constexpr float LOAD_REPORT_DELAY_SECONDS = 0.02f;

 protected:
  void Awake() override;

 private:
  std::vector<TesselCell> TemplateCells(int letters);
  engine::Routine ReportLoaded();
  engine::Ref<engine::FadeGroup> canvasGroup_;
};

// The path of a template made on the spot: `letters` distinct grid cells, consecutive ones
// neighbours. Empty when the grid cannot hold it.
std::vector<TesselCell> MakePathOnGrid(const BoardGrid& grid, int letters, engine::Random& random);

}  // namespace board
