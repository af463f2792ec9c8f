/*
 * Stacks the boxes of the game screen from the top down and gives the board what is left. Arrange
 * moves a running top edge past the verse, the hint rows and the selected letters, while
 * boardBottom stays fixed. VerseLimit works out the same stack beforehand, so a long verse stops
 * growing before it squeezes the board.
 */
#include "level/GameScreenLayout.h"

#include <algorithm>

#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"

namespace level {

namespace {

// Sets a rectangle only when it changes, so that a still screen stays still.
void Place(engine::SceneObject* o, float centreY, float height) {
  // A negative height means that only the position is set; Arrange passes -1 for objects that keep
  // their own size.
  if (!o) return;
  engine::Rect& r = o->rect;
  if (r.anchoredPosition.y != centreY) r.anchoredPosition.y = centreY;
  if (height >= 0 && r.sizeDelta.y != height) r.sizeDelta.y = height;
}

}  // namespace

float GameScreenLayout::HintRowsHeight() const {
  const int rows = std::max(1, hintRowsInLevel ? hintRowsInLevel() : 1);
  // Gaps lie only between rows: with the default sizes, three rows take 3 * 64 + 2 * 10 = 212.
  return float(rows) * hintRowHeight + float(rows - 1) * hintRowSpacing;
}

float GameScreenLayout::VerseLimit() const {
  const float below = GAME_COLUMN_GAP + HintRowsHeight() + GAME_COLUMN_GAP + GAME_SELECTED_BAND +
                      GAME_BOARD_MIN_HEIGHT;
  // With boardBottom at -955 and one row of 64, below is 764 and the limit is 785 + 955 - 764 =
  // 976.
  return std::max(GAME_VERSE_MIN_HEIGHT, GAME_COLUMN_TOP - boardBottom - below);
}

void GameScreenLayout::Arrange() {
  float top = GAME_COLUMN_TOP;
  const float limit = VerseLimit();
  SolvedWordsManager* display = verse.get();
  float verseHeight =
      display && display->ContentHeight() > 0 ? display->ContentHeight() : VERSE_DISPLAY_SIZE.y;
  // The clamp needs its lower bound not to exceed the upper one, which VerseLimit ensures by never
  // returning less than the minimum.
  verseHeight = std::clamp(verseHeight, GAME_VERSE_MIN_HEIGHT, limit);
  if (display && display->growLimit != limit) display->growLimit = limit;
  Place(verseArea.get(), top - verseHeight / 2, verseHeight);
  // The display fills its box, its text fitted to the authored height.
  if (display) Place(&display->gameObject(), 0, verseHeight);
  top -= verseHeight + GAME_COLUMN_GAP;

  const float hintHeight = HintRowsHeight();
  Place(hintArea.get(), top - hintHeight / 2, hintHeight);
  if (engine::SceneObject* area = hintArea.get())
    for (engine::SceneObject* child : area->Children()) Place(child, 0, hintHeight);
  top -= hintHeight + GAME_COLUMN_GAP;

  Place(selectedArea.get(), top - GAME_SELECTED_BAND / 2, -1);
  for (const auto& o : onSelectedBand) Place(o.get(), top - GAME_SELECTED_BAND / 2, -1);
  top -= GAME_SELECTED_BAND;

  const float boardHeight = std::max(0.0f, top - boardBottom);
  const float boardCentre = (top + boardBottom) / 2;
  if (engine::SceneObject* area = boardArea.get()) {
    Place(area, boardCentre, boardHeight);
    if (area->rect.sizeDelta.x != width) area->rect.sizeDelta.x = width;
  }
  for (const auto& o : onBoardCentre) Place(o.get(), boardCentre, -1);
}

}  // namespace level
