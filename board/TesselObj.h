// One hexagon cell of a board layer: its grid place, neighbours, letter and look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardLetter.h"
#include "board/effects/ArrowDirectionObj.h"
#include "board/effects/CurveMove.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace board {

class TesselObj : public engine::Component, public engine::IFocusable {
 public:
  // Authored with the grid.
  engine::Ref<engine::Image> tesselBKGObj;  // the hexagon background
  engine::Ref<BoardLetter> wordImage;       // the letter
  int32_t x = 0;
  int32_t y = 0;
  std::vector<TesselObj*> tesselsConnectAround;  // cells of the same layer
  int32_t gridIndex = 0;                         // place in the layer's grid list
  const IBoardPictures* pictures = nullptr;      // null: the scene's SpriteManager, if any

  // Play.
  int32_t keyWord = 0;  // ordinal of the cell's entry: its place among the layer's open words
  engine::Vec2 originPosition;
  std::string word;      // the letter
  std::string fullWord;  // the word it belongs to
  const WordImageData* wordImageData = nullptr;
  float scaleOrigin = 1;
  engine::Ref<engine::SceneObject> Target;  // the hint tile the letter flies to
  bool HasWord = false;                     // generator only
  bool isCompleted = false;
  bool isIgnored = false;
  bool selected = false;                             // the selected look is on
  engine::Ref<ArrowDirectionObj> arrowDirectionObj;  // shown while the cell is in a selection
  engine::Ref<CurveMove> tesselMoveEffect;           // flies the letter to its hint tile

  int32_t GetKeyWord() const { return keyWord; }
  const std::string& GetWord() const { return word; }
  const std::string& GetFullWord() const { return fullWord; }
  int32_t GetX() const { return x; }
  int32_t GetY() const { return y; }
  engine::Rect& GetRectT() const { return gameObject().rect; }
  float GetScaleOrigin() const { return scaleOrigin; }
  const std::vector<TesselObj*>& GetTesselsConnectAround() const { return tesselsConnectAround; }
  engine::Image* GetTesselImage() const { return tesselBKGObj.get(); }

  // Takes the letter of a word for play.
  void Setup(const std::string& word, const std::string& fullWord, int32_t keyWord, bool ignor);
  // Back to an empty, unselected, invisible cell at its grid place; cancels its timed work.
  void Reset();
  void VisibleWord(bool visible);
  void ShowText() { VisibleWord(true); }

  // Selected look: block picture and letter colour (white on the selected block, black on the
  // normal one). Nothing when the sprite table lacks the letter.
  void SetSelected(bool selected, bool shakeAnimation);
  // The rim a selected cell wears around its hexagon (a child drawn first), its colour and
  // its size against the hexagon.
  static constexpr const char* kSelectedEdge = "SelectedEdge";
  static constexpr engine::Color SELECTED_EDGE_COLOR = engine::Color::Hex(0xFFFFFF);
  static constexpr float SELECTED_EDGE_SCALE = 1.14f;
  void SelectedWordAnimation(bool selected, bool shakeAnimation);
  bool CanConnect(const TesselObj* other) const;
  // The point (canvas units) lies inside the cell's hexagon as it is drawn now: its background
  // at its current place, scale and tilt. A hidden or shrunk-away cell holds no point.
  bool HexagonContains(engine::Vec2 canvasPoint) const;
  // Takes an arrow from the effect pool, puts it on this cell at the layer's scale and shows
  // the one pointer nearest to `direction` (normalised, from this cell to the next).
  void ShowArrowDirection(engine::Vec2 direction);
  // Hides the cell's arrow (back to the pool) and forgets it.
  void HideArrow();

  // The letter leaves the board: normal look, shrinks to a third, then flies to Target and
  // marks the tile revealed on arrival. Without a Target it stays where it is.
  void DestroyWord();
  static constexpr float DESTROY_SHRINK_SECONDS = 0.1f;

  // Neighbours whose HasWord is clear, in neighbour-list order.
  std::vector<TesselObj*> GetRemainTesselConnect() const;

  // The keyboard focus may rest on a cell of the layer in play whose letter is still there.
  bool CanFocus() const override;

  // The cell's own short clips: the appear clip grows the cell from nothing and ends with the
  // letter shown; the shake clip wobbles the background.
  void PlayAppearAnimation();
  void PlayShakeAnimation();
  static constexpr float APPEAR_SECONDS = 0.2f;
  static constexpr float SHAKE_SECONDS = 0.3f;
  // How far the cell wobbles (layer units) and the red it flushes to when a word is wrong.
  static constexpr float SHAKE_DISTANCE = 14;
  static constexpr engine::Color SHAKE_TINT = engine::Color::Hex(0xF08A7E);

 protected:
  void Awake() override;
  void Start() override;

 private:
  const IBoardPictures& Pictures() const;
  engine::Routine Appear();
  engine::Routine Shake();
  // Less motion: fades out in place, then ArriveOnTile.
  engine::Routine FadeToTile();
  void ShowSelectedEdge(bool on);
  // The letter is on its tile: the tile shows it revealed and the cell leaves the board.
  void ArriveOnTile();
};

}  // namespace board
