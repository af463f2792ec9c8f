// Popups addressed by id that open over the current screen, each with its show and hide
// animation and a closed callback.
//
// A popup that overrides one OnShowing overload should add `using Popup::OnShowing;` so the
// other stays visible.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "ui/singleton_component.h"
#include "ui/ui_animation.h"

namespace ScreenObjFrameWork {

using PopupData = std::vector<std::any>;
// Called when the popup hides: whether it was cancelled, and what it hands back.
using PopupClosed = std::function<void(bool cancelled, const PopupData& outData)>;

// Base of popups: the component's rectangle and its fade group (added on first use).
class UIComponent : public ComponentBase {
 public:
  engine::Rect& rectTransform() { return rect(); }
  engine::FadeGroup* canvasGroup();

 private:
  engine::Ref<engine::FadeGroup> canvasGroup_;
};

class Popup : public UIComponent {
 public:
  enum class AnimType { Fade = 0, Zoom = 1 };

  bool canAndroidBackClosePopup = true;
  float animDuration = 0.3f;
  AnimType animType = AnimType::Fade;
  AnimationCurve animCurve;                        // the zoom's easing
  engine::Ref<engine::SceneObject> animContainer;  // scaled by the zoom; this object when unset
  bool isInitialized = false;
  bool isShowing = false;
  PopupClosed callback;

  virtual void Initialize() {}
  virtual void OnShowing(const PopupData& /*inData*/) {}
  virtual void OnShowing(const std::function<void()>& /*action*/) {}
  // Reports the hide to the popup manager.
  virtual void OnHiding();

  void Show();
  // Stores the callback (replacing the stored one even while showing); when not showing yet,
  // activates the popup, starts its show animation and calls both OnShowing.
  void Show(const PopupData& inData, PopupClosed closed, std::function<void()> action);
  void Hide(bool cancelled);
  // When showing: calls the callback, fades out (then deactivates) and reports the hide.
  void Hide(bool cancelled, const PopupData& outData);
  void HideWithAction(const std::string& action);
};

// The scene's one popup manager, registered when it is created (scene.Find / scene.Get).
class PopupManager : public SingletonComponent<PopupManager> {
 public:
  struct PopupInfo {
    std::string popupId;
    engine::Ref<Popup> popup;
  };

  std::vector<PopupInfo> popupInfos;
  std::vector<engine::Ref<Popup>> activePopups;  // in the order they were shown

  void Show(const std::string& id);
  void Show(const std::string& id, const PopupData& inData);
  void Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed);
  void Show(const std::string& id, std::function<void()> action);
  void Hide(const std::string& id);
  // Hides the popup 1.3 seconds from now.
  void HideAfterWait(const std::string& id);
  // False when no popup is active; otherwise cancels the last shown one if the back key may
  // close it, and returns true.
  bool CloseActivePopup();
  void OnPopupHiding(Popup* popup);
  Popup* GetPopupById(const std::string& id) const;

 protected:
  void Start() override;

 private:
  void ShowFound(const std::string& id, const PopupData& inData, PopupClosed closed,
                 std::function<void()> action);
};

}  // namespace ScreenObjFrameWork

// The popup layer's own name: PopUpFrameWork::Popup is ScreenObjFrameWork::Popup, as all of ui/
// is one namespace.
namespace PopUpFrameWork = ScreenObjFrameWork;
