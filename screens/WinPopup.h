// The popup "win": opening it books the won level (the ayat go to the progress database, the
// reading position moves on, one crescent per letter is credited, the state is written, and the
// motivation message may follow), then it counts the crescents up on screen and offers the
// next level and sharing. After a daily-challenge level it shows the daily panel instead.
//
// Sections: WinPopup (booking, counting animation, buttons, daily panel) · builder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "player/visits.h"
#include "screens/ShareHelper.h"
#include "screens/WinHost.h"
#include "ui/popup.h"

namespace screens {

class WinPopup : public PopUpFrameWork::Popup {
 public:
  using PopUpFrameWork::Popup::OnShowing;

  static constexpr const char* kPopupId = "win";
  static constexpr const char* kMenuScreen = "menu";
  static constexpr const char* kSoundCompleteLevel = "complete_level";
  static constexpr const char* kSaveCaller = "notDef";
  static constexpr const char* kDailyRewardLine = "ربحت تحدي اليوم، وهذه مكافأتك";
  static constexpr const char* kDailyDoneLine = "ربحت تحدي اليوم من قبل، فلا مكافأة أخرى حتى الغد";
  static constexpr const char* kDailyCollect = "اجمع المكافأة";
  static constexpr const char* kDailyBackToMenu = "عد إلى القائمة";

  // Timing of the counting animation and of the daily buttons, seconds.
  static constexpr float kScaleSeconds = 0.3f;
  static constexpr float kDailyCloseSeconds = 0.5f;

  // ---- authored (set with the popup's layout) ----
  engine::Ref<engine::SceneObject> normalWinObj;  // the panel after a normal level
  engine::Ref<engine::SceneObject> dailyWinObj;   // the panel after a daily-challenge level
  engine::Ref<engine::Button> btn_x2Reward;
  engine::Ref<engine::Button> btn_noTks;
  engine::Ref<engine::TextBox> oldHilals;    // the count before this win
  engine::Ref<engine::TextBox> hilalPlus;    // "+" and the crescents won
  engine::Ref<engine::TextBox> totalHilals;  // the count after this win
  // Layout pieces of the daily panel that no operation changes.
  engine::Ref<engine::SceneObject> progressSliderObj;
  engine::Ref<engine::TextBox> dailyRewardText;
  engine::Ref<engine::Image> progressSlider;
  engine::Ref<engine::TextBox> progressText;
  engine::Ref<engine::SceneObject> rewardPoint;
  engine::Ref<engine::SceneObject> x2RewardPoint;
  engine::Ref<engine::SceneObject> noTksPoint;
  // The day's reward on the daily panel: its coin and amount, shown while it is due.
  engine::Ref<engine::SceneObject> dailyRewardAmount;
  engine::Ref<engine::TextBox> dailyRewardGold;
  // The buttons of the normal panel (bound by the builder).
  engine::Ref<engine::Button> nextLevelButton;
  engine::Ref<engine::Button> shareButton;
  engine::Ref<engine::Button> listenButton;

  // ---- bindings, set when the scene is built ----
  // Must outlive this component; without it the popup only shows and hides.
  WinHost* host = nullptr;
  // The share helper; the scene's one when unset.
  engine::Ref<ShareHelper> shareHelper;
  // Today, for the daily-challenge date.
  player::Clock clock = player::SystemLocalNow;
  // Called after a daily button was pressed (true: the double reward, whose button stays
  // hidden without an advertising service).
  std::function<void(bool doubled)> onDailyReward;
  // Called by the listen button with the ayat ids of the level just won; the app hands them to
  // the recitation player. Unset, the button does nothing.
  std::function<void(const std::vector<std::string>& ayatIds)> onListen;

  // Books the win, in this order: sound, database, position on, panel, crescent texts, the
  // credit, the texts put back, the counting animation, the state written; then the base
  // behaviour. The motivation message waits for the popup to close.
  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  // Closing the popup (next level, a daily button, leaving the game) lets the motivation
  // message come, when it may and enough levels were played.
  void OnHiding() override;

  // The next-level button: closes the popup and starts the next level.
  void OnEventNextLevel();
  // The share button: shares the app from the end of a level.
  void ShareBut();
  // The listen button: the recitation of the level just won, through onListen.
  void ListenBut();
  // The two daily buttons (identical in effect): both buttons off, the daily level ended with
  // the day's reward when it is due, the daily date booked, and half a second later the menu
  // with the popup closed.
  void OnEarnx2Reward();
  void OnEarnReward();
  // Both daily buttons interactable or not.
  void VisibleButtonDaily(bool visible);
  // Today becomes the date of the last daily-challenge reward; the level's words are dropped;
  // the state is written.
  void SaveDataDaily();

  // Only the x (or only the y) of the text's local position.
  static void setx(engine::TextBox* text, float x);
  static void sety(engine::TextBox* text, float y);

  // The counting animation: "+N" pulses and slides away, the old count leaves upwards and the
  // new count pops in. The argument is not used.
  engine::Routine animate(int32_t toAddHilals);
  // Whether the counting animation is still running.
  bool animating() const { return animating_; }
  // Whether the daily panel shown offers the day's reward.
  bool dailyRewardDue() const { return dailyRewardDue_; }

 protected:
  void OnDisable() override;

 private:
  void EarnDaily(bool doubled);
  // The daily panel's reward line, amount and buttons for the win just booked.
  void ShowDailyReward();
  ShareHelper* Share();

  engine::RoutineId animateRoutine_ = 0;
  bool animating_ = false;
  bool motivationWaits_ = false;  // a win was booked since the popup last closed
  bool dailyRewardDue_ = false;   // the daily panel shown offers the day's reward
};

// Builds the popup on an object stretched over parent (the popups' holder on a portrait
// 1080 x 1920 canvas), inactive, ready to be listed with the popup manager under
// WinPopup::kPopupId: a dimmed backdrop, a card with the title, the crescent count with its
// icon, the next-level, share and listen buttons, and the daily panel with its two buttons.
WinPopup* BuildWinPopup(engine::SceneObject* parent, WinHost* host);

}  // namespace screens
