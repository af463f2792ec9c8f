// The popup "dailyGift": a closed gift box; a tap on it stamps today as the day of the claim,
// draws an amount of gold, fades the box away and the amount in; the collect button credits
// that amount and closes the popup. The double-reward button would ask an advertising service
// the game does not have, so it stays hidden.
//
// Sections: DailyGiftPopup · builder.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/popup.h"

namespace screens {

class DailyGiftPopup : public PopUpFrameWork::Popup {
 public:
  using PopUpFrameWork::Popup::OnShowing;

  static constexpr const char* kPopupId = "dailyGift";
  // Timing of the opening of the box and of the close, seconds.
  static constexpr float kBoxFadeSeconds = 0.3f;
  static constexpr float kInforFadeSeconds = 0.2f;
  static constexpr float kInforInputDelaySeconds = 0.15f;
  static constexpr float kCloseSeconds = 0.3f;

  // ---- authored ----
  engine::Ref<engine::SceneObject> giftContainer;  // the closed box
  engine::Ref<engine::FadeGroup> giftContainerGroup;
  engine::Ref<engine::SceneObject> giftInfor;  // the amount revealed
  engine::Ref<engine::FadeGroup> giftInforGroup;
  engine::Ref<engine::TextBox> rewardText;
  engine::Ref<engine::TextBox> giftTitle;
  engine::Ref<engine::Button> btn_x2Reward;
  engine::Ref<engine::Button> btn_noTks;  // "collect"
  engine::Ref<engine::TextBox> btn_noTks_text;
  int32_t goldEarn = 0;  // the amount drawn last

  // ---- bindings, set when the scene is built ----
  // Stores today as the day of the claim and writes the state.
  std::function<void()> stampClaimDate;
  // An amount from the gift table.
  std::function<int32_t()> drawGift;
  // Credits the amount to the player's gold.
  std::function<void(int32_t gold)> earnGold;

  // Each opening starts on the closed box.
  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  // The tap on the box (once per opening).
  void OnEventGiftClicked();
  // The two closing buttons (identical in effect): both off, the amount credited, and the
  // popup hidden a moment later.
  void OnEarnx2Reward();
  void OnEarnReward();
  void VisibleButtonDaily(bool visible);

  // Whether the box was opened in this showing, and the amount still to be credited.
  bool opened() const { return opened_; }
  int32_t pendingGold() const { return pending_; }

 protected:
  void Initialize() override;

 private:
  void Earn();
  bool opened_ = false;
  int32_t pending_ = 0;
};

// Builds the popup on an object stretched over parent (the popups' holder), inactive, ready to
// be listed under DailyGiftPopup::kPopupId: a dimmed backdrop and a card with the title, the
// box and, hidden under it, the amount with the collect button.
DailyGiftPopup* BuildDailyGiftPopup(engine::SceneObject* parent);

}  // namespace screens
