#include "boosters/BoosterRow.h"

#include <algorithm>

#include "board/TesselContainerManager.h"
#include "board/effects/MoveTo.h"
#include "engine/focus.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "level/GameManager.h"
#include "level/GameScreenLayout.h"

namespace boosters {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vec2;

namespace {

constexpr Color kTile = Color::Hex(0xE8A33C);
constexpr Color kTileText = Color::Hex(0x3B2414);
constexpr Color kPill = Color::Hex(0x3B2414);
constexpr Color kPillText = Color::Hex(0xF5E9D7);
constexpr Color kCoin = Color::Hex(0xFFC93C);
constexpr Color kCoinRim = Color::Hex(0xB87A0A);
constexpr Color kHex = Color::Hex(0xF5E9D7);
constexpr Color kHexEdge = Color::Hex(0x3B2414);  // the icons' outline: 7:1 on the tile
constexpr Color kSkin = Color::Hex(0xF6D2AE);
constexpr Color kSkinEdge = Color::Hex(0x7A4B2A);
constexpr Color kBoxBack = Color::Hex(0x0A2E29, 0.94f);
constexpr Color kBoxEdge = Color::Hex(0xFFB400);
constexpr Color kBoxText = Color::Hex(0xF5E9D7);

SceneObject* Child(SceneObject& parent, const std::string& name, Vec2 size, Vec2 position = {}) {
  SceneObject* o = parent.AddChild(name);
  o->rect.sizeDelta = size;
  o->rect.anchoredPosition = position;
  return o;
}

Image* Shape(SceneObject& o, Image::Shape shape, Color color, bool touches = false) {
  auto* image = o.AddComponent<Image>();
  image->shape = shape;
  image->color = color;
  image->raycastTarget = touches;
  return image;
}

engine::TextBox* Text(SceneObject& o, const std::string& text, const char* font, float size,
                      Color color) {
  auto* box = o.AddComponent<engine::TextBox>(text);
  box->font = font;
  box->fontSize = size;
  box->color = color;
  box->alignment = engine::TextAlign::Center;
  box->verticalAlignment = engine::VerticalAlign::Middle;
  box->wrapping = false;
  return box;
}

// A board cell in small: an edged flat hexagon, with a letter when given.
void SmallHexagon(SceneObject& parent, Vec2 position, float width, const char* letter = nullptr) {
  const float height = width * 0.866f;
  SceneObject* edge = Child(parent, "HexEdge", {width + 8, height + 8}, position);
  Shape(*edge, Image::Shape::HexagonFlat, kHexEdge);
  SceneObject* face = Child(*edge, "Hex", {width, height});
  Shape(*face, Image::Shape::HexagonFlat, kHex);
  if (letter)
    Text(*Child(*face, "Letter", {width, height}), letter, "ui", width * 0.45f, kTileText);
}

// A coin: a rim, a face and a small shine, drawn as circles.
void Coin(SceneObject& parent, Vec2 position, float size) {
  SceneObject* coin = Child(parent, "Gold", {size, size}, position);
  Shape(*coin, Image::Shape::Circle, kCoinRim);
  Shape(*Child(*coin, "Face", {size * 0.76f, size * 0.76f}), Image::Shape::Circle, kCoin);
  Shape(*Child(*coin, "Shine", {size * 0.22f, size * 0.22f}, {-size * 0.15f, size * 0.15f}),
        Image::Shape::Circle, Color::Hex(0xFFF1B8));
}

// A pointing hand whose fingertip is at the object's origin, pointing up and a little left.
// Each part is drawn twice: a dark edge, then the skin.
void HandShape(SceneObject& hand, float scale, Vec2 tipOffset = {}) {
  struct Part {
    const char* name;
    Vec2 size, position;
    float radius, rotation;
  };
  const Part parts[] = {
      {"Finger", {34, 96}, {0, -46}, 17, 0},
      {"Thumb", {30, 66}, {-42, -118}, 15, 38},
      {"Palm", {98, 104}, {12, -132}, 30, 0},
      {"Cuff", {86, 34}, {14, -198}, 8, 0},
  };
  SceneObject* body = Child(hand, "Body", {1, 1}, tipOffset);
  body->rect.localScale = {scale, scale};
  body->rect.rotationZ = 18;
  for (const bool edge : {true, false}) {
    for (const Part& p : parts) {
      const float grow = edge ? 8.0f : 0.0f;
      SceneObject* o = Child(*body, std::string(p.name) + (edge ? "Edge" : ""),
                             {p.size.x + grow, p.size.y + grow}, p.position);
      o->rect.rotationZ = p.rotation;
      Color color = edge ? kSkinEdge : kSkin;
      if (!edge && std::string(p.name) == "Cuff") color = Color::Hex(0x2F7D6D);
      Image* image = Shape(*o, Image::Shape::RoundedRectangle, color);
      image->cornerRadius = p.radius + grow / 2;
    }
  }
  // A nail that shows which way the finger points.
  SceneObject* nail = Child(*body, "Nail", {20, 22}, {0, -16});
  Shape(*nail, Image::Shape::RoundedRectangle, Color::Hex(0xFBE7D4))->cornerRadius = 8;
}

// The icon of button `index`, record order.
void Icon(SceneObject& icon, int index) {
  switch (index) {
    case 0:  // one letter
      SmallHexagon(icon, {0, -2}, 76, "ب");
      break;
    case 1:  // a whole word
      for (int k = 0; k < 3; ++k)
        SmallHexagon(icon, {float(k - 1) * 50.0f, k == 1 ? 10.0f : -10.0f}, 44);
      break;
    case 2: {  // two cells trading places, with a ring around them
      SceneObject* ring = Child(icon, "Ring", {88, 88});
      Shape(*ring, Image::Shape::Circle, kHexEdge);
      Shape(*Child(*ring, "Inside", {78, 78}), Image::Shape::Circle, kTile);
      SmallHexagon(icon, {-18, 12}, 40);
      SmallHexagon(icon, {18, -12}, 40);
      break;
    }
    default: {  // the guided hand
      SceneObject* hand = Child(icon, "Hand", {1, 1}, {-4, 36});
      HandShape(*hand, 0.36f);
      break;
    }
  }
}

using Handler = void (*)(BoosterManager&);

}  // namespace

namespace {

// Keys 1 to 4 press the helps in record order (the right-most first), as a tap on them would;
// only while a tap could reach them.
class BoosterKeys : public engine::Component, public engine::IKeyHandler {
 public:
  std::array<engine::Ref<engine::Button>, 4> buttons;
  bool OnKey(const engine::KeyEvent& e) override {
    int index = -1;
    switch (e.key) {
      case engine::Key::Digit1:
        index = 0;
        break;
      case engine::Key::Digit2:
        index = 1;
        break;
      case engine::Key::Digit3:
        index = 2;
        break;
      case engine::Key::Digit4:
        index = 3;
        break;
      default:
        return false;
    }
    engine::Button* button = buttons[size_t(index)].get();
    return button && engine::FocusOf(scene()).Press(button->gameObject());
  }
};

}  // namespace

BoosterRow BuildBoosterRow(SceneObject& parent, BoosterManager& manager,
                           const BoosterConfig& config, Vec2 position) {
  BoosterRow out;
  out.row =
      Child(parent, "BoosterRow", {4 * BOOSTER_BUTTON_SPACING, BOOSTER_BUTTON_SIZE.y}, position);
  manager.hintDatas.clear();
  const Handler handlers[4] = {
      [](BoosterManager& m) { m.OnEventBoosterWordHintTile(); },
      [](BoosterManager& m) { m.OnEventBoosterFullWordOnLayer(false); },
      [](BoosterManager& m) { m.OnEventBoosterShuffle(false); },
      [](BoosterManager& m) { m.OnEventTutoria(); },
  };
  static constexpr const char* kNames[4] = {"ButtonShowWordHintTile", "ButtonShowFullWordOnLayer",
                                            "ButtonShuffle", "ButtonAdvance"};
  engine::Ref<BoosterManager> managerRef(&manager);

  for (int i = 0; i < 4; ++i) {
    // Right to left: the first help stands on the right.
    const float x = (1.5f - float(i)) * BOOSTER_BUTTON_SPACING;
    SceneObject* tile = Child(*out.row, kNames[i], BOOSTER_BUTTON_SIZE, {x, 0});
    Image* back = Shape(*tile, Image::Shape::RoundedRectangle, kTile, true);
    back->cornerRadius = 34;
    auto* button = tile->AddComponent<engine::Button>();
    button->pressScale = 0.95f;
    button->onClick.AddListener([managerRef, handler = handlers[i]] {
      if (BoosterManager* m = managerRef.get()) handler(*m);
    });
    out.buttons[size_t(i)] = button;

    // Top to bottom: the icon, the caption, the price, each clear of the next.
    SceneObject* iconObj = Child(*tile, "Icon", {100, 86}, {0, 54});
    iconObj->rect.localScale = {0.8f, 0.8f};
    Icon(*iconObj, i);
    SceneObject* captionObj = Child(*tile, "Caption", {BOOSTER_BUTTON_SIZE.x - 16, 44}, {0, -12});
    engine::TextBox* caption = Text(*captionObj, kBoosterCaptions[size_t(i)], "ui", 32, kTileText);
    engine::SetArabicText(*caption, kBoosterCaptions[size_t(i)]);

    SceneObject* pill = Child(*tile, "Price", {158, 44}, {0, -68});
    Shape(*pill, Image::Shape::RoundedRectangle, kPill)->cornerRadius = 22;
    engine::TextBox* label =
        Text(*Child(*pill, "Label", {100, 44}, {16, 0}), "", "ui", 30, kPillText);
    Coin(*pill, {-46, 0}, 34);

    HintData record;
    record.boosterType = static_cast<BoosterType>(i + 1);
    record.cost = config.costs[size_t(i)];
    record.goldObj = pill->FindChild("Gold");
    record.boosterText = label;
    manager.hintDatas.push_back(record);

    switch (i) {
      case 0:
        manager.buttonShowWordHintTile = button;
        manager.buttonShowWordHintTile_Text = caption;
        break;
      case 1:
        manager.buttonShowFullWordOnLayer = button;
        manager.buttonShowFullWordOnLaye_Text = caption;
        break;
      case 2:
        manager.buttonShuffle = button;
        manager.buttonShuffle_Text = caption;
        break;
      default:
        manager.buttonAdvance = button;
        manager.buttonAdvance_Text = caption;
        break;
    }
  }
  manager.UpdateAllBoosterText();
  auto* keys = out.row->AddComponent<BoosterKeys>();
  for (size_t i = 0; i < 4; ++i) keys->buttons[i] = out.buttons[i];
  return out;
}

void BuildGuidedHelpObjects(SceneObject& parent, BoosterManager& manager, Vec2 boxPosition) {
  SceneObject* box = Child(parent, "HelpAdvanceBox", {1010, 92}, boxPosition);
  Shape(*box, Image::Shape::RoundedRectangle, kBoxEdge)->cornerRadius = 28;
  SceneObject* inside = Child(*box, "Inside", {1000, 82});
  Shape(*inside, Image::Shape::RoundedRectangle, kBoxBack)->cornerRadius = 24;
  // The longest instruction fits one line at this size.
  SceneObject* textObj = Child(*inside, "Text", {980, 80});
  engine::TextBox* text = Text(*textObj, "", "ui", 31, kBoxText);
  engine::SetArabicText(*text, "");
  auto* rtl = textObj->AddComponent<engine::RtlText>();
  box->SetActive(false);

  SceneObject* hand = Child(parent, "HelpHand", {1, 1});
  // The fingertip rests below and right of the letter, which stays readable.
  HandShape(*hand, 0.8f, {22, -30});
  hand->AddComponent<board::MoveTo>();
  hand->SetActive(false);

  manager.guidedHelp.helpAdvancBox = box;
  manager.guidedHelp.helpAdvancBoxText = rtl;
  manager.guidedHelp.hand = hand;
}

BoosterManager* InstallBoosters(const level::GameScreen& screen) {
  return InstallBoosters(screen, LoadBoosterConfig(engine::Resources::Default()).config);
}

BoosterManager* InstallBoosters(const level::GameScreen& screen, const BoosterConfig& config) {
  level::GameManager* gm = screen.gameManager;
  if (!screen.ok() || !screen.screen || !screen.board) return nullptr;
  SceneObject* managers = gm->gameObject().parent();
  if (!managers) managers = &gm->gameObject();
  auto* manager = managers->AddChild("BoosterManager")->AddComponent<BoosterManager>();
  manager->gameManager = gm;
  manager->wordHintTileManager = screen.hintRows;
  manager->SetDelay(config.helpToolsDelay);

  // The board area keeps its top edge and ends above the row.
  SceneObject& area = screen.board->gameObject();
  const float top = area.rect.anchoredPosition.y + area.rect.sizeDelta.y / 2;
  const float side = std::max(0.0f, top - BOARD_AREA_BOTTOM_Y);
  area.rect.sizeDelta = {std::min(area.rect.sizeDelta.x, side), side};
  area.rect.anchoredPosition.y = top - side / 2;

  SceneObject& screenObj = screen.screen->gameObject();
  BuildBoosterRow(screenObj, *manager, config);
  BuildGuidedHelpObjects(screenObj, *manager);
  // The screen's column ends above the row; the help's box stands in the band of the
  // selected letters.
  if (level::GameScreenLayout* column = screen.layout) {
    column->boardBottom = BOARD_AREA_BOTTOM_Y;
    if (SceneObject* box = manager->guidedHelp.helpAdvancBox.get())
      column->onSelectedBand.push_back(box);
  }

  gm->boosters = manager;
  screen.board->boosterHost = manager;
  return manager;
}

}  // namespace boosters
