/*
 * Gives a board cell its letter, look and hit test. Setup resets the cell and fills it for a word,
 * leaving it at scale 0 until PlayAppearAnimation grows it. SetSelected switches picture, colours
 * and rim together, and Shake reads the selected flag so that it does not recolour a selected
 * cell. Appear and Shake run as routines over several frames, so Reset stops them before writing
 * its own values. ShowArrowDirection borrows an arrow from EffectManager's pool and HideArrow
 * gives it back.
 */
#include "board/TesselObj.h"

#include <algorithm>
#include <cmath>

#include "board/TesselContainer.h"
#include "board/TesselContainerManager.h"
#include "board/effects/EffectManager.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/WorldSpace.h"
#include "ui/ui_animation.h"

namespace board {

using ScreenObjFrameWork::UIAnimation;

bool TesselObj::CanFocus() const {
  if (word.empty() || isCompleted) return false;
  const auto* manager = scene().Find<TesselContainerManager>();
  const TesselContainer* layer = gameObject().GetComponentInParent<TesselContainer>();
  return manager && layer && manager->GetCurrentTesselLayer() == layer;
}

const IBoardPictures& TesselObj::Pictures() const { return BoardPicturesFor(scene(), pictures); }

// References that are already set win. The child 0 lookup relies on running before
// ShowSelectedEdge, which later puts the rim in that first place.
void TesselObj::Awake() {
  // The background is the image of the first child.
  if (!tesselBKGObj && gameObject().ChildCount() > 0)
    tesselBKGObj = gameObject().Child(0)->GetComponent<engine::Image>();
  if (!wordImage) wordImage = gameObject().GetComponentInChildren<BoardLetter>(true);
}

// Remembers the resting place; SelectedWordAnimation brings the cell's y back to it.
void TesselObj::Start() {
  originPosition = gameObject().rect.anchoredPosition;
  if (!tesselMoveEffect) tesselMoveEffect = GetComponent<CurveMove>();
}

void TesselObj::Setup(const std::string& letter, const std::string& full, int32_t key, bool ignor) {
  Reset();
  fullWord = full;
  word = letter;
  keyWord = key;
  isIgnored = ignor;
  // A letter missing from the table gives null: the letter object is then blanked, and SetSelected
  // leaves the cell's look alone.
  wordImageData = Pictures().GetWordsImage(word);
  if (BoardLetter* l = wordImage.get()) {
    l->letter = wordImageData ? word : std::string();
    l->picture = wordImageData ? wordImageData->wordNormal : nullptr;
  }
}

void TesselObj::Reset() {
  // Comes first, or a running Appear would write its scale back over the zero set below.
  StopAllRoutines();
  Target.reset();
  isCompleted = false;
  SetSelected(false, false);
  // Scale 0 also makes HexagonContains refuse every point until the cell grows.
  gameObject().rect.localScale = {0, 0};
  gameObject().rect.anchoredPosition = {0, 0};
  // A shake stopped midway leaves the picture tilted and shifted.
  if (auto* bkg = tesselBKGObj.get()) {
    bkg->gameObject().rect.rotationZ = 0;
    bkg->gameObject().rect.anchoredPosition.x = 0;
  }
}

void TesselObj::VisibleWord(bool visible) {
  if (auto* bkg = tesselBKGObj.get()) {
    // A flat-topped regular hexagon 120 wide is 104 high.
    bkg->gameObject().rect.sizeDelta = {120, 120 * std::sqrt(3.0f) / 2};
  }
  if (auto* l = wordImage.get()) {
    l->gameObject().SetActive(visible);
    // Also clears the sideways offset a stopped shake can leave on the letter.
    l->gameObject().rect.anchoredPosition = {0, 0};
    l->color = engine::Color::Black();
  }
}

void TesselObj::SetSelected(bool isSelected, bool shakeAnimation) {
  if (!wordImageData) return;
  selected = isSelected;
  BlockPicture block = Pictures().GetBlock(isSelected);
  if (auto* bkg = tesselBKGObj.get()) {
    bkg->sprite = block.sprite;
    bkg->color = block.color;
  }
  if (auto* l = wordImage.get())
    l->color = isSelected ? engine::Color::White() : engine::Color::Black();
  ShowSelectedEdge(isSelected);
  SelectedWordAnimation(isSelected, shakeAnimation);
}

void TesselObj::ShowSelectedEdge(bool on) {
  engine::Image* bkg = tesselBKGObj.get();
  if (!bkg) return;
  // A light rim around the cell, behind its picture: the selection shows in its shape too,
  // not only in its colour.
  engine::SceneObject* edge = gameObject().FindChild(kSelectedEdge);
  if (!edge) {
    if (!on) return;
    edge = gameObject().AddChild(kSelectedEdge);
    edge->SetAsFirstSibling();
    auto* image = edge->AddComponent<engine::Image>();
    image->shape = engine::Image::Shape::HexagonFlat;
    image->color = SELECTED_EDGE_COLOR;
    // The rim reaches past the hexagon, so it must not catch touches itself.
    image->raycastTarget = false;
  }
  // Read from the background each time, since VisibleWord sets its size: 120 wide gives a rim
  // 136.8 wide.
  const engine::Rect& shape = bkg->gameObject().rect;
  edge->rect.sizeDelta = shape.sizeDelta * SELECTED_EDGE_SCALE;
  edge->rect.anchoredPosition = {0, 0};
  edge->SetActive(on);
}

// Even without a shake this settles y at originPosition; a hidden cell gets it at once instead of
// through an animation.
void TesselObj::SelectedWordAnimation(bool /*isSelected*/, bool shakeAnimation) {
  if (shakeAnimation) PlayShakeAnimation();
  if (!gameObject().activeInHierarchy()) {
    gameObject().rect.anchoredPosition.y = originPosition.y;
    return;
  }
  UIAnimation::PositionY(&gameObject(), originPosition.y, 0.04f)->Play();
}

// Searches only this cell's own list, so the link counts from this cell to the other.
bool TesselObj::CanConnect(const TesselObj* other) const {
  return std::find(tesselsConnectAround.begin(), tesselsConnectAround.end(), other) !=
         tesselsConnectAround.end();
}

bool TesselObj::HexagonContains(engine::Vec2 canvasPoint) const {
  if (!gameObject().activeInHierarchy()) return false;
  const engine::Image* bkg = tesselBKGObj.get();
  const engine::SceneObject& shape = bkg ? bkg->gameObject() : gameObject();
  const engine::Affine toCanvas = shape.LocalToCanvas();
  // A cell at scale 0 (not grown yet, or shrunk by a shuffle) covers nothing; its matrix has
  // no inverse.
  if (std::abs(toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c) < 1e-6f) return false;
  const engine::Vec2 half = shape.Size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) return false;
  const engine::Vec2 local = toCanvas.Inverse().Apply(canvasPoint) - (shape.LocalMin() + half);
  // Absolute values fold the hexagon into one quarter. The slanted edge leaves dx room of half.x
  // at dy 0 and half of that at dy = half.y. With halves 60 and 52, dx 50 is inside at dy 0, but
  // at dy 20 it gives 50 + 11.5 = 61.5, outside.
  const float dx = std::abs(local.x), dy = std::abs(local.y);
  // Flat-topped: corners at (±a, 0) and (±a/2, ±b).
  return dy <= half.y && dx + half.x * dy / (2 * half.y) <= half.x;
}

