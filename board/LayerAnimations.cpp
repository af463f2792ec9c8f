// The timed behaviour of a layer: opening, push-back and bring-forward of layers, removal of
// found letters, the hand-over to the next layer, and the shuffle.
#include <algorithm>

#include "board/Letters.h"
#include "board/TesselContainer.h"
#include "board/TesselObj.h"
#include "board/effects/CurveMove.h"
#include "board/effects/WorldSpace.h"
#include "ui/timer.h"
#include "ui/ui_animation.h"

namespace board {

using ScreenObjFrameWork::Timer;
using ScreenObjFrameWork::UIAnimation;
namespace {

// An inactive object never runs its animations, so it takes the end value at once (found
// cells are inactive while a shuffle shrinks them).
void ScaleTo(engine::SceneObject& o, float to, float seconds) {
  if (!o.activeInHierarchy()) {
    for (auto type : {UIAnimation::Type::ScaleX, UIAnimation::Type::ScaleY})
      if (UIAnimation* a = UIAnimation::GetAnimation(&o, type)) a->Stop();
    o.rect.localScale = {to, to};
    return;
  }
  if (auto* a = UIAnimation::ScaleX(&o, to, seconds)) a->Play();
  if (auto* a = UIAnimation::ScaleY(&o, to, seconds)) a->Play();
}

void FadeTo(engine::SceneObject& o, float to, float seconds) {
  if (!o.activeInHierarchy()) {
    if (UIAnimation* a = UIAnimation::GetAnimation(&o, UIAnimation::Type::Alpha)) a->Stop();
    auto* group = o.GetComponent<engine::FadeGroup>();
    if (!group) group = o.AddComponent<engine::FadeGroup>();
    group->alpha = to;
    return;
  }
  if (auto* a = UIAnimation::Alpha(&o, to, seconds)) a->Play();
}

void FadeRows(const std::shared_ptr<IWordHintLayer>& hints, float to, float seconds) {
  if (!hints) return;
  for (engine::SceneObject* row : hints->rowObjs())
    if (row && !row->IsDestroyed()) FadeTo(*row, to, seconds);
}

void CatchTouches(engine::FadeGroup* group, bool on) {
  if (!group) return;
  group->blocksRaycasts = on;
  group->interactable = on;
}

}  // namespace

// ------------------------------------------------------------------------------- Opening

engine::Routine TesselContainer::AnimationOpenTesselBeginGame(bool hide) {
  if (hide) CatchTouches(GetCanvasGroup(), false);
  PlayingAnimation = true;
  // Set up off-screen; into view now.
  GetRectT().anchoredPosition = {0, 0};
  co_await engine::EndOfFrame{};

  if (wordHintHost) wordHintLayer = wordHintHost->GetWordHintLayer(wordDatas);
  // A copy: a shuffle or reset during the opening must not pull the list from under us.
  std::vector<engine::Ref<TesselObj>> cells(tesselObjsInGame.begin(), tesselObjsInGame.end());
  for (auto& ref : cells) {
    if (TesselObj* cell = ref.get()) {
      cell->gameObject().SetActive(true);
      cell->PlayAppearAnimation();
    }
    co_await engine::WaitSeconds{APPEAR_STEP_SECONDS};
  }
  SetTargetMoveTesselObj();
  co_await engine::WaitSeconds{OPEN_PAUSE_SECONDS};
  FinishAnimation = true;
}

engine::Routine TesselContainer::AnimationHideLayer() {
  CatchTouches(GetCanvasGroup(), false);
  FadeRows(wordHintLayer, 0, HIDE_LAYER_SECONDS);
  FadeTo(gameObject(), WAITING_ALPHA, HIDE_LAYER_SECONDS);
  ScaleTo(gameObject(), WAITING_SCALE, HIDE_LAYER_SECONDS);
  co_await engine::WaitSeconds{HIDE_LAYER_SECONDS};
  if (wordHintLayer) wordHintLayer->VisibleRow(false);
  FinishAnimation = true;
}

engine::Routine TesselContainer::AnimationNextLayer() {
  FinishAnimation = false;
  // The solved layer goes after 1.0 s; this one comes forward just after.
  co_await engine::WaitSeconds{NEXT_LAYER_DELAY_SECONDS};
  if (wordHintLayer) wordHintLayer->VisibleRow(true);
  FadeRows(wordHintLayer, 1, NEXT_LAYER_SECONDS);
  FadeTo(gameObject(), 1, NEXT_LAYER_SECONDS);
  ScaleTo(gameObject(), manager ? manager->GetScaleContainer() : 1.0f, NEXT_LAYER_SECONDS);
  co_await engine::WaitSeconds{NEXT_LAYER_SECONDS};
  CatchTouches(GetCanvasGroup(), true);
  FinishAnimation = true;
}

// ----------------------------------------------------------------- Hint tiles and removal

void TesselContainer::SetTargetMoveTesselObj() {
  if (!wordHintLayer) return;
  const std::vector<TesselObj*> cells = tesselObjsInGame;
  for (IWordHintContainer* container : wordHintLayer->wordHintContainersInGame()) {
    if (!container) continue;
    const std::string full = container->GetWordFull();
    auto it = std::find_if(cells.begin(), cells.end(),
                           [&](const TesselObj* c) { return c && c->GetFullWord() == full; });
    if (it == cells.end()) continue;
    const size_t first = size_t(it - cells.begin());
    const int letters = LetterCount((*it)->GetFullWord());
    for (int k = 0; k < letters && first + size_t(k) < cells.size(); ++k)
      cells[first + size_t(k)]->Target = container->GetWordHintTile(k);
  }
}

void TesselObj::DestroyWord() {
  if (wordImageData) {
    BlockPicture block = Pictures().GetBlock(false);
    if (auto* bkg = tesselBKGObj.get()) {
      bkg->sprite = block.sprite;
      bkg->color = block.color;
    }
    if (auto* l = wordImage.get()) {
      l->picture = wordImageData->wordNormal;
      l->color = engine::Color::Black();
    }
  }
  selected = false;
  if (scene().reducedMotion && Target) {
    // Less motion: the letter fades where it is and shows on its tile, flying nowhere.
    if (gameObject().activeInHierarchy())
      StartRoutine(FadeToTile());
    else
      ArriveOnTile();
    return;
  }
  const float small = scaleOrigin / 3;
  if (gameObject().activeInHierarchy()) {
    if (auto* a = UIAnimation::ScaleX(&gameObject(), small, DESTROY_SHRINK_SECONDS)) a->Play();
    if (auto* a = UIAnimation::ScaleY(&gameObject(), small, DESTROY_SHRINK_SECONDS)) a->Play();
  } else {
    gameObject().rect.localScale = {small, small};
  }
  Timer::Schedule(this, DESTROY_SHRINK_SECONDS, [this] {
    engine::SceneObject* target = Target.get();
    // No tile to go to: the letter stays where it is, a third of its size.
    if (!target) return;
    CurveMove* mover = tesselMoveEffect.get();
    if (!mover) {
      mover = GetComponent<CurveMove>();
      if (!mover) mover = gameObject().AddComponent<CurveMove>();
      tesselMoveEffect = mover;
    }
    mover->Move(target, WorldPosition(gameObject()), [this] { ArriveOnTile(); });
  });
}

void TesselObj::ArriveOnTile() {
  engine::SceneObject* tile = Target.get();
  if (!tile) return;
  if (auto* hint = tile->GetComponent<IWordHintTile>())
    if (engine::SceneObject* mark = hint->completedObj()) mark->SetActive(true);
  gameObject().SetActive(false);
}

engine::Routine TesselObj::FadeToTile() {
  engine::Image* bkg = tesselBKGObj.get();
  BoardLetter* letter = wordImage.get();
  const float bkgAlpha = bkg ? bkg->color.a : 1, letterAlpha = letter ? letter->color.a : 1;
  for (float t = 0; t < ScreenObjFrameWork::kReducedMotionFadeSeconds;) {
    co_await engine::NextFrame{};
    t += scene().time().deltaTime;
    const float k = 1 - std::min(1.0f, t / ScreenObjFrameWork::kReducedMotionFadeSeconds);
    if (bkg) bkg->color.a = bkgAlpha * k;
    if (letter) letter->color.a = letterAlpha * k;
  }
  // The cell is used again for the next board: it keeps its own opacity (set back before it
  // leaves, since leaving ends this routine).
  if (bkg) bkg->color.a = bkgAlpha;
  if (letter) letter->color.a = letterAlpha;
  ArriveOnTile();
}

void TesselContainer::RemoveTesselFound(TesselObj* cell) {
  --totalCharRemainInLevel;
  if (cell) cell->isCompleted = true;
  if (totalCharRemainInLevel > 0 && hasNotSolved()) return;

  CompleteLayer();
}

void TesselContainer::CompleteLayer() {
  // Scheduled once per letter of the last word; every run hides the same things.
  Timer::Schedule(this, SOLVED_HIDE_DELAY_SECONDS, [this] {
    if (wordHintLayer) wordHintLayer->VisibleRow(false);
    VisibleTesselObj(false);
    gameObject().SetActive(false);
  });
  if (finishedThisContainer) return;
  finishedThisContainer = true;
  if (manager) manager->LoadNextTesselContainer();
}

// ------------------------------------------------------------------------------- Shuffle

void TesselContainer::Shuffle() {
  if (manager) manager->ClearSelectWord();
  StartRoutine(AnimationShuffle(false));
  // Found cells are still in the list (inactive) and count too.
  const float t = float(tesselObjsInGame.size()) * SHUFFLE_SECONDS_PER_CELL;
  Timer::Schedule(this, t, [this] {
    // Solved while its cells shrank: it has handed over to the next layer and goes. Laid anew
    // it would come back into the level.
    if (finishedThisContainer) return;
    const content::WordList words = wordDatas;
    Setup(words, 0);
    // The cells of each word changed: hand the new map over again.
    if (LoadSuccess && manager && manager->GetCurrentTesselLayer() == this) AddTesselLayer();
    StartRoutine(AnimationShuffle(true));
  });
  DurationLoadShuffleSuccess = 2 * t;
}

engine::Routine TesselContainer::AnimationShuffle(bool loadGirdSuccess) {
  CatchTouches(GetCanvasGroup(), loadGirdSuccess);
  std::vector<engine::Ref<TesselObj>> cells(tesselObjsInGame.begin(), tesselObjsInGame.end());
  for (auto& ref : cells) {
    if (TesselObj* cell = ref.get()) {
      ScaleTo(cell->gameObject(), loadGirdSuccess ? 1.0f : 0.0f, SHUFFLE_CELL_SCALE_SECONDS);
      if (LoadSuccess) {
        cell->ShowText();
        SetTargetMoveTesselObj();
      }
    }
    co_await engine::WaitSeconds{APPEAR_STEP_SECONDS};
  }
}

}  // namespace board
