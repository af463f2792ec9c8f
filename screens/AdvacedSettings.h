// The advanced settings screen ("settings"): the three choices that steer level selection —
// difficulty 1 to 3, random or sequential play, and the range — and the two of the display,
// the text size and less motion. Every change is applied at once,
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
  engine::Ref<engine::SceneObject> motionBg;  // the reduced-motion switch
  engine::Ref<engine::SceneObject> motionCircle;
  std::vector<engine::Ref<OptionButton>> textSizeButtons;  // keyValue "100", "125", "150"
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
  // The text size in percent (one of kTextSizes) and reduced motion, applied to the scene at
  // once and saved.
  void switchTextSize(int32_t percent);
  void switchReducedMotion();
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
  void setTextSize();
  void setReducedMotion();
};

inline constexpr int32_t kTextSizes[] = {100, 125, 150};
// The stored text size as one of kTextSizes: the nearest, 100 for what is not a size.
int32_t TextSizeOf(int32_t storedPercent);
// Puts the saved display choices on the scene: its text scale and reduced motion.
void ApplyDisplaySettings(engine::Scene& scene, const player::DataInGame& data);

// Builds the screen under parent (a stretched object named "settings") for the 1080 x 1920
// canvas, with Arabic labels: the two switches, one option button per range in range order,
// the custom list area with its cover, and the OK button.
AdvacedSettings* BuildAdvacedSettings(engine::SceneObject* parent, ScreensHost* host);

}  // namespace screens