// Replaces the cell's arrow reference without hiding the old arrow, so HideArrow goes first on a
// cell that already shows one.
void TesselObj::ShowArrowDirection(engine::Vec2 direction) {
  auto* effects = EffectManager::Instance(scene());
  ArrowDirectionObj* arrow = effects ? effects->RegisterArrowDirection() : nullptr;
  arrowDirectionObj = arrow;
  if (!arrow) return;
  SetWorldPosition(arrow->gameObject(), WorldPosition(gameObject()));
  // A pooled arrow may still show the pointer of its last use.
  arrow->HideAllArrow();
  // The layer in play is drawn at the manager's ScaleContainer.
  float scale = 1;
  if (auto* layer = gameObject().GetComponentInParent<TesselContainer>())
    scale = layer->manager ? layer->manager->GetScaleContainer() : layer->GetRectT().localScale.x;
  arrow->gameObject().rect.localScale = {scale, scale};
  arrow->ShowArrow(ArrowPointerIndex(direction));
}

// The reference is dropped because the hidden arrow may next be handed to another cell.
void TesselObj::HideArrow() {
  if (ArrowDirectionObj* arrow = arrowDirectionObj.get()) arrow->gameObject().SetActive(false);
  arrowDirectionObj.reset();
}

std::vector<TesselObj*> TesselObj::GetRemainTesselConnect() const {
  std::vector<TesselObj*> out;
  for (TesselObj* n : tesselsConnectAround)
    if (n && !n->HasWord) out.push_back(n);
  return out;
}

