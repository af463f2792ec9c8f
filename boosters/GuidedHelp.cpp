/*
 * Drives the hand-led helps through flags on the level controller. getAdvanceHelp resets and
 * starts the steps, and the layer's routines then call back here for the hand, the box and the
 * target cell; getHelp instead waits a second and asks the manager for a full word.
 */
#include "boosters/GuidedHelp.h"

#include "boosters/BoosterManager.h"
#include "level/GameManager.h"
#include "ui/screen_obj.h"

namespace boosters {

void GuidedHelp::resetHandAdvance() {
  if (engine::SceneObject* box = helpAdvancBox.get()) box->SetActive(false);
  if (engine::SceneObject* h = hand.get()) h->SetActive(false);
  if (level::GameManager* gm = owner_.GameManagerRef()) {
    gm->helpSteps = 0;
    gm->helpAdvance = false;
  }
}

void GuidedHelp::getAdvanceHelp() {
  resetHandAdvance();
  level::GameManager* gm = owner_.GameManagerRef();
  if (!gm) return;
  gm->helpAdvance = true;
  if (board::TesselContainer* layer = owner_.CurrentLayer()) ShowAdvanceHelp(*layer, gm->helpSteps);
  gm->hasHelp_ = false;
  // Raised after the step was handed over: the reset gives 0, the layer gets step 0, and the
  // counter then moves on to 1, even with no layer in play.
  ++gm->helpSteps;
}

void GuidedHelp::ShowAdvanceHelp(board::TesselContainer& layer, int32_t step) {
  level::GameManager* gm = owner_.GameManagerRef();
  if (!gm) return;
  // Set before the routine is created, since the layer reaches the hand and the box through this
  // host.
  layer.boosterHost = this;
  gm->StartRoutine(layer.ShowAdvanceHelp(step));
}

engine::Routine GuidedHelp::GetHelpRoutine() {
  // This object is a member of the manager and dies with it. After the wait only this local
  // reference may be used, not owner_.
  const engine::Ref<BoosterManager> owner(&owner_);
  owner_.VisibleButtonBooster(false);
  co_await engine::WaitSeconds{GET_HELP_DELAY_SECONDS};
  BoosterManager* manager = owner.get();
  if (!manager) co_return;
  manager->OnEventBoosterFullWordOnLayer(true);
  if (level::GameManager* gm = manager->GameManagerRef()) gm->hasHelp_ = false;
}

void GuidedHelp::getHelp() {
  if (level::GameManager* gm = owner_.GameManagerRef()) gm->StartRoutine(GetHelpRoutine());
}

void GuidedHelp::useHelpEvent(level::HelpUseKind kind) {
  level::GameManager* gm = owner_.GameManagerRef();
  if (!gm) return;
  gm->AnalyticsHook().EventHelpUse(kind, gm->LevelPosition());
}

bool GuidedHelp::IsGameScreenShown() const {
  auto* screens = owner_.scene().Find<ScreenObjFrameWork::ScreenObjManager>();
  // A scene without screens is the game screen alone.
  return !screens || screens->CurrentScreenId() == level::GameManager::kGameScreen;
}

void GuidedHelp::ShowHelpAdvanceBox(const std::string& text) {
  if (engine::RtlText* t = helpAdvancBoxText.get()) t->SetText(text);
  if (engine::SceneObject* box = helpAdvancBox.get()) box->SetActive(true);
}

void GuidedHelp::SetHelpCuTar(board::TesselObj* cell) {
  if (level::GameManager* gm = owner_.GameManagerRef()) gm->helpCuTar = cell;
}

}  // namespace boosters
