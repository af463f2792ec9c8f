// The booster buttons of the game screen: their labels (count or price), the saved counts of
// the hint letter, the full word and the shuffle, when the buttons can be pressed, and what
// each does. The guided help's state and steps are its collaborator GuidedHelp.
//
// Sections: labels and counts · helps · availability · what the level and the board ask.
//
// BoosterManager is the level controller's booster hook (level::LevelBoosters) and the board
// manager's (board::IBoosterHost); InstallBoosters (BoosterRow.h) hands it to both.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/TesselContainer.h"
#include "boosters/BoosterType.h"
#include "boosters/GuidedHelp.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "level/GameHooks.h"
#include "level/GameManager.h"
#include "level/WordHintTileManager.h"
#include "player/gold.h"
#include "ui/singleton_component.h"

namespace boosters {

inline constexpr const char* kSoundHintUsed = "hint_used";

// The field of the saved record that counts a counted help; null for the guided help and NONE.
int32_t* SavedCount(player::DataInGame& data, BoosterType type);

class BoosterManager : public ScreenObjFrameWork::SingletonComponent<BoosterManager>,
                       public level::LevelBoosters {
 public:
  // ---- authored ----
  std::vector<HintData> hintDatas;  // 0 hint letter, 1 full word, 2 shuffle, 3 guided help
  engine::Ref<engine::Button> buttonShuffle, buttonShowFullWordOnLayer, buttonShowWordHintTile,
      buttonAdvance, buttonSetting;
  engine::Ref<engine::TextBox> buttonShuffle_Text, buttonShowFullWordOnLaye_Text,
      buttonShowWordHintTile_Text, buttonAdvance_Text;
  int32_t helpToolsDelay = 5;  // seconds before the buttons come on after a level opens
  engine::RoutineId delayCorutine = 0;

  // The level controller and hint rows; the scene's instances when unset.
  engine::Ref<level::GameManager> gameManager;
  engine::Ref<level::WordHintTileManager> wordHintTileManager;

  GuidedHelp guidedHelp{*this};

  // The player's gold, which pays for a help held none of; without it such a help is given
  // free (a board on its own, as in the board tools).
  player::Gold* gold = nullptr;
  // Told when a help costs more gold than the player holds (the balance pulses and the
  // player hears how gold is earned); the help does nothing.
  std::function<void(BoosterType type, int32_t cost)> onTooLittleGold;
  // Told after every help the player used (not the free reshuffle).
  std::function<void(level::HelpUseKind kind)> onHelpUsed;

  static constexpr float CAPTION_ALPHA_OFF = 0.35f;

  // ---- labels and counts ----
  // "x{count}" without the gold icon while the player holds some, else the cost with it; the
  // guided help always shows its cost.
  void UpdateBoosterText(BoosterType type);
  void UpdateAllBoosterText();
  // Adds to the saved count of a counted help and refreshes its label; saves in every case.
  void AddBooster(BoosterType type, int32_t value);
  // The saved count of a counted help; 0 for the guided help and NONE.
  int32_t Count(BoosterType type) const;
  // The record at the type's position, or null.
  HintData* Record(BoosterType type);
  // Buys one help of `type` for its record's cost (and, for a counted help, adds it to the
  // count) in one write; false, with onTooLittleGold told, when the gold does not reach it.
  bool BuyHelp(BoosterType type);

  // ---- helps (the button handlers) ----
  void OnEventBoosterWordHintTile();
  void OnEventBoosterFullWordOnLayer(bool isHelp);
  void OnEventBoosterShuffle(bool shuffleWrongPosition) override;
  void OnEventTutoria();

  // ---- availability ----
  void VisibleButtonBooster(bool visible) override;
  void VisibleButtonBoosterDelay(bool visible) override;
  void hideBoosterButtons(bool visible) override;
  void SetDelay(int32_t seconds) { helpToolsDelay = seconds; }
  // Whether the help buttons take presses now (all four share the state).
  bool ButtonsInteractable() const;

  // ---- the level controller's guided help and purchases, kept by GuidedHelp ----
  void resetHandAdvance() override { guidedHelp.resetHandAdvance(); }
  void getAdvanceHelp() override { guidedHelp.getAdvanceHelp(); }
  void ShowAdvanceHelp(board::TesselContainer& layer, int32_t step) override {
    guidedHelp.ShowAdvanceHelp(layer, step);
  }
  void getHelp() override { guidedHelp.getHelp(); }
  bool CanBuy(int32_t value) override { return !gold || gold->CanBuy(value); }
  void useHelpEvent(level::HelpUseKind kind) override {
    guidedHelp.useHelpEvent(kind);
    if (onHelpUsed) onHelpUsed(kind);
  }

  // The collaborators; null when the scene has none.
  level::GameManager* GameManagerRef() const;
  level::WordHintTileManager* HintRows() const;
  board::TesselContainer* CurrentLayer() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine DelayVisible(bool visible, float seconds);
  void StartDelayVisible(bool visible, float seconds);
  void PlayHintSound();
  std::vector<engine::Button*> HelpButtons() const;
};

}  // namespace boosters
