// The position generator of one layer: lays the layer's words as random self-avoiding walks
// over its grid, board after board, and keeps the boards as template text.
//
// Unlike the first version of this generator, every attempt starts from a clean grid: a dead
// end used to leave HasWord set on cells outside the candidates, which could starve later
// attempts of the same layer for ever. Attempts are also bounded, so a layer that cannot fit
// (more letters than the grid has cells) is reported instead of retried without end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/TesselContainer.h"

namespace board {

class TesselContainerCreateLevelPosition : public engine::Component {
 public:
  std::vector<TesselObj*> tesselObjsMakePosition;  // cells still free to start a word
  std::vector<std::string> gridCellsData;          // one JSON text per board made
  std::map<std::string, std::vector<TesselObj*>> tesselsInLevel;  // word text -> its path
  int32_t countCreateBoardSuccess = 0;
  bool LoadBoardSuccess = false;
  std::string jsonData;  // all boards of the layer

  // Failed attempts in a row after which the layer is given up.
  int32_t maxAttemptsPerBoard = 200000;
  bool LoadBoardFailed = false;
  std::string failure;                     // why the layer was given up
  std::vector<std::string> repeatedTexts;  // texts that occur more than once in the layer
  int64_t attempts = 0;                    // attempts made, for measurements

  TesselContainer* GetTesselContainer() const { return tesselContainer_.get(); }

  void Setup();
  // One attempt; true when it made a board.
  bool MakeLevelPosition();
  // Attempts until every board is made or the layer is given up; true when done.
  bool MakeAllBoards();

 protected:
  void Awake() override;

 private:
  int BoardsWanted() const;
  void GiveUp(std::string why);
  engine::Ref<TesselContainer> tesselContainer_;
  int32_t failedInARow_ = 0;
};

}  // namespace board
