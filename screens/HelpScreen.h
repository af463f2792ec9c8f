// The help pages ("help"): how to play, the helps, crescents and gold, the ranges, the keys.
// The next button turns the page; after the last one it goes back to the menu.
//
// Sections: HelpScreen · builder.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/screen_obj.h"

namespace screens {

class HelpScreen : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "help";

  // Set when a help screen is created.
  static inline engine::Ref<HelpScreen> instance;

  // ---- authored ----
  std::vector<engine::Ref<engine::SceneObject>> screens;   // the pages, in order
  std::vector<engine::Ref<engine::Image>> progressPoints;  // one dot per page
  engine::Ref<engine::TextBox> nextLabel;
  std::string nextText = "التالي";
  std::string lastText = "إلى القائمة";  // the next button on the last page
  engine::Color dotCurrent = engine::Color::Hex(0xF2C14E);
  engine::Color dotOther = engine::Color::Hex(0x5E8C82);

  int currentHelpScreen = 0;

  // The first page, then the transition and the page report.
  void Show(bool back, bool immediate) override;
  // Hides every page and shows page `index`.
  void ShowScreen(int index);
  // The next page; after the last one, back to the menu.
  void Next();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

struct HelpObjects {
  HelpScreen* screen = nullptr;
  engine::Button* next = nullptr;
};

// The help screen under parent (a stretched object "help") with its five pages.
HelpObjects BuildHelpScreen(engine::SceneObject* parent);

}  // namespace screens
