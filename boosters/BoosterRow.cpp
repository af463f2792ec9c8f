/*
 * Builds the booster buttons with the guided help's box and hand, and plugs a new manager into a
 * finished game screen. InstallBoosters is the way in: it creates the manager, shrinks the board
 * area, lets BuildBoosterRow and BuildGuidedHelpObjects fill the manager's references, and sets
 * the hooks last. One index from 0 to 3 ties together a button's handler, object name, icon,
 * caption, cost and record, so these lists must keep the same order. A press runs from the button,
 * or from its digit key, to the handler of that index and on to the manager.
 */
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
#include "ui/look.h"

namespace boosters {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vec2;
namespace look = ScreenObjFrameWork::look;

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

// The icons' texts stand on one line.
constexpr look::TextStyle OneLine(float size, Color color) {
  return {.size = size, .color = color};
}

// A board cell in small: an edged flat hexagon, with a letter when given.
void SmallHexagon(SceneObject& parent, Vec2 position, float width, const char* letter = nullptr) {
  // A regular hexagon with flat top is 0.866 times as high as it is wide: width 76 gives a height
  // of about 66. The edge is 8 larger both ways, so 4 show on each side.
  const float height = width * 0.866f;
  SceneObject* edge = look::AddObject(&parent, "HexEdge", {width + 8, height + 8}, position);
  look::AddShape(edge, kHexEdge, Image::Shape::HexagonFlat, 0, false);
  SceneObject* face = look::AddObject(edge, "Hex", {width, height});
  look::AddShape(face, kHex, Image::Shape::HexagonFlat, 0, false);
  if (letter)
    look::AddLabel(face, "Letter", {width, height}, {0, 0}, OneLine(width * 0.45f, kTileText))
        ->text = letter;
}

// A coin: a rim, a face and a small shine, drawn as circles.
void Coin(SceneObject& parent, Vec2 position, float size) {
  // BuildBoosterRow looks this object up by the name "Gold" to store it in the record, so the two
  // names must stay equal.
  SceneObject* coin = look::AddObject(&parent, "Gold", {size, size}, position);
  look::AddShape(coin, kCoinRim, Image::Shape::Circle, 0, false);
  // The face leaves the rim visible around it: at size 34 it is about 26 wide, with a rim of about
  // 4.
  look::AddShape(look::AddObject(coin, "Face", {size * 0.76f, size * 0.76f}), kCoin,
                 Image::Shape::Circle, 0, false);
  look::AddShape(
      look::AddObject(coin, "Shine", {size * 0.22f, size * 0.22f}, {-size * 0.15f, size * 0.15f}),
      Color::Hex(0xFFF1B8), Image::Shape::Circle, 0, false);
}

// A pointing hand whose fingertip is at the object's origin, pointing up and a little left.
// Each part is drawn twice: a dark edge, then the skin.
void HandShape(SceneObject& hand, float scale, Vec2 tipOffset = {}) {
  // Positions are measured from the fingertip and run downwards: the finger, 96 high and centred
  // at -46, ends at 2, just about the origin.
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
  // Scale and tilt sit on this inner object, so the hand object keeps its own transform free for
  // being moved. The tilt turns around the tip, which therefore stays in place.
  SceneObject* body = look::AddObject(&hand, "Body", {1, 1}, tipOffset);
  body->rect.localScale = {scale, scale};
  body->rect.rotationZ = 18;
  // All edges are drawn before any skin. With edge and skin drawn part by part, the edge of the
  // palm would cut across the finger instead of the parts merging into one outline.
  for (const bool edge : {true, false}) {
    for (const Part& p : parts) {
      // An edge stands out by 4 on each side, and its radius grows by the same 4 to keep the
      // corners parallel: the finger's 34 with radius 17 becomes 42 with radius 21, still fully
      // round.
      const float grow = edge ? 8.0f : 0.0f;
      SceneObject* o = look::AddObject(body, std::string(p.name) + (edge ? "Edge" : ""),
                                       {p.size.x + grow, p.size.y + grow}, p.position);
      o->rect.rotationZ = p.rotation;
      Color color = edge ? kSkinEdge : kSkin;
      // The name is wrapped in a string so that the text is compared and not the pointers.
      if (!edge && std::string(p.name) == "Cuff") color = Color::Hex(0x2F7D6D);
      look::AddShape(o, color, Image::Shape::RoundedRectangle, p.radius + grow / 2, false);
    }
  }
  // A nail that shows which way the finger points.
  SceneObject* nail = look::AddObject(body, "Nail", {20, 22}, {0, -16});
  look::AddShape(nail, Color::Hex(0xFBE7D4), Image::Shape::RoundedRectangle, 8, false);
}

// The icon of button `index`, record order.
void Icon(SceneObject& icon, int index) {
  switch (index) {
    case 0:  // one letter
      SmallHexagon(icon, {0, -2}, 76, "ب");
      break;
    case 1:  // a whole word
      // The cells stand at x -50, 0 and 50, the middle one 20 higher than its neighbours, so that
      // they interlock like cells of the board.
      for (int k = 0; k < 3; ++k)
        SmallHexagon(icon, {float(k - 1) * 50.0f, k == 1 ? 10.0f : -10.0f}, 44);
      break;
    case 2: {  // two cells trading places, with a ring around them
      SceneObject* ring = look::AddObject(&icon, "Ring", {88, 88});
      look::AddShape(ring, kHexEdge, Image::Shape::Circle, 0, false);
      // The ring is no hollow shape: a disc of 78 in the tile's colour covers one of 88 and leaves
      // 5 all round. Its colour has to follow the tile's.
      look::AddShape(look::AddObject(ring, "Inside", {78, 78}), kTile, Image::Shape::Circle, 0,
                     false);
      SmallHexagon(icon, {-18, 12}, 40);
      SmallHexagon(icon, {18, -12}, 40);
      break;
    }
    default: {  // the guided hand
      // The drawing hangs below its fingertip, about 77 at this scale before the tilt, so the tip
      // is placed 36 up to centre the hand in the icon.
      SceneObject* hand = look::AddObject(&icon, "Hand", {1, 1}, {-4, 36});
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
  // Filled by BuildBoosterRow once the four buttons exist, in the order of the digit keys.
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
        // Other keys leave here, so the starting index of -1 never reaches the array.
        return false;
    }
    engine::Button* button = buttons[size_t(index)].get();
    // The press goes through the scene's focus rather than straight to the handler, which lets it
    // refuse a button that cannot be pressed. A button that is gone gives false.
    return button && engine::FocusOf(scene()).Press(button->gameObject());
  }
};

}  // namespace

