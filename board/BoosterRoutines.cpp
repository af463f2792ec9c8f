// The layer's part of the boosters: the full-word reveal and one step of the guided help.
// Both run as routines started by the booster side (on the booster manager or the level
// controller), so every wait is followed by a check that the layer and its cells still exist.

#include "board/TesselContainer.h"
#include "board/effects/CurveMove.h"
#include "board/effects/EffectManager.h"
#include "board/effects/MoveTo.h"
#include "board/effects/WorldSpace.h"

namespace board {
namespace {

ILayerBoosterHost& NoHost() {
  static ILayerBoosterHost none;
  return none;
}

// Puts the hand on the cell and shows it, if it is hidden.
void ShowHandOn(engine::SceneObject& hand, TesselObj& cell) {
  if (hand.activeSelf()) return;
  SetWorldPosition(hand, WorldPosition(cell.gameObject()));
  hand.SetActive(true);
}

}  // namespace

const char* TesselContainer::AdvanceHelpText(int32_t step) {
  if (step <= 0) return "اضغط بشكل مستمر على الحرف الأول من الكلمة";
  if (step == 1) return "اسحب مع الاستمرار بالضغط إلى الحرف التالي من الكلمة";
  return "استمر بالسحب حتى نهاية الكلمة المطلوبة";
}

void TesselContainer::DropLeadingDoneCells() {
  size_t n = 0;
  while (n < tesselObjsInGame.size() && tesselObjsInGame[n] &&
         (tesselObjsInGame[n]->isCompleted || tesselObjsInGame[n]->isIgnored))
    ++n;
  tesselObjsInGame.erase(tesselObjsInGame.begin(), tesselObjsInGame.begin() + long(n));
}

engine::Routine TesselContainer::BoosterShowFullWordOnLayer(engine::Vec2 position, bool isHelp) {
  const engine::Ref<TesselContainer> self(this);
  const engine::Vec2 start = position + engine::Vec2{0.5f, 0.5f};
  DropLeadingDoneCells();
  if (tesselObjsInGame.empty()) co_return;
  const int32_t keyWordReveal = tesselObjsInGame.front()->GetKeyWord();

  for (size_t i = 0; self && i < tesselObjsInGame.size(); ++i) {
    ILayerBoosterHost& host = boosterHost ? *boosterHost : NoHost();
    // Off the game screen every cell counts as skipped, which ends the walk.
    if (!host.IsGameScreenShown()) co_return;
    TesselObj* cell = tesselObjsInGame[i];
    if (!cell || cell->isCompleted) continue;
    if (cell->GetKeyWord() != keyWordReveal) co_return;
    const engine::Ref<TesselObj> cellRef(cell);

    if (!isHelp) {
      co_await engine::WaitSeconds{FULL_WORD_STEP_SECONDS};
      if (!self || !cellRef) co_return;
      EffectManager* effects = scene().Find<EffectManager>();
      CurveMove* trail = effects ? effects->RegisterTrail() : nullptr;
      const engine::Ref<TesselContainer> layerRef = self;
      auto arrive = [cellRef, layerRef, trailRef = engine::Ref<CurveMove>(trail)] {
        if (CurveMove* t = trailRef.get()) t->gameObject().SetActive(false);
        TesselObj* c = cellRef.get();
        TesselContainer* layer = layerRef.get();
        if (!c || !layer) return;
        c->SetSelected(true, false);
        if (layer->gameManager) layer->gameManager->ShowWord(c, true);
      };
      if (trail) {
        SetWorldPosition(trail->gameObject(), start);
        trail->Move(&cell->gameObject(), start, arrive);
      } else {
        arrive();  // no effects in the scene: the letter is selected at once
      }
    } else {
      if (engine::SceneObject* hand = host.GetHand()) {
        ShowHandOn(*hand, *cell);
        if (auto* mover = hand->GetComponent<MoveTo>()) mover->MoveMe(&cell->gameObject(), false);
      }
      co_await engine::WaitSeconds{FULL_WORD_HELP_STEP_SECONDS};
      if (!self || !cellRef) co_return;
      cell->SetSelected(true, false);
      if (gameManager) gameManager->ShowWord(cell, true);
    }
  }
}

engine::Routine TesselContainer::ShowAdvanceHelp(int32_t step) {
  const engine::Ref<TesselContainer> self(this);
  (boosterHost ? *boosterHost : NoHost()).ShowHelpAdvanceBox(AdvanceHelpText(step));
  DropLeadingDoneCells();
  co_await engine::WaitSeconds{ADVANCE_HELP_WAIT_SECONDS};
  if (!self || step < 0 || size_t(step) >= tesselObjsInGame.size()) co_return;
  TesselObj* cell = tesselObjsInGame[size_t(step)];
  if (!cell) co_return;
  ILayerBoosterHost& host = boosterHost ? *boosterHost : NoHost();
  host.SetHelpCuTar(cell);
  if (BoardLetter* letter = cell->wordImage.get()) letter->color = ADVANCE_HELP_LETTER_COLOR;
  engine::SceneObject* hand = host.GetHand();
  if (!hand) co_return;
  auto* mover = hand->GetComponent<MoveTo>();
  if (step == 0) {
    SetWorldPosition(*hand, WorldPosition(cell->gameObject()));
    hand->SetActive(true);
  }
  // At step 0 this only replaces a target left from an earlier run of the help.
  if (mover) mover->MoveMe(&cell->gameObject(), true);
}

}  // namespace board
