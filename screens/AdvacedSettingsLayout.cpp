// The authored form of the settings screen: a cream card on the green screen, laid out for the
// 1080 x 1920 canvas below the game header, right to left.
#include <string>

#include "engine/log.h"
#include "screens/AdvacedSettings.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// Offsets from the card's centre. A 460 wide label at 230 covers 0 to 460 and the 380 wide track
// at -230 covers -420 to -40, so the two halves do not touch.
constexpr float kRowLabelX = 230;  // right half: what the row sets
constexpr float kSwitchX = -230;   // left half: the switch

// A track with a knob in it; the track is the button.
engine::Button* AddSwitch(SceneObject* parent, const std::string& name, Vec2 size, Vec2 position,
                          SceneObject** knobOut) {
  // A corner radius of half the height turns the track's ends into half circles.
  SceneObject* track = look::AddObject(parent, name, size, position);
  look::AddShape(track, look::kPale, engine::Image::Shape::RoundedRectangle, size.y / 2);
  auto* button = track->AddComponent<engine::Button>();
  button->pressScale = 0.97f;
  // The knob is 8 smaller than the track is high, 82 in a 90 track, which leaves a margin of 4
  // above and below. It starts in the centre; the screen's set methods move it to its place.
  SceneObject* knob = look::AddObject(track, name + "Knob", {size.y - 8, size.y - 8}, {0, 0});
  look::AddShape(knob, look::kGold, engine::Image::Shape::Circle, 0, false);
  *knobOut = knob;
  return button;
}

// Makes one range option without a press listener: setRange adds that, along with the localized
// label, on its first run. The keyValue must be the RangeName text, since both the marking in
// setRange and the lookup in switchRange compare against it.
OptionButton* AddOption(SceneObject* parent, player::Ranges range, float y) {
  const std::string key(player::RangeName(range));
  SceneObject* o = look::AddObject(parent, "option" + key, {900, 90}, {0, y});
  engine::Image* image = look::AddShape(o, look::kPale, engine::Image::Shape::RoundedRectangle, 30);
  auto* button = o->AddComponent<engine::Button>();
  button->pressScale = 0.98f;
  engine::TextBox* label = look::AddLabel(o, "label", {840, 84}, {0, 0}, 40, look::kInk);
  auto* option = o->AddComponent<OptionButton>();
  option->keyValue = key;
  option->image = image;
  option->tx = label;
  option->labelFontSize = 40;
  option->labelFontSizeMin = 28;
  option->images = {{nullptr, Color::Hex(look::kAccent), Color::White()},
                    {nullptr, Color::Hex(look::kPale), Color::Hex(look::kInk)}};
  option->SetValue(false);
  return option;
}

}  // namespace

