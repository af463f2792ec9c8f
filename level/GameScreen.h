// The game screen as authored: the header lines above every screen, and on the screen "game"
// the verse display, the hint rows, the selected letters, the board area with its manager, the
// praise picture and the next-part button; the popups "suraStart" and "win"; and the level
// controller wired to all of them.
//
// Layout on the portrait 1080 x 1920 canvas (origin at the centre, y up): header at the top,
// the verse below it, the hint rows, the selected letters, and the board in the lower half.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/BoardGrid.h"
#include "board/TesselContainerManager.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "level/GameHooks.h"
#include "level/GameManager.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace level {

class SolvedWordsManager;
class WordHintTileManager;
class ShowWordSelected;
class TextShowEffect;
class GameScreenLayout;

// Canvas layout of the game screen.
inline constexpr float GAME_HEADER_Y = 880;
inline constexpr float GAME_VERSE_Y = 570;
inline constexpr float GAME_HINT_ROWS_Y = 225;
inline constexpr float GAME_SELECTED_Y = 40;
inline constexpr float GAME_BOARD_Y = -505;
inline constexpr float GAME_BOARD_SIZE = 900;
// Curve fraction per second of a found letter's flight to its tile (about 0.4 s), so it has
// landed before a free reshuffle starts a second after the word.
inline constexpr float GAME_LETTER_FLIGHT_SPEED = 2.5f;

// The screen "game": shows the objects of the play, and on leaving drops the board.
class GameScreenObj : public ScreenObjFrameWork::ScreenObj {
 public:
  engine::Ref<GameManager> gameManager;
  // The settings column shows the stored switches again and folds in (it lives above this
  // folder, so the scene hands it down); nothing when unset.
  std::function<void()> refreshSettingsPopup;

  // The settings column refreshed, the objects of the play shown, those of the menu hidden.
  void Show(bool back, bool immediate) override;
  // The reverse visibility, trails away, the board reset, the header cleared, the popup "win"
  // closed.
  void Hide(bool back, bool immediate) override;
};

// The sura start message: it closes by itself after SURA_START_SECONDS, its bar running out
// meanwhile, and a tap anywhere closes it sooner.
inline constexpr float SURA_START_SECONDS = 2.5f;

class SuraStartPopup : public PopUpFrameWork::Popup {
 public:
  using PopUpFrameWork::Popup::OnShowing;
  engine::Ref<engine::SceneObject> countdownBar;  // scaled across from full to nothing
  float closeAfterSeconds = SURA_START_SECONDS;

  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  void OnHiding() override;

 private:
  engine::Routine CloseLater();
  engine::RoutineId closing_ = 0;
};

// The win popup of a game screen built on its own: the aya played and a button to the next
// one; opening it plays "complete_level". The game puts screens::WinPopup in its place
// (app/game_scene.cpp). This stand-in must stay for a level played without the rest of the game,
// the `--level` host (app/level_scene.cpp) and the level tests: there is no saved record there
// for the full popup to credit crescents to or count motivation in, and level/ cannot reach
// screens/, which lies above it.
class WinPanel : public PopUpFrameWork::Popup {
 public:
  using PopUpFrameWork::Popup::OnShowing;
  engine::Ref<engine::TextBox> positionText;
  engine::Ref<GameManager> gameManager;
  // The next-aya button; hides the panel when unset.
  std::function<void()> onNext;

  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  void ClickNext();
};

// What the game screen keeps alive for its templates and hooks.
class GameScreenContent : public engine::Component {
 public:
  board::GridRead grid;
  std::unique_ptr<EffectSounds> sounds;
};

struct GameScreenSetup {
  engine::SceneObject* parent = nullptr;  // the canvas; the scene root when null
  engine::Audio* audio = nullptr;         // effects are silent without it
  std::string assetsRoot;                 // the default resources folder when empty
  float letterFlightSpeed = GAME_LETTER_FLIGHT_SPEED;
};

struct GameScreen {
  GameManager* gameManager = nullptr;
  GameScreenObj* screen = nullptr;
  board::TesselContainerManager* board = nullptr;
  SolvedWordsManager* verse = nullptr;
  WordHintTileManager* hintRows = nullptr;
  ShowWordSelected* selectedWord = nullptr;
  TextShowEffect* praise = nullptr;
  SuraStartPopup* suraStart = nullptr;
  WinPanel* win = nullptr;
  engine::SceneObject* nextPartButton = nullptr;
  GameScreenLayout* layout = nullptr;  // the column of verse, hint rows and board
  ScreenObjFrameWork::ScreenObjManager* screens = nullptr;
  PopUpFrameWork::PopupManager* popups = nullptr;
  std::string error;  // why the screen could not be built (content missing)

  bool ok() const { return error.empty() && gameManager; }
};

// Builds the game screen. The scene's screen and popup managers, picture table, template
// holder and effect pools are used when present, else made (with a bare "Splash" screen for a
// new screen manager to start on). On a content error (the board grid) nothing playable is
// made and `error` says why.
GameScreen BuildGameScreen(engine::Scene& scene, const GameScreenSetup& setup = {});

// Once the screen manager has started: shows "game" and sets the level up.
void StartLevelOnGameScreen(const GameScreen& screen, const std::string& levelId);

}  // namespace level
