// The main menu ("menu"): the play button, the crescent and gold counters, the daily challenge
// button with today's state, and the achievements button with its badge. The game screen is
// level::GameScreenObj, built with the board.
//
// Sections: MenuScreenObj · builder.
#pragma once

#include <cstdint>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "screens/GoldBalance.h"
#include "screens/MenuHost.h"
#include "ui/screen_obj.h"

namespace screens {

// ------------------------------------------------------------------------------ MenuScreenObj

class MenuScreenObj : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "menu";
  static constexpr const char* kAchievementScreen = "achievement";
  // The settings column is refreshed this long after the menu shows.
  static constexpr float kSettingsRefreshSeconds = 0.02f;

  // ---- authored ----
  engine::Ref<engine::SceneObject> notifAchievementObj;  // the badge on the achievements button
  engine::Ref<engine::TextBox> inforAchievement;         // its number
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::TextBox> hilalsText;           // the crescent counter
  engine::Ref<GoldBalance> goldBalance;              // the gold counter
  engine::Ref<engine::Button> dailyButton;           // today's daily challenge
  engine::Ref<engine::SceneObject> dailyDoneMark;    // shown once today's challenge is won
  engine::Ref<engine::SceneObject> dailyRewardMark;  // the reward, shown until then

  // Must outlive this component; without it the menu only shows and hides.
  MenuHost* host = nullptr;

  // Settings refresh (once start-up has finished), play button on, header cleared, hearts
  // message away, badge, counters and the daily button refreshed, then the transition and the
  // page report; last the host hears that the menu shows (the daily gift).
  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;

  // The badge shows the number of achievements waiting to be claimed; hidden at 0 or less.
  void ShowAchievementNotifi();
  // The play button: the level the player stands at.
  void OnEventPlay();
  // The play and daily buttons stay off until the menu is shown again (a level is being
  // started).
  void DisablePlayButton();
  // The crescent counter shows this count.
  void ShowHilals(int32_t hilals);
  // The gold counter shows this balance.
  void ShowGold(int32_t gold);
  // The daily button shows whether today's challenge is won.
  void ShowDailyChallengeState();
  // The daily button: today's challenge.
  void OnEventDailyChallenge();

 protected:
  void Start() override;
};

// ----------------------------------------------------------------------------------- builder

// Builds the menu under parent (a stretched object named "menu") for the 1080 x 1920 canvas,
// below the header lines: the crescent and gold counters at the top, an emblem of letter
// hexagons, the play button, the daily challenge button and the achievements button with its
// hidden badge. Labels are Arabic.
MenuScreenObj* BuildMenuScreen(engine::SceneObject* parent, MenuHost* host);

}  // namespace screens