// Positions are offsets from the card's centre with y upwards, so the rows run down from 700.
// Nothing is read from the player's record here; knobs and options take their saved state when
// Show runs.
AdvacedSettings* BuildAdvacedSettings(SceneObject* parent, ScreensHost* host) {
  SceneObject* root = look::AddStretched(parent, AdvacedSettings::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0);
  auto* screen = root->AddComponent<AdvacedSettings>();
  screen->id = AdvacedSettings::kScreenId;
  screen->host = host;
  // The listeners below hold this Ref rather than the bare pointer and do nothing once the screen
  // is gone.
  engine::Ref<AdvacedSettings> ref(screen);

  SceneObject* card = look::AddObject(root, "panel", {1000, 1640}, {0, -100});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48);

  // Difficulty: 1 on the right, 3 on the left, with the names under the track.
  look::AddLabel(card, "difficultyLabel", {460, 104}, {kRowLabelX, 700}, 46, look::kInk,
                 "مستوى الصعوبة", engine::TextAlign::Right);
  // One variable serves all three switches. AddSwitch overwrites it, so each knob must be stored
  // in its screen field before the next call.
  SceneObject* knob = nullptr;
  engine::Button* diff = AddSwitch(card, "diffLevelBg", {380, 90}, {kSwitchX, 700}, &knob);
  screen->diffLevelBg = &diff->gameObject();
  screen->diffLevelCircle = knob;
  // The same half travel that setDiffLevel works out, (380 - 82) / 2 = 149. The names therefore
  // stand at x -81, -230 and -379, right under the knob's stops for 1, 2 and 3. A new track width
  // must be changed here as well.
  const float half = (380.0f - knob->rect.sizeDelta.x) / 2;
  const char* names[] = {"سهل", "متوسط", "صعب"};
  for (int i = 0; i < 3; ++i)
    look::AddLabel(card, "difficulty" + std::to_string(i + 1), {160, 50},
                   {kSwitchX + half - float(i) * half, 628}, 30, look::kCaption, names[i]);
  diff->onClick.AddListener([ref] {
    if (AdvacedSettings* s = ref.get()) s->switchDiffLevel();
  });

  // Random play: the knob on the left when on.
  look::AddLabel(card, "randomLabel", {460, 104}, {kRowLabelX, 530}, 46, look::kInk,
                 "ترتيب عشوائي للآيات", engine::TextAlign::Right);
  engine::Button* random = AddSwitch(card, "randomBg", {200, 90}, {kSwitchX, 530}, &knob);
  screen->randomBg = &random->gameObject();
  screen->randomCircle = knob;
  // These replace the defaults of the class. setReducedMotion uses the same pair, so they colour
  // the motion track too.
  screen->randomOnColor = Color::Hex(look::kAccent);
  screen->randomOffColor = Color::Hex(look::kMuted);
  random->onClick.AddListener([ref] {
    if (AdvacedSettings* s = ref.get()) s->switchRandom();
  });

  // Text size: 100 % on the right, where the row starts.
  look::AddLabel(card, "textSizeLabel", {460, 104}, {kRowLabelX, 420}, 46, look::kInk, "حجم الخط",
                 engine::TextAlign::Right);
  // Paired by index with kTextSizes; a size added there needs a name here and a higher loop bound.
  const char* sizeNames[] = {"١٠٠٪", "١٢٥٪", "١٥٠٪"};
  for (int i = 0; i < 3; ++i) {
    const std::string key = std::to_string(kTextSizes[i]);
    // Steps of 148 for buttons 136 wide leave gaps of 12. The centres are -82, -230 and -378, so
    // the row ends at -14, short of the label that starts at 0.
    SceneObject* o =
        look::AddObject(card, "textSize" + key, {136, 84}, {kSwitchX + 148 - float(i) * 148, 420});
    engine::Image* image =
        look::AddShape(o, look::kPale, engine::Image::Shape::RoundedRectangle, 26);
    auto* button = o->AddComponent<engine::Button>();
    button->pressScale = 0.97f;
    auto* option = o->AddComponent<OptionButton>();
    option->keyValue = key;
    option->image = image;
    option->tx = look::AddLabel(o, "label", {128, 76}, {0, 0}, 34, look::kInk);
    option->labelFontSize = 34;
    option->labelFontSizeMin = 24;
    option->images = {{nullptr, Color::Hex(look::kAccent), Color::White()},
                      {nullptr, Color::Hex(look::kPale), Color::Hex(look::kInk)}};
    // Label and listener are both given here, unlike the range options, so setTextSize has only to
    // mark the right button.
    option->SetUp(sizeNames[i], 0, false);
    // The size is copied into the listener, which gives each button its own value after the loop
    // has ended.
    button->onClick.AddListener([ref, size = kTextSizes[i]] {
      if (AdvacedSettings* s = ref.get()) s->switchTextSize(size);
    });
    screen->textSizeButtons.push_back(option);
  }

  // Less motion: the knob on the left when on.
  look::AddLabel(card, "motionLabel", {460, 104}, {kRowLabelX, 310}, 46, look::kInk, "تقليل الحركة",
                 engine::TextAlign::Right);
  engine::Button* motion = AddSwitch(card, "motionBg", {200, 90}, {kSwitchX, 310}, &knob);
  screen->motionBg = &motion->gameObject();
  screen->motionCircle = knob;
  motion->onClick.AddListener([ref] {
    if (AdvacedSettings* s = ref.get()) s->switchReducedMotion();
  });

  SceneObject* divider = look::AddObject(card, "divider", {900, 4}, {0, 240});
  look::AddShape(divider, look::kPale, engine::Image::Shape::Rectangle, 0, false);

  // The ranges, in range order, with the custom choice last.
  look::AddLabel(card, "rangeTitle", {900, 70}, {0, 190}, 46, look::kInk, "نطاق القراءة",
                 engine::TextAlign::Right);
  // Options are 90 high and 100 apart, so 10 stays free between them. After the loop y is one step
  // below the last option, and the custom row is placed from it; more ranges push that row down
  // towards the OK button.
  float y = 100;
  for (player::Ranges r : player::kAllRanges) {
    screen->rangeOptButtons.push_back(AddOption(card, r, y));
    y -= 100;
  }

  // The custom list area under "Custom", covered unless the custom range is in play.
  SceneObject* custom = look::AddObject(card, "CustomListContainer", {900, 56}, {0, y + 28});
  screen->CustomListContainer = custom;
  screen->gotoSura = look::AddLabel(custom, "gotoSura", {440, 52}, {225, 0}, 32, look::kCaption,
                                    "اختر السورة", engine::TextAlign::Right);
  screen->gotoAya = look::AddLabel(custom, "gotoAya", {440, 52}, {-225, 0}, 32, look::kCaption,
                                   "ثم الآية لتتابع منها", engine::TextAlign::Left);
  // Same size and place as the container and added after it, so it lies on top. At 0.55 opacity
  // the hints remain visible but dimmed. setRange switches it on and off.
  SceneObject* cover = look::AddObject(card, "listCover", {900, 56}, {0, y + 28});
  look::AddShape(cover, look::kCard, engine::Image::Shape::Rectangle, 0)->color =
      Color::Hex(look::kCard, 0.55f);
  screen->listCover = cover;

  // Covers -800 to -690, just inside the card's lower edge at -820.
  engine::Button* ok =
      look::AddTextButton(card, "okButton", {420, 110}, {0, -745}, look::kAccent, "موافق");
  ok->onClick.AddListener([ref] {
    if (AdvacedSettings* s = ref.get()) s->ok();
  });
  return screen;
}

}  // namespace screens
