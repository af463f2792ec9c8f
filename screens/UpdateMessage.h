// The popup "update": a newer version exists (with a continue button) or this one is no longer
// allowed (without). Its update button hands the store address to whoever opens links.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/popup.h"

namespace screens {

class UpdateMessage : public PopUpFrameWork::Popup {
 public:
  static constexpr const char* kPopupId = "update";

  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> updateButton;
  engine::Ref<engine::TextBox> bodyTextBox;

  // The application's store page (a setting); only https and http addresses are opened.
  std::string storeAddress;
  std::string optionalUpdateText =
      "يتوفر إصدار جديد من التطبيق، حدّثه للحصول على أحدث المزايا والتحسينات.";
  std::string forcedUpdateText = "لم يعد هذا الإصدار مدعوماً، يرجى تحديث التطبيق للمتابعة.";
  // Opens an address in the browser or the store app; false when it could not.
  std::function<bool(const std::string& address)> openStore;
  // Tells the player the store page cannot be opened (no address, a refused one, or the
  // opener failed).
  std::function<void()> tellCannotOpen;

  bool forceUpdate = false;

  // Shows continueButton exactly when not forced; a forced message cannot be dismissed with
  // the back key either.
  void Setup(bool forceUpdate);
  // Hides the popup (not cancelled).
  void onEventClose();
  // Asks for the store page to be opened; the player is told when it cannot be.
  void OnEventUpdate();

  // Whether an address may be handed to the link opener.
  static bool IsOpenableAddress(std::string_view address);
};

// Builds the popup's panel under parent, inactive, ready to be listed with the popup manager
// under UpdateMessage::kPopupId.
UpdateMessage* BuildUpdateMessage(engine::SceneObject* parent);

}  // namespace screens
