// The information page "about" (analytics page "Vidudid"): what the game is, and a button that
// opens VidudidMessage, the popup with the source and licence of the verse text.
#pragma once

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace screens {

class VidudidMessage : public PopUpFrameWork::Popup {
 public:
  static constexpr const char* kPopupId = "vidudid";
  static constexpr float kAspectRatio = 1.05f;

  engine::Ref<engine::SceneObject> innerMessage;  // the message panel

  // The panel shown, kept at kAspectRatio (width / height).
  void Setup();
};

// A plain screen: only its page name differs from its id.
class InformationScreen : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "about";
  static constexpr const char* kPage = "Vidudid";

  engine::Ref<engine::TextBox> body;  // what the game is, its version and licences

  void Show(bool back, bool immediate) override;
};

struct InformationObjects {
  InformationScreen* screen = nullptr;
  VidudidMessage* message = nullptr;
  engine::Button* open = nullptr;   // opens the message
  engine::Button* close = nullptr;  // closes it
  engine::Button* back = nullptr;
};

// The page under parent (a stretched object "about") and its popup under popupParent.
InformationObjects BuildInformationScreen(engine::SceneObject* parent,
                                          engine::SceneObject* popupParent);

}  // namespace screens
