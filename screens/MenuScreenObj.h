// The main menu ("menu"): the play button, the crescent counter and the achievements button
// with its badge. The game screen is level::GameScreenObj, built with the board.
//
// Sections: MenuScreenObj · builder.
#pragma once

#include <cstdint>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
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
  engine::Ref<engine::TextBox> hilalsText;  // the crescent counter

  // Must outlive this component; without it the menu only shows and hides.
  MenuHost* host = nullptr;

  // Settings refresh (once start-up has finished), play button on, header cleared, hearts
  // message away, badge and counter refreshed, then the transition and the page report.
  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;

  // The badge shows the number of achievements waiting to be claimed; hidden at 0 or less.
  void ShowAchievementNotifi();
  // The play button: the level the player stands at.
  void OnEventPlay();
  // The play button stays off until the menu is shown again (a level is being started).
  void DisablePlayButton();
  // The crescent counter shows this count.
  void ShowHilals(int32_t hilals);

 protected:
  void Start() override;
};

// ----------------------------------------------------------------------------------- builder

// Builds the menu under parent (a stretched object named "menu") for the 1080 x 1920 canvas,
// below the header lines: the crescent counter at the top, an emblem of letter hexagons, the
// play button and the achievements button with its hidden badge. Labels are Arabic.
MenuScreenObj* BuildMenuScreen(engine::SceneObject* parent, MenuHost* host);

}  // namespace screens
