// The small screens and popups of the scene that carry almost no logic: the information
// screens (help, about, about the maker), the onboarding pages, and message popups (no
// connection, the recovery notice, the motivation message).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace hexaya {

// The onboarding pages shown on the first run; passing them marks the saved state and goes to
// the home screen.
class OnboardingScreen : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kSaveCaller = "onboarding";

  // ---- authored ----
  std::vector<std::string> pageTexts;  // one text per page, in order
  engine::Ref<engine::TextBox> pageDesign;
  std::vector<engine::Ref<engine::Image>> progressPoints;  // one dot per page
  engine::Color dotCurrent = engine::Color::Hex(0xF2C14E);
  engine::Color dotOther = engine::Color::Hex(0x5E8C82);
  engine::Ref<engine::SceneObject> nextBt;
  engine::Ref<engine::SceneObject> prevBt;
  engine::Ref<engine::SceneObject> next_start;
  std::vector<engine::Ref<engine::SceneObject>> objsNotShowOnOnboarding;
  int currentPage = 1;

  // Marks onboarding passed and writes the state with the caller "onboarding".
  std::function<void()> markPassed;

  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;
  void setPage(int page);
  void nextPage();
  void prevPage();
  void pass();
};

struct OnboardingObjects {
  OnboardingScreen* screen = nullptr;
  engine::Button* start = nullptr;
  engine::Button* next = nullptr;
};

// The onboarding screen under parent (a stretched object named "onboarding").
OnboardingObjects BuildOnboardingScreen(engine::SceneObject* parent);

// A plain screen with a title, a text and a back button that shows "menu". With bodyText
// set, the text is asked for again at every showing.
class InfoScreen : public ScreenObjFrameWork::ScreenObj {
 public:
  engine::Ref<engine::TextBox> body;
  std::function<std::string()> bodyText;

  void Show(bool back, bool immediate) override;
};

InfoScreen* BuildInfoScreen(engine::SceneObject* parent, const std::string& id,
                            const std::string& title, const std::string& text, float textSize = 50);

// A message popup: a dimmed backdrop and a card with the text; with an OK label, a button
// that closes it (else a tap anywhere closes it).
struct MessagePopup {
  PopUpFrameWork::Popup* popup = nullptr;
  engine::TextBox* text = nullptr;
  engine::Button* ok = nullptr;  // null without an OK label
  engine::Button* extra = nullptr;
};
MessagePopup BuildMessagePopup(engine::SceneObject* parent, const std::string& name,
                               const std::string& text, const std::string& okLabel = {},
                               const std::string& extraLabel = {});

}  // namespace hexaya