BoosterRow BuildBoosterRow(SceneObject& parent, BoosterManager& manager,
                           const BoosterConfig& config, Vec2 position) {
  BoosterRow out;
  out.row = look::AddObject(&parent, "BoosterRow",
                            {4 * BOOSTER_BUTTON_SPACING, BOOSTER_BUTTON_SIZE.y}, position);
  // Records are found by position, so a second build has to start from an empty list; appended
  // records would sit behind the old ones and never be reached.
  manager.hintDatas.clear();
  // The false for the full word marks a press by the player; the guided help's delayed routine
  // calls the same method with true.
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
    // With a spacing of 255, x is 382.5, 127.5, -127.5 and -382.5. Buttons 230 wide leave gaps of
    // 25 between them.
    SceneObject* tile = look::AddObject(out.row, kNames[i], BOOSTER_BUTTON_SIZE, {x, 0});
    look::AddShape(tile, kTile, Image::Shape::RoundedRectangle, 34);
    auto* button = tile->AddComponent<engine::Button>();
    button->pressScale = 0.95f;
    // The handler is copied into the listener because the table is local to this call. The manager
    // is held by reference object and tested at each press.
    button->onClick.AddListener([managerRef, handler = handlers[i]] {
      if (BoosterManager* m = managerRef.get()) handler(*m);
    });
    out.buttons[size_t(i)] = button;

    // Top to bottom: the icon, the caption, the price, each clear of the next.
    SceneObject* iconObj = look::AddObject(tile, "Icon", {100, 86}, {0, 54});
    // At 0.8 the icon covers about 20 to 88 above the tile's centre. The caption covers -34 to 10
    // and the price -90 to -46, all inside the tile's half height of 95.
    iconObj->rect.localScale = {0.8f, 0.8f};
    Icon(*iconObj, i);
    SceneObject* captionObj =
        look::AddObject(tile, "Caption", {BOOSTER_BUTTON_SIZE.x - 16, 44}, {0, -12});
    engine::TextBox* caption =
        look::AddText(captionObj, OneLine(32, kTileText), kBoosterCaptions[size_t(i)]);

    SceneObject* pill = look::AddObject(tile, "Price", {158, 44}, {0, -68});
    look::AddShape(pill, kPill, Image::Shape::RoundedRectangle, 22, false);
    engine::TextBox* label =
        look::AddLabel(pill, "Label", {100, 44}, {16, 0}, OneLine(30, kPillText));
    Coin(*pill, {-46, 0}, 34);

    HintData record;
    // Index i holds type i + 1, the inverse of HintDataIndex: the shuffle is type 3 and lies at
    // position 2.
    record.boosterType = static_cast<BoosterType>(i + 1);
    record.cost = config.costs[size_t(i)];
    // This works only after Coin has added its object to the pill.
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
  // The labels can be written only now, when all four records carry their cost, icon and text box.
  manager.UpdateAllBoosterText();
  auto* keys = out.row->AddComponent<BoosterKeys>();
  for (size_t i = 0; i < 4; ++i) keys->buttons[i] = out.buttons[i];
  return out;
}

