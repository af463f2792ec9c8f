// One board layer: draws a position template for its letter count, lays its words along the
// template's path and binds the template cells to the grid's board cells.
#pragma once

#include <cstdint>
#include <memory>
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

// The plate drawn under a layer's cells, and its margin around them (layer units).
inline constexpr engine::Color BOARD_PLATE_COLOR = engine::Color::Hex(0x153A34);
inline constexpr float BOARD_PLATE_MARGIN = 26;
inline constexpr float BOARD_PLATE_RADIUS = 44;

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

  std::shared_ptr<IWordHintLayer> wordHintLayer;  // the layer's hint rows, made as it opens

  // The holder of the cells and the plate under them (set by the layer's builder; a layer
  // without them is fitted by its whole rectangle).
  engine::Ref<engine::SceneObject> cellsHolder;
  engine::Ref<engine::Image> plate;
  // Size of the plate around the cells in play, layer units; zero before the first set-up.
  engine::Vec2 playExtent{0, 0};
  // Centres the cells in play on the layer and sizes the plate around them.
  void FitCellsInPlay();

  // Set when the scene is built.
  ITesselContainerManager* manager = nullptr;
  IBoardGameManager* gameManager = nullptr;
  IWordHintHost* wordHintHost = nullptr;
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

  // Timed behaviour (LayerAnimations.cpp). The routines run on the layer; the manager watches
  // FinishAnimation to know when each has ended.
  // Opens the layer at the start of a level; hide for every layer but the first.
  engine::Routine AnimationOpenTesselBeginGame(bool hide);
  // Pushes a waiting layer back: faded and shrunk, its hint rows hidden.
  engine::Routine AnimationHideLayer();
  // Brings the new layer in play forward once the solved one has gone.
  engine::Routine AnimationNextLayer();
  // false shrinks the cells away one by one, true grows them back.
  engine::Routine AnimationShuffle(bool loadGirdSuccess);
  // Lays the open words again on a new template, shrinking the old cells and growing the new.
  void Shuffle();
  // One letter of a found word has left the board; the first letter of the last word ends the
  // layer and asks for the next.
  void RemoveTesselFound(TesselObj* cell);
  // The layer is solved: it goes 1.0 s later and, once, asks the manager for the next layer.
  void CompleteLayer();
  // Binds every cell in play to the hint tile its letter flies to.
  void SetTargetMoveTesselObj();

  // Booster routines (BoosterRoutines.cpp); they reach the guided help through boosterHost and
  // end quietly when the layer goes away meanwhile.
  ILayerBoosterHost* boosterHost = nullptr;
  // Selects the letters of the first open word one by one for the player: trails fly from
  // `position` (world units) to each cell, or with isHelp the hand walks to them.
  engine::Routine BoosterShowFullWordOnLayer(engine::Vec2 position, bool isHelp);
  // One step of the guided help: the instruction for `step`, the cell at that place of the
  // list marked and pointed at by the hand. Nothing when the list is shorter.
  engine::Routine ShowAdvanceHelp(int32_t step);
  // Drops the completed cells and fillers from the front of tesselObjsInGame.
  void DropLeadingDoneCells();

  static constexpr float FULL_WORD_STEP_SECONDS = 0.2f;
  static constexpr float FULL_WORD_HELP_STEP_SECONDS = 0.5f;
  static constexpr float ADVANCE_HELP_WAIT_SECONDS = 0.02f;
  static constexpr engine::Color ADVANCE_HELP_LETTER_COLOR{50 / 255.0f, 150 / 255.0f, 100 / 255.0f,
                                                           1};
  // The instruction texts of the guided help: the first letter, the next letter, the rest.
  static const char* AdvanceHelpText(int32_t step);

  static constexpr float APPEAR_STEP_SECONDS = 0.02f;
  static constexpr float OPEN_PAUSE_SECONDS = 0.3f;
  static constexpr float HIDE_LAYER_SECONDS = 0.5f;
  static constexpr float NEXT_LAYER_DELAY_SECONDS = 1.1f;
  static constexpr float NEXT_LAYER_SECONDS = 0.5f;
  static constexpr float SOLVED_HIDE_DELAY_SECONDS = 1.0f;
  static constexpr float SHUFFLE_SECONDS_PER_CELL = 0.07f;
  static constexpr float SHUFFLE_CELL_SCALE_SECONDS = 0.2f;
  static constexpr float WAITING_ALPHA = 0.3f;
  static constexpr float WAITING_SCALE = 0.8f;

 protected:
  void Awake() override;

 private:
  std::vector<TesselCell> TemplateCells(int letters);
  engine::Routine ReportLoaded();
  // Per kept template cell, the ordinal of the entry it was laid for (its place in
  // ActualWordDatas). Numbering by entry, not by text change, keeps two equal neighbouring
  // entries (two equal filler letters) apart.
  std::vector<int32_t> cellOrdinals_;
  engine::Ref<engine::FadeGroup> canvasGroup_;
};

// The path of a template made on the spot: `letters` distinct grid cells, consecutive ones
// neighbours. Empty when the grid cannot hold it.
std::vector<TesselCell> MakePathOnGrid(const BoardGrid& grid, int letters, engine::Random& random);

}  // namespace board
