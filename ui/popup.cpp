/*
 * Runs popups from opening to closing and tracks the open ones. The manager finds a popup by id,
 * adds it to activePopups and calls its Show, which activates it, starts the animations and then
 * runs the OnShowing hooks. Hide runs the closed callback, starts the fade out and calls OnHiding,
 * through which the popup leaves the manager's list. isShowing makes a repeated Show or Hide do
 * nothing more, apart from replacing the callback.
 */
#include "ui/popup.h"

#include <algorithm>

#include "engine/log.h"
#include "ui/timer.h"

namespace ScreenObjFrameWork {

// Looks the group up once and keeps a reference; if that reference has become null, the next call
// finds or adds a group again.
engine::FadeGroup* UIComponent::canvasGroup() {
  if (!canvasGroup_) {
    canvasGroup_ = gameObject().GetComponent<engine::FadeGroup>();
    if (!canvasGroup_) canvasGroup_ = gameObject().AddComponent<engine::FadeGroup>();
  }
  return canvasGroup_.get();
}

// -------------------------------------------------------------------------------------- Popup

void Popup::Show() { Show(PopupData{}, nullptr, nullptr); }

void Popup::Show(const PopupData& inData, PopupClosed closed, std::function<void()> action) {
  callback = std::move(closed);
  if (isShowing) return;
  isShowing = true;
  canvasGroup();  // a popup blocks touches to the screen below from its first frame
  gameObject().SetActive(true);
  // Less motion: the card fades in where it stands.
  const bool still = scene().reducedMotion;
  // Reduced motion can only shorten the fade: an animDuration below the limit is kept.
  const float duration = still ? std::min(animDuration, kReducedMotionFadeSeconds) : animDuration;
  if (UIAnimation* fade = UIAnimation::Alpha(&gameObject(), 0, 1, duration)) {
    if (animType == AnimType::Zoom) fade->style = UIAnimation::Style::EaseOut;
    fade->startOnFirstFrame = true;
    fade->Play();
  }
  if (animType == AnimType::Zoom && still) {
    engine::SceneObject* box = animContainer ? animContainer.get() : &gameObject();
    // No zoom runs in this case, so full scale is set directly.
    box->rect.localScale = {1, 1};
  } else if (animType == AnimType::Zoom) {
    engine::SceneObject* box = animContainer ? animContainer.get() : &gameObject();
    // Width and height are separate animations sharing one duration and curve, which keeps the box
    // in proportion.
    for (UIAnimation* a : {UIAnimation::ScaleX(box, 0, 1, animDuration),
                           UIAnimation::ScaleY(box, 0, 1, animDuration)}) {
      if (!a) continue;
      a->style = UIAnimation::Style::Custom;
      a->animationCurve = animCurve;
      a->startOnFirstFrame = true;
      a->Play();
    }
  }
  OnShowing(inData);
  // Both hooks run on each opening, data first. The action may be an empty function, so an
  // override has to test it before calling.
  OnShowing(action);
}

void Popup::Hide(bool cancelled) { Hide(cancelled, PopupData{}); }

void Popup::Hide(bool cancelled, const PopupData& outData) {
  if (!isShowing) return;
  // Cleared before the callback runs, so a callback that calls Hide again returns at once.
  isShowing = false;
  if (callback) {
    PopupClosed cb = callback;  // the callback may show this popup again
    cb(cancelled, outData);
  }
  if (UIAnimation* fade = UIAnimation::Alpha(&gameObject(), 1, 0, animDuration)) {
    fade->style = UIAnimation::Style::EaseOut;
    fade->startOnFirstFrame = true;
    // The object stays active during the fade and is switched off when it finishes.
    fade->OnAnimationFinished = [](engine::SceneObject* o) { o->SetActive(false); };
    fade->Play();
  }
  OnHiding();
}

// The callback receives one element, a std::any holding a std::string.
void Popup::HideWithAction(const std::string& action) { Hide(false, PopupData{action}); }

// An override has to call this base version, or the popup stays in activePopups after hiding.
// Without a manager in the scene, nothing is reported.
void Popup::OnHiding() {
  if (PopupManager* m = scene().Find<PopupManager>()) m->OnPopupHiding(this);
}

// ------------------------------------------------------------------------------- PopupManager

void PopupManager::Start() {
  for (auto& info : popupInfos)
    if (Popup* p = info.popup.get(); p && !p->isInitialized) {
      p->isInitialized = true;
      p->Initialize();
    }
}

// The first entry with the id wins. Null means either an unknown id or a popup that no longer
// exists.
Popup* PopupManager::GetPopupById(const std::string& id) const {
  for (auto& info : popupInfos)
    if (info.popupId == id) return info.popup.get();
  return nullptr;
}

void PopupManager::ShowFound(const std::string& id, const PopupData& inData, PopupClosed closed,
                             std::function<void()> action) {
  Popup* p = GetPopupById(id);
  if (!p) {
    engine::Log::Error("[PopupManager] Popup with id " + id + " does not exist");
    return;
  }
  // Added before Show, so a popup that hides itself from OnShowing finds its entry to remove.
  activePopups.push_back(p);
  p->Show(inData, std::move(closed), std::move(action));
}

void PopupManager::Show(const std::string& id) { ShowFound(id, {}, nullptr, nullptr); }
void PopupManager::Show(const std::string& id, const PopupData& inData) {
  ShowFound(id, inData, nullptr, nullptr);
}
void PopupManager::Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed) {
  ShowFound(id, inData, std::move(popupClosed), nullptr);
}
void PopupManager::Show(const std::string& id, std::function<void()> action) {
  ShowFound(id, {}, nullptr, std::move(action));
}

void PopupManager::Hide(const std::string& id) {
  if (Popup* p = GetPopupById(id)) p->Hide(false);
}

void PopupManager::HideAfterWait(const std::string& id) {
  // The timer holds a reference, not a raw pointer, so a popup destroyed during the wait is simply
  // skipped.
  engine::Ref<Popup> popup = GetPopupById(id);
  Timer::Schedule(this, 1.3f, [popup] {
    if (Popup* p = popup.get()) p->Hide(false);
  });
}

bool PopupManager::CloseActivePopup() {
  while (!activePopups.empty() && !activePopups.back()) activePopups.pop_back();
  if (activePopups.empty()) return false;
  Popup* last = activePopups.back().get();
  // A popup that refuses the back key stays open, yet the result is still true, and popups beneath
  // it are not tried.
  if (last->canAndroidBackClosePopup) last->Hide(true);
  return true;
}

void PopupManager::OnPopupHiding(Popup* popup) {
  // Searches from the newest entry and removes one per call; testing i before decrementing lets
  // the unsigned index stop at zero.
  for (size_t i = activePopups.size(); i-- > 0;)
    if (activePopups[i].get() == popup) {
      activePopups.erase(activePopups.begin() + std::ptrdiff_t(i));
      return;
    }
}

}  // namespace ScreenObjFrameWork
