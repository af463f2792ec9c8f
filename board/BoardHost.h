// What the board layers ask of the parts around them. The board manager and the level
// controller implement these and hand them to the layers when the scene is built, so the
// board never includes the level folder above it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace board {

class TesselObj;
class TesselContainer;
class TesselContainerCreateLevelPosition;

// Word text -> the cells in play that carry it, in template order.
using TesselsLayer = std::map<std::string, std::vector<TesselObj*>>;

// The board manager (TesselContainerManager) as a layer sees it.
class ITesselContainerManager {
 public:
  virtual ~ITesselContainerManager() = default;
  // A layer is set up, or a layer's generator has made all its boards.
  virtual void CountTesselContainerLoadSuccess() = 0;
  // The layer has nothing to play.
  virtual void RemoveTesselContainerInLevel(TesselContainer& layer) = 0;
  // The generators of the level, in layer order (generator mode).
  virtual std::vector<TesselContainerCreateLevelPosition*> GetTesselsMakeLevelPosition() const {
    return {};
  }
};

// The level controller (GameManager) as the board sees it.
class IBoardGameManager {
 public:
  virtual ~IBoardGameManager() = default;
  // Generator mode: layers lay random paths and write templates instead of playing.
  virtual bool makeLevelPosition() const { return false; }
  // Boards each layer's generator makes.
  virtual int TOTAL_SHUFFLE_GIRD_ONE_LEVEL() const { return 10; }
  // From now on word texts resolve to cells through this map.
  virtual void AddTesselLayer(const TesselsLayer& /*tesselsLayer*/) {}
  // Name of the current level's text resource; generator files are named after it.
  virtual std::string CurrentLevelResourceName() const { return {}; }
  // A generator file was written: move on to the next level.
  virtual void OnLevelPositionFileWritten() {}
};

// The letter pictures and cell backgrounds of the sprite table (Part of the visual effects,
// which live above the board). A letter is drawn as text; its picture, when the table has
// one, is drawn instead.
struct WordImageData {
  std::string word;               // the letter
  engine::TexturePtr wordNormal;  // its picture, or null to draw the letter as text
};

struct BlockPicture {
  engine::TexturePtr sprite;  // null: a flat hexagon of `color`
  engine::Color color = engine::Color::White();
};

class IBoardPictures {
 public:
  virtual ~IBoardPictures() = default;
  // Null when the table lacks the letter.
  virtual const WordImageData* GetWordsImage(const std::string& letter) const = 0;
  virtual BlockPicture GetBlock(bool selected) const = 0;
};

// Every letter known, drawn as text on flat hexagons: a light block that turns deep teal when
// selected, so a selected cell reads at a glance.
class DefaultBoardPictures : public IBoardPictures {
 public:
  const WordImageData* GetWordsImage(const std::string& letter) const override;
  BlockPicture GetBlock(bool selected) const override;
  static DefaultBoardPictures& Shared();

 private:
  mutable std::map<std::string, WordImageData> known_;
};

}  // namespace board
