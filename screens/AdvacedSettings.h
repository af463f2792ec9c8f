// The advanced settings screen ("settings"): the three choices that steer level selection —
// difficulty 1 to 3, random or sequential play, and the range. Every change is applied at once,
// reported to analytics and saved. "Custom" is not a range of its own: it opens the sura list
// of the whole Quran, where the player picks the aya to go on from; only that pick selects the
// whole Quran in sequential play, so backing out changes nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "screens/LevelsScreenObj.h"
#include "screens/OptionButton.h"
#include "screens/ScreensHost.h"
#include "ui/screen_obj.h"

namespace screens {

class AdvacedSettings : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "settings";
  static constexpr const char* kMenuScreen = "menu";

  // Track and knob of the three-position difficulty switch, and of the random switch. Each knob
  // is a child of its track, anchored at the track's centre.
  engine::Ref<engine::SceneObject> diffLevelBg;
  engine::Ref<engine::SceneObject> diffLevelCircle;
  engine::Ref<engine::SceneObject> randomBg;
  engine::Ref<engine::SceneObject> randomCircle;
  std::vector<engine::Ref<OptionButton>> rangeOptButtons;  // one per range
  engine::Ref<engine::SceneObject> listCover;              // over the custom list area
  engine::Ref<engine::SceneObject> CustomListContainer;
  engine::Ref<engine::TextBox> gotoSura;
  engine::Ref<engine::TextBox> gotoAya;
  // The sura list "Custom" opens; the scene's levels screen when unset.
  engine::Ref<LevelsScreenObj> levelsScreen;
  bool rangesHasSet = false;  // the option buttons got their press handlers
  bool indexHasSet = false;

  // Track colours of the random switch (on, off); the knob's place is what carries the state.
  engine::Color randomOnColor = engine::Color::Hex(0x2e7d5b);
  engine::Color randomOffColor = engine::Color::Hex(0xc9c2b0);

  // Must outlive this component; without it the screen only shows and hides.
  ScreensHost* host = nullptr;

  // Header title, first-opening flag, then the controls follow the saved state.
  void Show(bool back, bool immediate) override;
  // Clears the header title.
  void Hide(bool back, bool immediate) override;

  // Difficulty 1 → 2 → 3 → 1.
  void switchDiffLevel();
  void switchRandom();
  // A range option was pressed; rng is its keyValue.
  void switchRange(const std::string& rng);
  // What picking an aya after "Custom" applies: the whole Quran, sequential play, the events
  // and the save.
  void applyCustomRange();
  void switchCustomListItem(OptionButton* item);
  void setCustomList() {}
  // Back to the menu.
  void ok();

  // Bring the controls in line with the saved state.
  void setDiffLevel();
  void setRandom();
  void setRange();
};

// Builds the screen under parent (a stretched object named "settings") for the 1080 x 1920
// canvas, with Arabic labels: the two switches, one option button per range in range order,
// the custom list area with its cover, and the OK button.
AdvacedSettings* BuildAdvacedSettings(engine::SceneObject* parent, ScreensHost* host);

}  // namespace screens