// A hidden cell goes straight to the end state, full scale with its letter on.
void TesselObj::PlayAppearAnimation() {
  if (!gameObject().activeInHierarchy()) {
    gameObject().rect.localScale = {scaleOrigin, scaleOrigin};
    ShowText();
    return;
  }
  StartRoutine(Appear());
}

void TesselObj::PlayShakeAnimation() {
  if (tesselBKGObj && gameObject().activeInHierarchy()) StartRoutine(Shake());
}

engine::Routine TesselObj::Appear() {
  float t = 0;
  gameObject().rect.localScale = {0, 0};
  ShowText();
  while (t < APPEAR_SECONDS) {
    co_await engine::NextFrame{};
    t += scene().time().deltaTime;
    // Ease out with a slight overshoot so the cell lands with a small pop.
    float k = std::min(1.0f, t / APPEAR_SECONDS);
    float s = scaleOrigin * (1 + 0.15f * std::sin(k * 3.14159f)) * k;
    gameObject().rect.localScale = {s, s};
  }
  gameObject().rect.localScale = {scaleOrigin, scaleOrigin};
}

engine::Routine TesselObj::Shake() {
  // A wrong word: the cell's picture wobbles side to side and flushes red, both fading out;
  // the cell itself stays put (touches, arrows and the hand go by its place). A new press on
  // it meanwhile takes its own look at once.
  const engine::Color normal = Pictures().GetBlock(false).color;
  auto offset = [this](float dx) {
    if (auto* bkg = tesselBKGObj.get()) bkg->gameObject().rect.anchoredPosition.x = dx;
    if (auto* l = wordImage.get()) l->gameObject().rect.anchoredPosition.x = dx;
  };
  // Less motion: only the red flush, fading out.
  const bool still = scene().reducedMotion;
  float t = 0;
  while (t < SHAKE_SECONDS) {
    co_await engine::NextFrame{};
    t += scene().time().deltaTime;
    const float k = std::min(1.0f, t / SHAKE_SECONDS);
    // Three full swings that die away: at k = 1/12 the sine is 1, so the wave is 11/12 and the
    // picture stands 12.8 units aside, tilted about 9.2 degrees.
    const float wave = still ? 0.0f : (1 - k) * std::sin(k * 6 * 3.14159f);
    offset(SHAKE_DISTANCE * wave);
    if (auto* bkg = tesselBKGObj.get()) {
      bkg->gameObject().rect.rotationZ = 10.0f * wave;
      if (!selected) bkg->color = engine::LerpColor(normal, SHAKE_TINT, 1 - k);
    }
  }
  offset(0);
  if (auto* bkg = tesselBKGObj.get()) {
    bkg->gameObject().rect.rotationZ = 0;
    if (!selected) bkg->color = normal;
  }
}

}  // namespace board
