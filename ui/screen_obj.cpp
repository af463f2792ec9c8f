#include "ui/screen_obj.h"

#include <algorithm>

#include "engine/log.h"
#include "ui/popup.h"

namespace ScreenObjFrameWork {

// ---------------------------------------------------------------------------------- ScreenObj

engine::FadeGroup* ScreenObj::canvasGroup() {
  if (!canvasGroup_) {
    canvasGroup_ = gameObject().GetComponent<engine::FadeGroup>();
    if (!canvasGroup_) canvasGroup_ = gameObject().AddComponent<engine::FadeGroup>();
  }
  return canvasGroup_.get();
}

void ScreenObj::SetVisibility(bool visible) {
  engine::FadeGroup* g = canvasGroup();
  g->alpha = visible ? 1.0f : 0.0f;
  g->interactable = visible;
  g->blocksRaycasts = visible;
}

void ScreenObj::Show(bool back, bool immediate) {
  RunTransition(true, back, immediate, showTransition);
  ReportEnterPage(id);
}

void ScreenObj::Hide(bool back, bool immediate) {
  RunTransition(false, back, immediate, hideTransition);
}

void ScreenObj::RunTransition(bool show, bool back, bool immediate, TransitionInfo& t) {
  if (!t.animate) {
    SetVisibility(show);
  } else {
    SetVisibility(true);
    // A screen on its way out is still drawn but takes no more touches: drawn over the screen
    // coming in, it would catch the first press meant for that one.
    if (!show) {
      canvasGroup()->interactable = false;
      canvasGroup()->blocksRaycasts = false;
    }
    float duration = immediate ? 0 : t.animationDuration;
    // Less motion: every change of screen is a short fade.
    const bool still = scene().reducedMotion;
    if (still) duration = std::min(duration, kReducedMotionFadeSeconds);
    UIAnimation* anim = nullptr;
    if (still || t.animationType == TransitionInfo::AnimationType::Fade) {
      // A screen a slide left aside comes back to its place.
      if (show && t.animationType != TransitionInfo::AnimationType::Fade)
        gameObject().rect.anchoredPosition.x = 0;
      anim = UIAnimation::Alpha(&gameObject(), show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, duration);
    } else {
      float w = gameObject().Size().x;
      // A forward show comes in from the right and a forward hide leaves to the left; going
      // back mirrors both.
      float from = show ? (back ? -w : w) : 0;
      float to = show ? 0 : (back ? w : -w);
      anim = UIAnimation::PositionX(&gameObject(), from, to, duration);
    }
    if (anim) {
      anim->style = t.animationStyle;
      anim->animationCurve = t.animationCurve;
      anim->startOnFirstFrame = true;
      if (!show) {
        engine::Ref<ScreenObj> self(this);
        anim->OnAnimationFinished = [self](engine::SceneObject*) {
          if (ScreenObj* s = self.get()) s->SetVisibility(false);
        };
      }
      anim->Play();
    }
    if (immediate && !show) SetVisibility(false);
  }
  t.onTransition.Invoke();
}

void ScreenObj::ReportEnterPage(const std::string& page) {
  auto* m = scene().Find<ScreenObjManager>();
  if (m && m->onEnterPage) m->onEnterPage(page);
}

// --------------------------------------------------------------------------- ScreenObjManager

std::string ScreenObjManager::CurrentScreenId() const {
  ScreenObj* s = currentScreen.get();
  return s ? s->id : std::string();
}

ScreenObj* ScreenObjManager::GetScreenById(const std::string& id) const {
  for (auto& r : screens)
    if (ScreenObj* s = r.get(); s && s->id == id) return s;
  engine::Log::Error("[ScreenObjManager] No Screen exists with the id " + id);
  return nullptr;
}

void ScreenObjManager::Show(const std::string& screenId) {
  if (screenId == CurrentScreenId()) return;
  Show(screenId, false, false);
}

void ScreenObjManager::Show(const std::string& screenId, bool back, bool immediate) {
  ScreenObj* next = GetScreenById(screenId);
  if (!next) {
    engine::Log::Error("[ScreenObjManager] Could not find screen with the given screenId: " +
                       screenId);
    return;
  }
  if (ScreenObj* cur = currentScreen.get()) {
    cur->Hide(back, immediate);
    if (!back && std::find(backStack.begin(), backStack.end(), cur->id) == backStack.end())
      backStack.push_back(cur->id);
    if (OnSwitchingScreens) OnSwitchingScreens(cur->id, screenId);
  }
  next->Show(back, immediate);
  currentScreen = next;
  if (OnShowingScreen) OnShowingScreen(screenId);
}

void ScreenObjManager::Back(const std::string& screenId) {
  if (backStack.empty()) {
    engine::Log::Warning("[ScreenObjManager] There is no screen on the back stack to go back to.");
    return;
  }
  if (screenId.empty()) return;
  Show(screenId, true, false);
  HidePopupsClosedByBack();
  backStack.pop_back();
}

void ScreenObjManager::HidePopupsClosedByBack() {
  if (popupsClosedByBack.empty()) return;
  if (auto* popups = scene().Find<PopupManager>())
    for (const std::string& id : popupsClosedByBack) popups->Hide(id);
}

void ScreenObjManager::Home() {
  if (CurrentScreenId() == homeScreenId) return;
  Show(homeScreenId, true, false);
  ClearBackStack();
}

void ScreenObjManager::Start() {
  backStack.clear();
  for (auto& r : screens) {
    ScreenObj* s = r.get();
    if (!s) continue;
    s->canvasGroup();
    s->Initialize();
    s->gameObject().SetActive(true);
    s->Hide(false, true);
  }
  Show(splashScreenId);
}

bool ScreenObjManager::PopupTakesBack() {
  auto* popups = scene().Find<PopupManager>();
  if (!popups) return false;
  Popup* front = nullptr;
  for (auto it = popups->activePopups.rbegin(); it != popups->activePopups.rend() && !front; ++it)
    if (Popup* p = it->get(); p && p->isShowing) front = p;  // not one already on its way out
  if (!front) return false;
  for (const PopupManager::PopupInfo& info : popups->popupInfos)
    if (info.popup.get() == front && std::find(popupsClosedByBack.begin(), popupsClosedByBack.end(),
                                               info.popupId) != popupsClosedByBack.end())
      return false;  // it goes with the screen, as leaving closes it
  popups->CloseActivePopup();
  return true;
}

void ScreenObjManager::Update(float) {
  if (!scene().backKeyPressed) return;
  // A popup in front takes the key first, so that no screen is left, and the game not quit,
  // under it: one the key may close closes, one it may not (the daily gift, a forced update)
  // keeps it.
  if (PopupTakesBack()) return;
  if (CurrentScreenId() == homeScreenId) {
    engine::Log::Info("Quit Game");
    scene().quitRequested = true;
    return;
  }
  HidePopupsClosedByBack();
  Show(homeScreenId);
}

}  // namespace ScreenObjFrameWork
