// What the board layers ask of the parts around them. The board manager and the level
// controller implement these and hand them to the layers when the scene is built, so the
// board never includes the level folder above it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {
class Random;
class SceneObject;
}  // namespace engine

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
  // The layer in play is solved: bring the next one forward, or win after the last.
  virtual void LoadNextTesselContainer() {}
  // Ends the finger's selection, in the level controller too, and hides every direction
  // arrow; the finger picks nothing more until it is lifted (a shuffle lays the cells anew).
  virtual void ClearSelectWord() {}
  // The scale that fits a layer into the board area.
  virtual float GetScaleContainer() const { return 1; }
  // The layer in play, or null.
  virtual TesselContainer* GetCurrentTesselLayer() const { return nullptr; }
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

  // Play of a level, as the board manager drives it.
  // The level's words split into layers, first board first.
  virtual std::vector<content::WordList> allWordsInLevel() const { return {}; }
  // The level accepts touches.
  virtual bool Play() const { return true; }
  // A cell joined the selection; useBooster when a booster selects a whole word. True when
  // the selection now spells a word to find, which is taken: the selection is over.
  virtual bool ShowWord(TesselObj* /*tessel*/, bool /*useBooster*/) { return false; }
  // A cell left the selection (the finger went back).
  virtual void RemoveWord(TesselObj* /*tessel*/) {}
  // The finger was lifted: the selection ends.
  virtual void SelectedWrongWord() {}
  // The player let the selection go (Escape): it ends without the wrong word's sound, text or
  // shake.
  virtual void CancelSelection() {}
  // The last layer of the level is solved.
  virtual void WinGame() {}
  // Guided help still to be offered when the first board has opened.
  virtual bool hasHelp() const { return false; }
  virtual void getAdvanceHelp() {}
  // The saved position of the next hint letter (a new layer starts it again at 0).
  virtual void SetWordHintTileShowPosition(int32_t /*position*/) {}
  // The generator of the level's own draws, so that a level set up again from its seed gets
  // the same boards; null for the scene's.
  virtual engine::Random* LevelRandom() { return nullptr; }
};

// ------------------------------------------------------------------------------- Hint rows
// The hint rows of the level controller as the board sees them. The tile component on a tile
// object implements IWordHintTile, so a cell's Target (the tile's object) finds it with
// GetComponent<IWordHintTile>() and a destroyed tile simply reads empty.

class IWordHintTile {
 public:
  virtual ~IWordHintTile() = default;
  // The object that shows the letter; active means revealed. May be null.
  virtual engine::SceneObject* completedObj() const = 0;
};

// One hint box: one entry of a layer.
class IWordHintContainer {
 public:
  virtual ~IWordHintContainer() = default;
  // The entry's text.
  virtual std::string GetWordFull() const = 0;
  // The object of the tile of letter k (counted from the entry's first letter), or null when
  // there is no such tile. Cell k of a word binds to it, so each letter lands on its own tile.
  virtual engine::SceneObject* GetWordHintTile(int32_t k) const = 0;
};

// The hint rows of one board layer.
class IWordHintLayer {
 public:
  virtual ~IWordHintLayer() = default;
  // Shows or hides the rows.
  virtual void VisibleRow(bool visible) = 0;
  // The row objects, for fading them (their alpha animates).
  virtual std::vector<engine::SceneObject*> rowObjs() const = 0;
  // One container per entry of the board layer, in entry order. Valid until the hint rows
  // are reset.
  virtual std::vector<IWordHintContainer*> wordHintContainersInGame() const = 0;
};

// The hint-row manager (WordHintTileManager).
class IWordHintHost {
 public:
  virtual ~IWordHintHost() = default;
  // Builds the rows of a board layer as it opens; may return null.
  virtual std::shared_ptr<IWordHintLayer> GetWordHintLayer(const content::WordList& words) = 0;
  // The hint layer of the board layer in play (hint layers count in opening order).
  virtual void SetCurrentWordHintLayer(int32_t index) = 0;
};

// ------------------------------------------------------------------------------- Boosters
// The booster buttons (BoosterManager) as the board manager drives them.
class IBoosterHost {
 public:
  virtual ~IBoosterHost() = default;
  // Buttons interactable (or not) at once.
  virtual void VisibleButtonBooster(bool visible) = 0;
  // Buttons interactable (or not) after the configured delay.
  virtual void VisibleButtonBoosterDelay(bool visible) = 0;
};

// What a layer's booster routines (the full-word reveal, the guided help's steps) ask of the
// booster manager and the guided help above the board. Whoever starts one of those routines
// sets the layer's boosterHost first.
class ILayerBoosterHost {
 public:
  virtual ~ILayerBoosterHost() = default;
  // The game screen is the one shown; a reveal stops at its next step otherwise.
  virtual bool IsGameScreenShown() const { return true; }
  // The guided help's pointing hand (it carries a MoveTo); null when there is none.
  virtual engine::SceneObject* GetHand() const { return nullptr; }
  // Shows the instruction box with this text.
  virtual void ShowHelpAdvanceBox(const std::string& /*text*/) {}
  // The cell the guided help points at from now on.
  virtual void SetHelpCuTar(TesselObj* /*cell*/) {}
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
