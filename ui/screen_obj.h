// Full-screen screens addressed by id, with a back stack, and the transitions between them.
//
// Exactly one screen is current once the manager has started. Hidden screens stay active
// objects whose fade group is transparent and lets touches through.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "ui/singleton_component.h"
#include "ui/ui_animation.h"

namespace ScreenObjFrameWork {

struct TransitionInfo {
  enum class AnimationType { Fade = 0, Swipe = 1 };

  bool animate = false;
  AnimationType animationType = AnimationType::Fade;
  float animationDuration = 0.3f;
  UIAnimation::Style animationStyle = UIAnimation::Style::Linear;
  AnimationCurve animationCurve;  // used with Style::Custom
  engine::Event<> onTransition;   // fired on every show or hide
};

class ScreenObj : public ComponentBase {
 public:
  std::string id;
  TransitionInfo showTransition;
  TransitionInfo hideTransition;

  // The screen's fade group, added on first use when missing.
  engine::FadeGroup* canvasGroup();

  virtual void Initialize() {}
  // Runs the show transition and reports the page entry. Overrides do their own set-up first,
  // then call ScreenObj::Show (or RunTransition and ReportEnterPage with their own page name).
  virtual void Show(bool back, bool immediate);
  virtual void Hide(bool back, bool immediate);

  // Opacity 1 or 0; reacts to and blocks touches only when visible.
  void SetVisibility(bool visible);

 protected:
  void RunTransition(bool show, bool back, bool immediate, TransitionInfo& transition);
  // Passes the page name to the manager's onEnterPage hook (the analytics page event).
  void ReportEnterPage(const std::string& page);

 private:
  engine::Ref<engine::FadeGroup> canvasGroup_;
};

// The game names its screens and popups: the builder of the scene sets the ids below.
class ScreenObjManager : public SingletonComponent<ScreenObjManager> {
 public:
  // The screen the back key goes to, and on which it quits.
  std::string homeScreenId;
  // The screen shown when the manager starts.
  std::string splashScreenId;
  // The popups that going back (the back key, Back) hides with the screen it leaves.
  std::vector<std::string> popupsClosedByBack;
  std::vector<engine::Ref<ScreenObj>> screens;
  std::vector<std::string> backStack;
  engine::Ref<ScreenObj> currentScreen;
  bool isAnimating = false;
  std::function<void(const std::string& fromId, const std::string& toId)> OnSwitchingScreens;
  std::function<void(const std::string& id)> OnShowingScreen;
  // Set by the analytics layer: called with the page name each time a screen is shown.
  std::function<void(const std::string& page)> onEnterPage;

  std::string CurrentScreenId() const;
  bool MainScreen() const { return CurrentScreenId() == homeScreenId; }
  const std::string& HomeScreenId() const { return homeScreenId; }

  // Shows the screen unless it is current already (the call all game code uses).
  void Show(const std::string& screenId);
  // The navigation step: hide the current screen, remember it, show the new one.
  void Show(const std::string& screenId, bool back, bool immediate);
  // Goes back to the screen the caller names and drops the last back-stack entry.
  void Back(const std::string& screenId);
  void Home();
  void ClearBackStack() { backStack.clear(); }
  ScreenObj* GetScreenById(const std::string& id) const;

  // Its Update only answers the back key, which is input.
  bool Animating() const override { return false; }

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  // The back key goes to the popup in front, if any but those in popupsClosedByBack: true when
  // it took the key.
  bool PopupTakesBack();
  void HidePopupsClosedByBack();
};

}  // namespace ScreenObjFrameWork