void BuildGuidedHelpObjects(SceneObject& parent, BoosterManager& manager, Vec2 boxPosition) {
  SceneObject* box = look::AddObject(&parent, "HelpAdvanceBox", {1010, 92}, boxPosition);
  look::AddShape(box, kBoxEdge, Image::Shape::RoundedRectangle, 28, false);
  SceneObject* inside = look::AddObject(box, "Inside", {1000, 82});
  look::AddShape(inside, kBoxBack, Image::Shape::RoundedRectangle, 24, false);
  // The longest instruction fits one line at this size.
  SceneObject* textObj = look::AddObject(inside, "Text", {980, 80});
  engine::TextBox* text = look::AddText(textObj, OneLine(31, kBoxText));
  engine::SetArabicText(*text, "");
  auto* rtl = textObj->AddComponent<engine::RtlText>();
  // Stays hidden until ShowHelpAdvanceBox sets a text and switches it on; resetHandAdvance hides
  // it again, together with the hand.
  box->SetActive(false);

  SceneObject* hand = look::AddObject(&parent, "HelpHand", {1, 1});
  // The fingertip rests below and right of the letter, which stays readable.
  HandShape(*hand, 0.8f, {22, -30});
  hand->AddComponent<board::MoveTo>();
  hand->SetActive(false);

  manager.guidedHelp.helpAdvancBox = box;
  manager.guidedHelp.helpAdvancBoxText = rtl;
  manager.guidedHelp.hand = hand;
}

BoosterManager* InstallBoosters(const level::GameScreen& screen) {
  // The config is taken even when reading failed; it then holds costs of 0 and a delay of 5
  // seconds.
  return InstallBoosters(screen, LoadBoosterConfig(engine::Resources::Default()).config);
}

BoosterManager* InstallBoosters(const level::GameScreen& screen, const BoosterConfig& config) {
  level::GameManager* gm = screen.gameManager;
  // Tested before anything is added or resized, so a refused screen stays as it was.
  if (!screen.ok() || !screen.screen || !screen.board) return nullptr;
  SceneObject* managers = gm->gameObject().parent();
  // A level controller without a parent becomes the parent of the manager itself.
  if (!managers) managers = &gm->gameObject();
  auto* manager = managers->AddChild("BoosterManager")->AddComponent<BoosterManager>();
  manager->gameManager = gm;
  manager->wordHintTileManager = screen.hintRows;
  manager->SetDelay(config.helpToolsDelay);

  // The board area keeps its top edge and ends above the row.
  SceneObject& area = screen.board->gameObject();
  const float top = area.rect.anchoredPosition.y + area.rect.sizeDelta.y / 2;
  // An area of 1000 x 1000 centred at -300 has its top at 200, so side is 945. It becomes 945 x
  // 945 centred at -272.5, with its bottom at -745. The width can only shrink, and a top below the
  // limit gives size 0. The top must be read before the size changes.
  const float side = std::max(0.0f, top - BOARD_AREA_BOTTOM_Y);
  area.rect.sizeDelta = {std::min(area.rect.sizeDelta.x, side), side};
  area.rect.anchoredPosition.y = top - side / 2;

  SceneObject& screenObj = screen.screen->gameObject();
  BuildBoosterRow(screenObj, *manager, config);
  // Built after the row, which puts the hand over the buttons as well.
  BuildGuidedHelpObjects(screenObj, *manager);
  // The screen's column ends above the row; the help's box stands in the band of the
  // selected letters.
  if (level::GameScreenLayout* column = screen.layout) {
    column->boardBottom = BOARD_AREA_BOTTOM_Y;
    if (SceneObject* box = manager->guidedHelp.helpAdvancBox.get())
      column->onSelectedBand.push_back(box);
  }

  // Set after the row and the box are built, so both hooks point to a manager whose records and
  // references are filled.
  gm->boosters = manager;
  screen.board->boosterHost = manager;
  return manager;
}

}  // namespace boosters
