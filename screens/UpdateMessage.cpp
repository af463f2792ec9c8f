/*
 * Builds the update popup and runs it in two modes, optional and forced. BuildUpdateMessage makes
 * the objects, wires both buttons and leaves the root inactive; Setup then picks the mode and can
 * be called again to switch it, since it sets both sides of each choice. A press on update passes
 * the address check before openStore sees it, and every failed path ends in tellCannotOpen. The
 * builder leaves storeAddress, openStore and tellCannotOpen to its caller.
 */
#include "screens/UpdateMessage.h"

#include <cctype>

#include "engine/log.h"
#include "engine/rtl_text.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

namespace {
// With faces 340 wide, each inner edge lies 200 - 170 = 30 from the middle; below 170 the buttons
// would overlap.
constexpr float kButtonX = 200;  // the two buttons' distance from the middle
}  // namespace

void UpdateMessage::Setup(bool force) {
  forceUpdate = force;
  if (continueButton) continueButton->gameObject().SetActive(!force);
  // Alone, the update button takes the middle; beside continue, the right.
  if (updateButton) updateButton->gameObject().rect.anchoredPosition.x = force ? 0 : kButtonX;
  canAndroidBackClosePopup = !force;
  if (bodyTextBox)
    engine::SetArabicText(*bodyTextBox, force ? forcedUpdateText : optionalUpdateText);
}

void UpdateMessage::onEventClose() { Hide(false); }

bool UpdateMessage::IsOpenableAddress(std::string_view address) {
  std::string lower;
  // Eight characters cover the longer scheme, and substr cuts a shorter address at its end. The
  // cast matters because tolower is undefined for negative values other than EOF.
  for (char c : address.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto hasHost = [&](size_t schemeLength) { return address.size() > schemeLength; };
  if (lower.starts_with("https://")) return hasHost(8);
  if (lower.starts_with("http://")) return hasHost(7);
  return false;
}

void UpdateMessage::OnEventUpdate() {
  bool opened = false;
  if (!IsOpenableAddress(storeAddress)) {
    engine::Log::Error("[UpdateMessage] store address \"" + storeAddress +
                       "\" is not an http(s) address; not opened");
  } else if (!openStore) {
    engine::Log::Warning("[UpdateMessage] no link opener wired; store page not opened");
  } else {
    opened = openStore(storeAddress);
  }
  if (!opened && tellCannotOpen) tellCannotOpen();
}

namespace {

// The message's texts wrap at their boxes, in the ink on the cream card.
constexpr look::TextStyle Wrapped(float size, look::Paint colour = look::kInk) {
  return {.size = size, .color = colour, .wraps = true};
}

engine::Button* AddButton(engine::SceneObject* parent, const char* name, engine::Vec2 position,
                          unsigned colour, const std::string& label) {
  engine::SceneObject* o = look::AddObject(parent, name, {340, 120}, position);
  look::AddShape(o, colour, engine::Image::Shape::RoundedRectangle, 36);
  auto* button = o->AddComponent<engine::Button>();
  button->pressScale = 0.95f;
  // White fails on light faces.
  look::AddLabel(o, "label", {320, 100}, {0, 0}, Wrapped(44, look::LabelColourOn(colour)), label);
  return button;
}

}  // namespace

UpdateMessage* BuildUpdateMessage(engine::SceneObject* parent) {
  engine::SceneObject* root = look::AddStretched(parent, UpdateMessage::kPopupId);
  // The dimmed backdrop takes the touches meant for the screen below.
  root->AddComponent<engine::Image>()->color = engine::Color::Black().WithAlpha(0.6f);

  engine::SceneObject* panel = root->AddChild("panel");
  panel->rect.sizeDelta = {900, 720};
  auto* back = panel->AddComponent<engine::Image>();
  back->shape = engine::Image::Shape::RoundedRectangle;
  back->cornerRadius = 48;
  back->color = engine::Color::Hex(look::kCard);

  look::AddLabel(panel, "title", {820, 110}, {0, 260}, Wrapped(60), "تحديث جديد");
  engine::TextBox* body = look::AddLabel(panel, "body", {800, 300}, {0, 40}, Wrapped(42));

  engine::Button* update =
      AddButton(panel, "updateButton", {kButtonX, -250}, look::kAccent, "تحديث");
  engine::Button* cont =
      AddButton(panel, "continueButton", {-kButtonX, -250}, look::kMuted, "متابعة");

  root->SetActive(false);
  auto* popup = root->AddComponent<UpdateMessage>();
  popup->animType = PopUpFrameWork::Popup::AnimType::Zoom;
  popup->animContainer = panel;
  popup->bodyTextBox = body;
  popup->updateButton = update;
  popup->continueButton = cont;
  // Setup has not run yet, so the body starts with the optional text, matching forceUpdate's
  // default of false and the two-button layout.
  engine::SetArabicText(*body, popup->optionalUpdateText);
  // The listeners ask the Ref at each press instead of keeping the raw pointer, so a press does
  // nothing once it yields null.
  engine::Ref<UpdateMessage> ref(popup);
  update->onClick.AddListener([ref] {
    if (UpdateMessage* p = ref.get()) p->OnEventUpdate();
  });
  cont->onClick.AddListener([ref] {
    if (UpdateMessage* p = ref.get()) p->onEventClose();
  });
  return popup;
}

}  // namespace screens
