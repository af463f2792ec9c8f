// The game screen's column, arranged before every draw and before the board is fitted: the
// verse box as tall as its text, the hint rows under it as tall as the level's rows, a band
// for the selected letters, and the board area taking everything down to the booster row.
//
// It sits on the screen object (arranged before its children lay out) and its helper
// BoardAreaFit on the board area (the board manager lays its area out before fitting a layer,
// also in frames that draw nothing).
#pragma once

#include <functional>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"

namespace level {

class SolvedWordsManager;

// Canvas units of the portrait 1080 x 1920 canvas, y up.
inline constexpr float GAME_COLUMN_TOP = 785;        // under the header
inline constexpr float GAME_COLUMN_GAP = 18;         // between the boxes of the column
inline constexpr float GAME_SELECTED_BAND = 104;     // the selected letters' pill
inline constexpr float GAME_VERSE_MIN_HEIGHT = 150;  // an empty display keeps this much
inline constexpr float GAME_BOARD_MIN_HEIGHT = 560;  // the verse never takes more than leaves this

class GameScreenLayout : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> verseArea;
  engine::Ref<SolvedWordsManager> verse;
  engine::Ref<engine::SceneObject> hintArea;
  engine::Ref<engine::SceneObject> selectedArea;
  engine::Ref<engine::SceneObject> boardArea;
  // Objects kept at the centre of the band of the selected letters (the guided help's box),
  // and at the centre of the board area (the praise picture, the next-part button).
  std::vector<engine::Ref<engine::SceneObject>> onSelectedBand;
  std::vector<engine::Ref<engine::SceneObject>> onBoardCentre;
  // The lower edge of the board area (the top of the booster row).
  float boardBottom = -745;
  float width = 1000;
  // Rows the hint rows will need at most for the level in play (all its boards); 1 when unset.
  std::function<int()> hintRowsInLevel;
  float hintRowHeight = 64;
  float hintRowSpacing = 10;

  // Places the column now; cheap when nothing changed.
  void Arrange();
  // The most height the verse box may take, keeping GAME_BOARD_MIN_HEIGHT for the board.
  float VerseLimit() const;
  float HintRowsHeight() const;

  void Layout() override { Arrange(); }
};

// On the board area: arranges the screen's column when the board manager lays its area out.
class BoardAreaFit : public engine::Component {
 public:
  engine::Ref<GameScreenLayout> layout;
  void Layout() override {
    if (GameScreenLayout* l = layout.get()) l->Arrange();
  }
};

}  // namespace level
