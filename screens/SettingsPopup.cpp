/*
 * Runs the fold-out settings column and builds its scene objects. The builder makes the popup
 * component and then a column whose buttons call back into it; each column adds its container,
 * gear picture, switch icons and rate button to the popup's lists. The popup's methods walk those
 * lists, so one press or one switch acts on all columns together. Saved state, saving, muting and
 * the header go through a binding when one is set, and otherwise through an object looked up in
 * the scene. The columns share one open flag, which decides where the next gear press moves them.
 */
#include "screens/SettingsPopup.h"

#include "engine/log.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "level/GameManager.h"
#include "screens/SettingsIcons.h"
#include "screens/SoundManager.h"
#include "ui/screen_obj.h"
#include "ui/ui_animation.h"

namespace screens {

using ScreenObjFrameWork::UIAnimation;

// ---------------------------------------------------------------------------- SettingPopup

player::DataInGame* SettingPopup::Data() const {
  // The binding wins; otherwise the scene is searched again on each call, as nothing is cached
  // here. Callers must handle null, which comes back when neither source exists.
  if (dataInGame) return dataInGame;
  if (auto* game = scene().Find<level::GameManager>()) return &game->GetDataInGame();
  return nullptr;
}

void SettingPopup::SaveData() {
  // With neither a binding nor a GameManager nothing is written, and a flipped switch lives on in
  // memory only.
  if (saveData)
    saveData(kSaveTag);
  else if (auto* game = scene().Find<level::GameManager>())
    game->SaveData(kSaveTag);
}

// The argument says which switch changed, not its new value, so the flag in the saved state has to
// be flipped before this call.
void SettingPopup::MuteSource(bool sound) {
  if (muteSource)
    muteSource(sound);
  else if (auto* sounds = scene().Find<SoundManager>())
    sounds->MuteSource(sound);
}

void SettingPopup::ShowLook(const std::vector<IconLook>& looks, bool muted,
                            const std::vector<engine::Ref<engine::Image>>& icons) {
  // Looks are stored muted first: muted picks entry 0, playing picks entry 1. A list too short for
  // that entry leaves the icons as they are.
  const size_t index = muted ? 0 : 1;
  if (index >= looks.size()) return;
  for (const auto& icon : icons) {
    engine::Image* image = icon.get();
    if (!image) continue;
    image->sprite = looks[index].sprite;
    image->color = looks[index].color;
  }
}

void SettingPopup::RefreshMusicIcons() {
  if (player::DataInGame* data = Data()) ShowLook(musicSprites, data->muteMusic, musicIcons);
}

void SettingPopup::RefreshSoundIcons() {
  if (player::DataInGame* data = Data()) ShowLook(soundSprites, data->muteSound, soundIcons);
}

void SettingPopup::Start() { ShowRateButtons(); }

void SettingPopup::ShowRateButtons() {
  for (const auto& b : rateButtons)
    if (engine::SceneObject* button = b.get()) button->SetActive(!storeAddress.empty());
}

void SettingPopup::Reload() {
  RefreshMusicIcons();
  RefreshSoundIcons();
  ShowRateButtons();
  FoldIn();
}

void SettingPopup::FoldIn() {
  for (const auto& c : buttonsSettingContainer) {
    engine::SceneObject* container = c.get();
    if (!container) continue;
    // Only the vertical move is stopped, since a running one could overwrite the position set
    // below. The gear's spin is left to finish.
    if (UIAnimation* moving = UIAnimation::GetAnimation(container, UIAnimation::Type::PositionY))
      moving->Stop();
    container->rect.anchoredPosition.y = positionHide;
  }
  // The flag has to match the positions, or the next gear press would send the columns to where
  // they already are.
  isOpenSetting = false;
}

void SettingPopup::OnEventSettingClicked() {
  // Flipped first, because the lines below read the new value: a closed column heads for
  // positionShow (225 by default), an open one for positionHide (690).
  isOpenSetting = !isOpenSetting;
  // The store address may have been set after Start, so the rate buttons are brought up to date
  // before the column comes into view.
  if (isOpenSetting) ShowRateButtons();
  const float target = isOpenSetting ? positionShow : positionHide;
  // The containers drive the loop and a gear is matched by the same index; a container without a
  // gear still moves.
  for (size_t i = 0; i < buttonsSettingContainer.size(); ++i) {
    if (i < settingIcons.size())
      if (engine::SceneObject* gear = settingIcons[i].get()) {
        // A full turn, clockwise; each press starts a fresh one.
        UIAnimation* spin = UIAnimation::RotationZ(gear, 0, -360, foldSeconds);
        spin->style = UIAnimation::Style::EaseOut;
        spin->Play();
      }
    if (engine::SceneObject* container = buttonsSettingContainer[i].get()) {
      UIAnimation* move = UIAnimation::PositionY(container, target, foldSeconds);
      move->style = UIAnimation::Style::EaseOut;
      move->Play();
    }
  }
}

void SettingPopup::OnEventMusic() {
  player::DataInGame* data = Data();
  if (!data) {
    engine::Log::Error(std::string(kTag) + "no saved state bound; the music switch does nothing");
    return;
  }
  // The flip comes first: the icons read the flag back from the record, and the save and the mute
  // call must meet the new value. If muteMusic was false, it becomes true and the icons take look
  // 0.
  data->muteMusic = !data->muteMusic;
  RefreshMusicIcons();
  SaveData();
  MuteSource(false);
}

void SettingPopup::OnEventSound() {
  player::DataInGame* data = Data();
  if (!data) {
    engine::Log::Error(std::string(kTag) + "no saved state bound; the sound switch does nothing");
    return;
  }
  data->muteSound = !data->muteSound;
  RefreshSoundIcons();
  SaveData();
  MuteSource(true);
}

void SettingPopup::ShowScreen(const std::string& id) {
  auto* manager = ScreenObjFrameWork::ScreenObjManager::Instance(scene());
  // Returning here leaves the column open, as no new screen covers it.
  if (!manager) {
    engine::Log::Error(std::string(kTag) + "no screen manager; \"" + id + "\" not shown");
    return;
  }
  manager->Show(id);
  // Left open, the column would lie over the screen it just opened.
  FoldIn();
}

void SettingPopup::OnEventChapter() {
  // The levels screen puts its own localized title over this when it shows.
  if (showHeaderInfor)
    showHeaderInfor({"levels"});
  else if (auto* game = scene().Find<level::GameManager>())
    game->ShowHeaderInfor({"levels"});
  ShowScreen("levels");
}

void SettingPopup::OnEventAbout() { ShowScreen("about"); }
void SettingPopup::OnEventDorerUvazar() { ShowScreen("dorerUvazar"); }
void SettingPopup::OnEventHelp() { ShowScreen("help"); }
void SettingPopup::OnEventSettings() { ShowScreen("settings"); }

void SettingPopup::OnEventMarket() {
  // The column closes at once, without the fold animation, even when no shop is bound.
  if (openShop) openShop();
  FoldIn();
}

ShareHelper* SettingPopup::Share() {
  if (ShareHelper* h = shareHelper.get()) return h;
  return scene().Find<ShareHelper>();
}

void SettingPopup::ShareBut() {
  if (ShareHelper* h = Share())
    h->ShareBut(ShareAppWhere::Settings);
  else
    engine::Log::Error(std::string(kTag) + "no share helper in the scene; nothing shared");
  // This is a toggle, unlike FoldIn: it closes the column with the animation because the column is
  // open when its share button is pressed.
  OnEventSettingClicked();
}

void SettingPopup::OnEventRate() {
  // An empty address is logged without returning, so the helper still receives it. Without a
  // helper, only a non-empty address goes on to engine::OpenUrl.
  if (storeAddress.empty())
    engine::Log::Error(std::string(kTag) + "no store address set; the store page is not opened");
  if (ShareHelper* h = Share()) {
    h->OpenLink(storeAddress);  // tells the player when it cannot be opened
    return;
  }
  engine::Log::Error(std::string(kTag) + "no share helper in the scene; the player is not told");
  if (!storeAddress.empty()) engine::OpenUrl(storeAddress);
}

// --------------------------------------------------------------------------------- Builder

namespace {

const engine::Color kGreen = engine::Color::Hex(0x2e7d5b);
const engine::Color kCream = engine::Color::Hex(0xf7f1e3);
const engine::Color kInk = engine::Color::Hex(0x1f3b34);
const engine::Color kMutedIcon = engine::Color::Hex(0xc6d3cc);

constexpr float kColumnWidth = 1020;
constexpr float kColumnHeight = 440;
constexpr float kMaskHeight = 690;    // the closed column sits just above it
constexpr float kTopBarHeight = 180;  // the column folds out under the bar the gear sits in

// One button of the column. The member pointer lets a single loop wire them all, and the icon also
// decides which of the popup's lists the button joins.
struct Entry {
  const char* name;
  const char* label;
  SettingsIcon icon;
  void (SettingPopup::*action)();
};

// Right to left, top row first.
const Entry kEntries[] = {
    {"music", "الموسيقى", SettingsIcon::Music, &SettingPopup::OnEventMusic},
    {"sound", "المؤثرات", SettingsIcon::Sound, &SettingPopup::OnEventSound},
    {"chapter", "السور", SettingsIcon::SuraList, &SettingPopup::OnEventChapter},
    {"about", "عن اللعبة", SettingsIcon::About, &SettingPopup::OnEventAbout},
    {"dorerUvazar", "من نحن", SettingsIcon::Maker, &SettingPopup::OnEventDorerUvazar},
    {"help", "المساعدة", SettingsIcon::Help, &SettingPopup::OnEventHelp},
    {"settings", "الإعدادات", SettingsIcon::Settings, &SettingPopup::OnEventSettings},
    {"market", "المتجر", SettingsIcon::Market, &SettingPopup::OnEventMarket},
    {"share", "مشاركة", SettingsIcon::Share, &SettingPopup::ShareBut},
    {"rate", "قيّمنا", SettingsIcon::Rate, &SettingPopup::OnEventRate},
};
constexpr int kPerRow = 5;

engine::Image* AddSprite(engine::SceneObject* parent, const char* name, engine::Vec2 size,
                         engine::TexturePtr sprite, engine::Color color) {
  engine::SceneObject* o = parent->AddChild(name);
  o->rect.sizeDelta = size;
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  image->preserveAspect = true;
  // The picture takes no touches, so they reach the shape of the button beneath it.
  image->raycastTarget = false;
  return image;
}

}  // namespace

// Appends to the popup's lists and replaces nothing, so a second call for the same parent adds a
// second column.
SettingColumn BuildSettingColumn(SettingPopup& popup, engine::SceneObject* parent) {
  SettingColumn column;
  // The listeners hold this reference instead of a plain pointer and test it on each press, so a
  // button whose popup is gone does nothing.
  engine::Ref<SettingPopup> ref(&popup);

  engine::SceneObject* root = parent->AddChild("settingColumn");
  root->rect.Stretch();

  // The band under the top bar the column slides through; the closed column lies above it,
  // out of sight and out of reach.
  engine::SceneObject* mask = root->AddChild("mask");
  // Tied to the parent's top edge across its full width: the 0 in sizeDelta adds no width, while
  // the height stays fixed at kMaskHeight.
  mask->rect.anchorMin = {0, 1};
  mask->rect.anchorMax = {1, 1};
  mask->rect.pivot = {0.5f, 1};
  mask->rect.anchoredPosition = {0, -kTopBarHeight};
  mask->rect.sizeDelta = {0, kMaskHeight};
  mask->AddComponent<engine::RectMask>();

  engine::SceneObject* container = mask->AddChild("buttons");
  container->rect.anchorMin = container->rect.anchorMax = {0.5f, 0};
  container->rect.pivot = {0.5f, 0};
  container->rect.sizeDelta = {kColumnWidth, kColumnHeight};
  // Measured from the mask's bottom edge to the column's. At 690, equal to kMaskHeight, the whole
  // column lies above the mask; at 225 it spans 225 to 665 and leaves a gap of 25 under the bar. A
  // change to the mask height, the column height or either position has to keep these in step.
  container->rect.anchoredPosition = {0, popup.positionHide};
  auto* panel = container->AddComponent<engine::Image>();
  panel->shape = engine::Image::Shape::RoundedRectangle;
  panel->cornerRadius = 44;
  panel->color = kCream;  // takes the touches between the buttons

  for (size_t k = 0; k < std::size(kEntries); ++k) {
    const Entry& e = kEntries[k];
    const int col = static_cast<int>(k % kPerRow), row = static_cast<int>(k / kPerRow);
    engine::SceneObject* cell = container->AddChild(e.name);
    cell->rect.sizeDelta = {188, 196};
    // Columns run from x = 400 down to -400. Entry 7 (market) has col 2 and row 1, so it sits at x
    // = 0, y = -105. Only row 0 is told apart, so an eleventh entry would land on top of the
    // second row.
    cell->rect.anchoredPosition = {400.0f - 200.0f * col, row == 0 ? 105.0f : -105.0f};
    auto* back = cell->AddComponent<engine::Image>();
    back->shape = engine::Image::Shape::RoundedRectangle;
    back->cornerRadius = 32;
    back->color = engine::Color::White();
    auto* button = cell->AddComponent<engine::Button>();
    button->pressScale = 0.94f;

    engine::SceneObject* holder = cell->AddChild("holder");
    holder->rect.sizeDelta = {112, 112};
    holder->rect.anchoredPosition = {0, 32};
    auto* disc = holder->AddComponent<engine::Image>();
    disc->shape = engine::Image::Shape::Circle;
    disc->color = kGreen;
    disc->raycastTarget = false;
    // Each icon starts as the plain white picture; the switches show a stored mute only after
    // Reload or a press.
    engine::Image* icon =
        AddSprite(holder, "icon", {72, 72}, MakeSettingsIcon(e.icon), engine::Color::White());
    if (e.icon == SettingsIcon::Rate) popup.rateButtons.push_back(cell);
    if (e.icon == SettingsIcon::Music) popup.musicIcons.push_back(icon);
    if (e.icon == SettingsIcon::Sound) popup.soundIcons.push_back(icon);

    engine::SceneObject* label = cell->AddChild("label");
    label->rect.sizeDelta = {186, 58};
    label->rect.anchoredPosition = {0, -56};
    auto* text = label->AddComponent<engine::TextBox>();
    text->fontSize = 29;
    text->color = kInk;
    text->alignment = engine::TextAlign::Center;
    text->wrapping = false;
    engine::SetArabicText(*text, e.label);

    auto action = e.action;
    button->onClick.AddListener([ref, action] {
      if (SettingPopup* p = ref.get()) (p->*action)();
    });
    column.buttons.push_back(button);
  }

  // The gear, in the top bar at the top left.
  engine::SceneObject* gearObject = root->AddChild("gearButton");
  // A child of root and not of the mask, so the clipping that hides the closed column does not
  // touch the gear. It sits 90 below the top edge, halfway down the bar.
  gearObject->rect.anchorMin = gearObject->rect.anchorMax = {0, 1};
  gearObject->rect.sizeDelta = {132, 132};
  gearObject->rect.anchoredPosition = {96, -kTopBarHeight / 2};
  auto* gearDisc = gearObject->AddComponent<engine::Image>();
  gearDisc->shape = engine::Image::Shape::Circle;
  gearDisc->color = kGreen;
  auto* gear = gearObject->AddComponent<engine::Button>();
  gear->pressScale = 0.94f;
  engine::Image* gearIcon = AddSprite(gearObject, "gear", {96, 96},
                                      MakeSettingsIcon(SettingsIcon::Gear), engine::Color::White());
  gear->onClick.AddListener([ref] {
    if (SettingPopup* p = ref.get()) p->OnEventSettingClicked();
  });

  // Pushed as a pair, so that the same index in both lists means the same column, as
  // OnEventSettingClicked expects. The gear's picture is registered, not its button, so only the
  // picture spins.
  popup.buttonsSettingContainer.push_back(container);
  popup.settingIcons.push_back(&gearIcon->gameObject());
  column.gear = gear;
  column.container = container;
  return column;
}

SettingPopup* BuildSettingPopup(engine::SceneObject* parent, SettingColumn* column) {
  engine::SceneObject* root = parent->AddChild("settingPopup");
  root->rect.Stretch();
  auto* popup = root->AddComponent<SettingPopup>();
  // The order is fixed by ShowLook: the crossed picture first, the plain one second. The plain
  // look uses the default size, so it shares its picture with the icons in the columns.
  popup->musicSprites = {{MakeSettingsIcon(SettingsIcon::Music, 128, true), kMutedIcon},
                         {MakeSettingsIcon(SettingsIcon::Music), engine::Color::White()}};
  popup->soundSprites = {{MakeSettingsIcon(SettingsIcon::Sound, 128, true), kMutedIcon},
                         {MakeSettingsIcon(SettingsIcon::Sound), engine::Color::White()}};
  SettingColumn first = BuildSettingColumn(*popup, root);
  if (column) *column = first;
  return popup;
}

}  // namespace screens
