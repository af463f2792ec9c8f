// The guided help: a hand and an instruction box lead the player through the first open word
// of the board, letter by letter. Its running state (helpAdvance, helpSteps, helpCuTar,
// hasHelp) stays on the level controller, which reads it while judging a selection; the
// hand, the box and the steps are kept here. Also the help-use report the level controller
// answers for.
#pragma once

#include <cstdint>
#include <functional>

#include "board/BoardHost.h"
#include "board/TesselContainer.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "level/GameHooks.h"

namespace boosters {

class BoosterManager;

class GuidedHelp : public board::ILayerBoosterHost {
 public:
  explicit GuidedHelp(BoosterManager& owner) : owner_(owner) {}

  // ---- authored ----
  engine::Ref<engine::SceneObject> hand;  // the pointing hand, with a board::MoveTo
  engine::Ref<engine::SceneObject> helpAdvancBox;
  engine::Ref<engine::RtlText> helpAdvancBoxText;

  static constexpr float GET_HELP_DELAY_SECONDS = 1.0f;

  // Hides the box and the hand and starts the steps again from 0, not running.
  void resetHandAdvance();
  // Starts the guided help at step 0 on the layer in play.
  void getAdvanceHelp();
  // Runs one step on the layer, as a routine of the level controller.
  void ShowAdvanceHelp(board::TesselContainer& layer, int32_t step);
  // Disables the buttons and, a second later, lets the hand select the next word.
  void getHelp();
  // Reports the help use with the position of the level's (first) aya.
  void useHelpEvent(level::HelpUseKind kind);

  // What the layer's routines ask.
  bool IsGameScreenShown() const override;
  engine::SceneObject* GetHand() const override { return hand.get(); }
  void ShowHelpAdvanceBox(const std::string& text) override;
  void SetHelpCuTar(board::TesselObj* cell) override;

 private:
  engine::Routine GetHelpRoutine();
  BoosterManager& owner_;
};

}  // namespace boosters
