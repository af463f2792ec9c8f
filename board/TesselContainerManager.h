// The board manager: owns the layers of the level in play, opens them with a per-frame state
// machine, keeps the layer in play fitted to the board area, hands over to the next layer when
// one is solved, and turns the finger on the board into a selection of neighbouring cells.
//
// Sections: set-up and set-up reports · state machine · layers · touches and selection.
//
// The component sits on the board area (or is given one in rectT): the layers are its
// children, so touches on their cells reach its handlers, and the area itself takes the
// touches that fall between cells.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardHost.h"
#include "board/TesselContainer.h"
#include "board/TesselContainerCreateLevelPosition.h"
#include "board/TesselObj.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "ui/singleton_component.h"

namespace board {

class MakePositionCreateFile;

enum class GameState : int32_t {
  NONE = 0,                           // play
  ANIMATION_LAYER_BEGIN_GAME = 1,     // start opening layer TesselContainerIndex
  WAIT_RUN_ANIMATION_BEGIN_GAME = 2,  // wait for that opening
  ANIMATION_HIDE_LAYER = 3,           // start pushing that layer back
  WAIT_RUN_ANIMATION_HIDE_LAYER = 4,  // wait for the push-back
  ANIMATION_SHOW_NEXT_LAYER = 5,      // start bringing the new layer in play forward
  WAIT_RUN_ANIMATION_NEXT_LAYER = 6,  // wait for that
  MAKE_LEVEL_POSITION = 7,            // generator mode: run the position generators
};

const char* ToString(GameState state);

class TesselContainerManager
    : public ScreenObjFrameWork::SingletonComponent<TesselContainerManager>,
      public ITesselContainerManager,
      public engine::IPointerDownHandler,
      public engine::IDragHandler,
      public engine::IPointerUpHandler,
      public engine::IKeyHandler {
 public:
  // Authored.
  engine::Ref<engine::SceneObject> rectT;       // the board area; this object unless set
  engine::Ref<engine::SceneObject> touchPoint;  // the touch marker; made under the root if unset
  engine::Ref<MakePositionCreateFile> makePositionCreateFile;  // generator mode; this object's
  // Set when the scene is built.
  IBoardGameManager* gameManager = nullptr;
  IWordHintHost* wordHintHost = nullptr;
  IBoosterHost* boosterHost = nullptr;
  // The layer template; TemplateContainer's tesselContainerTemplate when empty.
  engine::Template tesselContainerTemplate;

  // State.
  std::vector<engine::Ref<TesselContainer>> tesselContainerList;  // the pool
  std::vector<TesselContainer*> tesselContainersInLevel;          // index 0 played first
  std::vector<TesselContainerCreateLevelPosition*> tesselsMakeLevelPosition;
  std::vector<TesselObj*> tesselSelectedContainer;  // the selection, in the finger's order
  GameState gameState = GameState::NONE;
  engine::Ref<TesselContainer> currentTesselLayer;
  int32_t countLoadSuccess = 0;
  engine::Ref<TesselObj> tesselSelected;  // the cell picked by the last touch sample
  int32_t TesselContainerIndex = 0;       // the layer being opened (counts down to 0)
  int32_t currentTesselContainerIndex = 0;
  float ScaleContainer = 1;
  bool LoadAllBoardSuccess = false;

  static constexpr float MAKE_LEVEL_POSITION_DELAY_SECONDS = 0.1f;
  static constexpr float WIN_WITHOUT_LAYERS_DELAY_SECONDS = 0.2f;
  static constexpr float OFF_SCREEN = 9999;  // world units
  // The largest scale of a layer: a small board is drawn large, not huge.
  static constexpr float MAX_BOARD_SCALE = 1.7f;

  const std::vector<TesselContainer*>& GetTesselContainersInLevel() const {
    return tesselContainersInLevel;
  }
  std::vector<TesselContainerCreateLevelPosition*> GetTesselsMakeLevelPosition() const override {
    return tesselsMakeLevelPosition;
  }
  TesselContainer* GetCurrentTesselLayer() const override { return currentTesselLayer.get(); }
  float GetScaleContainer() const override { return ScaleContainer; }

  // Builds and opens the boards of the level that the game has split into layers.
  void SetUp();
  // Drops the level's layers (they are destroyed), the selection and the state.
  void Reset();
  // A free layer of the pool, else a new one cloned from the layer template; null (logged)
  // when there is no template.
  TesselContainer* RegisterTesselContainer();
  void CountTesselContainerLoadSuccess() override;
  void RemoveTesselContainerInLevel(TesselContainer& layer) override;
  void LoadNextTesselContainer() override;
  void ScaleTesselContainer(TesselContainer* layer);
  void ClearSelectWord() override;

  // Touches on the board area; down and drag pick the cell under the finger, up ends the
  // selection. Once a word is taken the selection stays closed until the finger is lifted. A
  // press broken off (a tap elsewhere while a key holds the board) lets the selection go as
  // Escape does: it is not judged a word.
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  // Every move counts: the finger selects from the first pixel.
  float DragThreshold() const override { return 0; }
  // The state machine steps on its own only while it opens or hands over layers.
  bool Animating() const override { return gameState != GameState::NONE; }

  // Keys on the board, pressed with the keyboard's own pointer as a finger would: a letter
  // (or Enter or Space on the focused cell) starts the selection or adds a neighbour of its
  // last cell, the focused one first among several; Enter or Space on the last cell lifts,
  // Backspace takes the last letter off, Escape lets the whole selection go. Only while a
  // finger could press the board.
  bool OnKey(const engine::KeyEvent& e) override;

  // The layer in play has opened and takes touches: not while the boards open, a new layer
  // comes forward or a shuffle shrinks the board.
  bool TakesTouches() const;

  // The touch on the board plane in world units; moves the touch marker there.
  engine::Vec2 GetTouchPosition(engine::Vec2 screenPosition);
  // The cell in play, not yet found, whose hexagon holds the touch (world units), or null.
  TesselObj* CellUnder(engine::Vec2 touchPosition) const;
  // Picks the cell under the touch and grows, shrinks or keeps the selection.
  void SelectTessel(engine::Vec2 touchPosition);

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  engine::Routine SetUpLayers();
  engine::Routine WriteLevelPositionFile();
  void HideAllArrowDirection();
  engine::SceneObject& BoardArea() const;
  engine::SceneObject& TouchMarker();
  void Touch(const engine::PointerEvent& e);
  // The cells a press would reach now, in the focus's reading order.
  std::vector<TesselObj*> KeyCells() const;
  bool TypeLetter(const std::string& letter);
  void KeyPress(TesselObj& cell);  // the keyboard's pointer onto the cell
  void KeyRelease();
  // Lets the selection go without judging it; true when there was one.
  bool CancelHeldSelection();
  engine::RoutineId winCheck_ = 0;
  bool selectionOpen_ = false;  // the press in progress may still add cells
  bool pressTaken_ = false;     // the press in progress began on an open board
};

}  // namespace board
