// The hint rows: for every board layer one box (container) per entry, words and filler letters
// alike, with one tile per letter. Tiles start blank; found words' letters fly into them and
// the hint booster reveals single letters.
//
// Sections: WordHintTile · WordHintContainer · WordHintLayer · WordHintTileManager.
//
// The manager's object holds the rows; rows hold containers; a container's wordContainer holds
// its tiles, laid out left to right from the entry's last letter to its first, so the word reads
// right to left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "content/level_data.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_layout.h"
#include "level/HintHost.h"
#include "ui/singleton_component.h"

namespace level {

class SolvedWordsManager;

// A row takes entries while their letters total at most this.
inline constexpr int32_t MAX_WORD_ON_ONE_ROW = 14;
// Width of one tile, canvas units.
inline constexpr float SIZE_WORD_HINT_TILE = 60.0f;
// Scale a revealed hint letter pulses to.
inline constexpr float HINT_PULSE_SCALE = 1.35f;
// The widest a row may be (a margin from the window edges), the gap between two words of a
// row and between two tiles of one word, canvas units.
inline constexpr float HINT_ROW_MAX_WIDTH = 960;
inline constexpr float HINT_WORD_GAP = 30;
inline constexpr float HINT_TILE_SPACING = 4;

// ------------------------------------------------------------------------------ WordHintTile

class WordHintTile : public engine::Component, public board::IWordHintTile {
 public:
  engine::Ref<engine::Image> textImage;              // the letter's picture
  engine::Ref<engine::SceneObject> completedObject;  // shows the letter; active = revealed
  engine::Ref<engine::SceneObject> rectText;         // the letter's rectangle, pulsed
  engine::Ref<engine::TextBox> letterText;           // the letter as text when there is no picture

  // Revealed when `visible`; the letter's picture (or text) goes into place either way.
  void SetUp(const std::string& word, bool visible);
  // Reveals the letter with a pulse.
  void ShowHintWord();

  engine::SceneObject* completedObj() const override { return completedObject.get(); }
  bool Revealed() const;
  const std::string& Letter() const { return letter_; }

 private:
  std::string letter_;
};

// ------------------------------------------------------------------------- WordHintContainer

class WordHintContainer : public engine::Component, public board::IWordHintContainer {
 public:
  engine::Ref<engine::TextBox> wordFull;  // the entry's text, not drawn
  engine::Ref<engine::SceneObject> wordContainer;
  engine::SceneObject* rectT() const { return &gameObject(); }
  engine::Ref<engine::HorizontalLayout> horizontal;
  std::vector<engine::Ref<WordHintTile>> wordHintTiles;        // the pool
  std::vector<engine::Ref<WordHintTile>> wordHintTilesInGame;  // last letter first
  bool complete = false;
  engine::Template wordHintTileTemplate;  // clone source of the tiles

  // One tile per letter of `word`, the first `wordData.hintShow` revealed, all revealed when
  // the entry is already found.
  void SetUp(const std::string& word, const content::WordData& wordData);
  void Reset();
  WordHintTile* RegisterWordHintTile();
  // Reveals letter `position` (counted from the word's first letter) with a pulse.
  void ShowHint(int32_t position);

  std::string GetWordFull() const override;
  // The tile of letter `index` (counted from the word's first letter), like ShowHint.
  engine::SceneObject* GetWordHintTile(int32_t index) const override;
  // The tile of tile index `index` (last letter first), or null.
  WordHintTile* TileAt(int32_t index) const;
};

// ----------------------------------------------------------------------------- WordHintLayer

class WordHintLayer : public board::IWordHintLayer {
 public:
  std::vector<engine::Ref<engine::SceneObject>> rows;      // rowObjs
  std::vector<engine::Ref<WordHintContainer>> containers;  // wordHintContainersInGame
  content::WordList words;                                 // the board layer's entries

  void VisibleRow(bool visible) override;
  std::vector<engine::SceneObject*> rowObjs() const override;
  std::vector<board::IWordHintContainer*> wordHintContainersInGame() const override;
};

// ----------------------------------------------------------------------- WordHintTileManager

class WordHintTileManager : public ScreenObjFrameWork::SingletonComponent<WordHintTileManager>,
                            public board::IWordHintHost {
 public:
  engine::Template rowContainerTemplate;       // empty: the TemplateContainer's or the stock one
  engine::Template wordHintContainerTemplate;  // likewise
  std::vector<engine::Ref<WordHintContainer>> wordHintContainers;
  std::vector<std::shared_ptr<WordHintLayer>> wordHintLayers;
  std::vector<engine::Ref<engine::SceneObject>> rowsContainer;
  std::vector<engine::Ref<engine::SceneObject>> rowsContainerInGame;
  std::shared_ptr<WordHintLayer> currentWordHintLayer;
  std::vector<std::vector<std::string>> wordsContainerRow;
  engine::SceneObject* rectT = nullptr;
  int32_t countRowsInLevel = 0;
  int32_t cuIndexLayer = 0;

  // The level controller; without one the hint position is kept here and nothing is saved.
  IHintHost* host = nullptr;
  // The verse display the hint booster reveals letters in; the scene's one when unset.
  engine::Ref<SolvedWordsManager> solvedWordsManager;

  // A level or part is set up: containers destroyed, rows back in the pool.
  void Reset();
  // Builds the rows of a board layer (its entries, in order) as the layer opens.
  std::shared_ptr<board::IWordHintLayer> GetWordHintLayer(
      const content::WordList& wordsOnLayer) override;
  void SetCurrentWordHintLayer(int32_t index) override;
  // The hint booster: with preTest, whether a hint can be given; else gives it. True when a
  // hint was (or can be) given, after writing the saved state.
  bool BoosterWordHintTile(bool preTest);

  // Inner steps.
  bool CanShowHint(int32_t index) const;
  bool ShowFullWord() const;
  engine::SceneObject* RegisterRowContainer();
  WordHintContainer* RegisterWordHintContainer(engine::SceneObject* row);

  // The entries of the board layer in play (those of the current hint layer).
  const content::WordList& CurrentWords() const;
  // Cuts entries into rows: each row's letters total at most MAX_WORD_ON_ONE_ROW, an entry
  // longer than that alone. Indices into `entries`.
  static std::vector<std::vector<size_t>> SplitRows(const content::WordList& entries);
  // The rows the layer shows: as few as hold the words (at most MAX_WORD_ON_ONE_ROW letters
  // and HINT_ROW_MAX_WIDTH wide each), their widths as even as the order allows. Filler
  // letters take no room (their boxes are not drawn: they are no slot of a word to find).
  static std::vector<std::vector<size_t>> RowsFor(const content::WordList& entries);

 protected:
  void Awake() override;

 private:
  int32_t HintPosition() const;
  void SetHintPosition(int32_t p);
  int32_t NextPosition(int32_t p) const;
  const engine::Template& RowTemplate() const;
  const engine::Template& ContainerTemplate() const;

  int32_t localHintPosition_ = 0;
};

}  // namespace level
