/*
 * Builds the paged help screen and turns its pages. BuildHelpScreen walks the kPages table, lets
 * each entry's function draw its picture, and fills the page and dot lists that ShowScreen later
 * reads by index. A click on the next button reaches Next, which either shows the following page
 * or asks the screen manager to go back. Page, dots and button text all follow currentHelpScreen,
 * which ShowScreen sets.
 */
#include "screens/HelpScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "screens/HilalIcon.h"
#include "screens/SoundManager.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

// ---------------------------------------------------------------------------------- HelpScreen

void HelpScreen::Awake() { instance = this; }

void HelpScreen::OnDestroy() {
  // Another help screen may have put itself in instance since this one woke; clearing without the
  // test would lose the newer one.
  if (instance.get() == this) instance = nullptr;
}

void HelpScreen::Show(bool back, bool immediate) {
  // Resetting the page before the base class runs means the transition starts with page 0 in
  // place, whichever page was left showing.
  ShowScreen(0);
  ScreenObj::Show(back, immediate);
}

void HelpScreen::ShowScreen(int index) {
  // Hiding every page spares the method from knowing which one was showing, and also covers the
  // first call from the builder.
  for (auto& page : screens)
    if (engine::SceneObject* o = page.get()) o->SetActive(false);
  // With no pages the upper bound below would be -1, under the lower bound 0, which std::clamp
  // does not allow. Otherwise a stray index lands on the nearest page: of five, 7 becomes 4.
  if (screens.empty()) return;
  currentHelpScreen = std::clamp(index, 0, int(screens.size()) - 1);
  if (engine::SceneObject* o = screens[size_t(currentHelpScreen)].get()) o->SetActive(true);
  for (size_t i = 0; i < progressPoints.size(); ++i)
    if (engine::Image* dot = progressPoints[i].get())
      dot->color = int(i) == currentHelpScreen ? dotCurrent : dotOther;
  // Next makes the same test, so the button's text and its action agree; change both together. Of
  // five pages, only index 4 gets lastText.
  if (engine::TextBox* label = nextLabel.get())
    look::SetRtl(*label, currentHelpScreen + 1 < int(screens.size()) ? nextText : lastText);
}

void HelpScreen::Next() {
  if (currentHelpScreen + 1 < int(screens.size())) {
    ShowScreen(currentHelpScreen + 1);
    return;
  }
  // The index stays on the last page here, since Show resets it at the next opening. An empty page
  // list also ends up on this line.
  if (auto* m = ScreenObjFrameWork::ScreenObjManager::Instance(scene())) m->Back("menu");
}

// ------------------------------------------------------------------------------------ builder

namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr unsigned kCell = 0xf7f1e3;
constexpr unsigned kFound = 0xf2c14e;
constexpr unsigned kHelpCoinRim = 0xc9962a;

void Hexagon(SceneObject* parent, const std::string& name, Vec2 at, float side, unsigned fill,
             const std::string& letter) {
  SceneObject* cell = look::AddObject(parent, name, {side, side}, at);
  look::AddShape(cell, fill, engine::Image::Shape::HexagonPointy, 0, false);
  if (!letter.empty())
    look::AddLabel(cell, "letter", {side * 0.8f, side * 0.8f}, {0, 0}, side * 0.44f, look::kInk,
                   letter);
}

// A word spelt across neighbouring cells, the selected ones in gold: right to left along the
// upper row, then down to the lower one.
void HowToPlayPicture(SceneObject* picture) {
  // A pointy hexagon as tall as side is sqrt(3)/2 of that wide, and its rows lie three quarters of
  // its height apart. The factor 1.04 adds a 4 per cent gap, so w is about 144 and h is 124.8.
  const float side = 160, w = side * std::sqrt(3.0f) / 2 * 1.04f, h = side * 0.75f * 1.04f;
  struct Cell {
    Vec2 at;
    const char* letter;
    bool selected;
  };
  // The lower row is shifted by half a cell, so the cell at -1.5w touches the one at -w and the
  // four gold cells form an unbroken path.
  const Cell cells[] = {{{w, h / 2}, "ا", true},          {{0, h / 2}, "ق", true},
                        {{-w, h / 2}, "ر", true},         {{-1.5f * w, -h / 2}, "أ", true},
                        {{0.5f * w, -h / 2}, "ب", false}, {{-0.5f * w, -h / 2}, "ك", false}};
  int i = 0;
  // The centres run from -1.5w to w, whose middle is -0.25w; adding 0.25w centres the group in the
  // picture.
  for (const Cell& c : cells)
    Hexagon(picture, "cell" + std::to_string(i++), c.at + Vec2{0.25f * w, 0}, side,
            c.selected ? kFound : kCell, c.letter);
}

// The four help buttons of the game screen, drawn as their tiles are.
void HelpsPicture(SceneObject* picture) {
  constexpr unsigned kTile = 0xe8a33c, kTileText = 0x3b2414, kHex = 0xfff1b8;
  const char* labels[] = {"حرف", "كلمة", "توزيع", "مساعدة"};
  for (int i = 0; i < 4; ++i) {
    // Gives 315, 105, -105 and -315: the first help on the right, with 30 units between tiles 180
    // wide.
    const float x = 315 - 210.0f * float(i);
    SceneObject* tile = look::AddObject(picture, "help" + std::to_string(i), {180, 200}, {x, 0});
    look::AddShape(tile, kTile, engine::Image::Shape::RoundedRectangle, 32, false);
    SceneObject* icon = look::AddObject(tile, "icon", {120, 100}, {0, 30});
    auto hex = [&](Vec2 at, float side, const char* letter) {
      SceneObject* h = look::AddObject(icon, "hex", {side, side}, at);
      look::AddShape(h, kHex, engine::Image::Shape::HexagonFlat, 0, false);
      if (*letter)
        look::AddLabel(h, "letter", {side, side}, {0, 0}, side * 0.5f, kTileText, letter);
    };
    // The cases follow the order of labels, so a label that moves must take its icon with it.
    switch (i) {
      case 0:
        hex({0, 0}, 84, "ب");
        break;
      case 1:
        for (int k = 0; k < 3; ++k) hex({float(k - 1) * 44.0f, k == 1 ? 10.0f : -10.0f}, 44, "");
        break;
      // A disc of 84 in the tile's colour over one of 96 leaves a ring 6 units thick. The braces
      // are needed because a jump to default may not pass over initialised variables.
      case 2: {
        SceneObject* ring = look::AddObject(icon, "ring", {96, 96}, {0, 0});
        look::AddShape(ring, kTileText, engine::Image::Shape::Circle, 0, false);
        SceneObject* inside = look::AddObject(ring, "inside", {84, 84}, {0, 0});
        look::AddShape(inside, kTile, engine::Image::Shape::Circle, 0, false);
        hex({-18, 12}, 40, "");
        hex({18, -12}, 40, "");
        break;
      }
      default: {
        // A finger pointing up over a palm.
        SceneObject* finger = look::AddObject(icon, "finger", {26, 70}, {-8, 22});
        // The finger reaches down to -13 and the palm up to 6, so they overlap by 19 units and
        // show no seam.
        look::AddShape(finger, kHex, engine::Image::Shape::RoundedRectangle, 13, false);
        SceneObject* palm = look::AddObject(icon, "palm", {64, 56}, {4, -22});
        look::AddShape(palm, kHex, engine::Image::Shape::RoundedRectangle, 20, false);
        break;
      }
    }
    look::AddLabel(tile, "label", {170, 60}, {0, -58}, 34, kTileText, labels[i]);
  }
}

void CrescentsPicture(SceneObject* picture) {
  AddHilalIcon(picture, "hilal", 220, {150, 0}, look::kGold);
  // Each disc is a child of the one before, so {0, 0} keeps them concentric: a rim of 16 units,
  // then a band of 12.
  SceneObject* coin = look::AddObject(picture, "coin", {200, 200}, {-150, 0});
  look::AddShape(coin, kHelpCoinRim, engine::Image::Shape::Circle, 0, false);
  SceneObject* face = look::AddObject(coin, "face", {168, 168}, {0, 0});
  look::AddShape(face, look::kGold, engine::Image::Shape::Circle, 0, false);
  SceneObject* ring = look::AddObject(face, "ring", {104, 104}, {0, 0});
  look::AddShape(ring, kHelpCoinRim, engine::Image::Shape::Circle, 0, false);
  SceneObject* inner = look::AddObject(ring, "inner", {80, 80}, {0, 0});
  look::AddShape(inner, look::kGold, engine::Image::Shape::Circle, 0, false);
}

void RangesPicture(SceneObject* picture) {
  const char* names[] = {"القرآن كاملاً", "الربع الأول", "جزء عمّ"};
  for (int i = 0; i < 3; ++i) {
    SceneObject* pill =
        look::AddObject(picture, "range" + std::to_string(i), {560, 86}, {0, 110 - 110.0f * i});
    // A radius of 43 is half the pill's height, which makes its ends round; the first pill alone
    // takes the accent colour, with white text.
    look::AddShape(pill, i == 0 ? look::kAccent : look::kPale,
                   engine::Image::Shape::RoundedRectangle, 43, false);
    look::AddLabel(pill, "label", {520, 86}, {0, 0}, 40, i == 0 ? 0xffffff : look::kInk, names[i]);
  }
}

// The keys of keyboard play, drawn as key caps: moving, pressing, taking a letter off,
// letting go, and the four helps.
void KeysPicture(SceneObject* picture) {
  struct Cap {
    const char* label;
    Vec2 at;
    float width;
  };
  // Positions are centres, so a new width means moving the neighbours too: Tab covers 220 to 400
  // and Enter 0 to 200, leaving 20 between them.
  const Cap caps[] = {{"Tab", {310, 90}, 180},        {"Enter", {100, 90}, 200},
                      {"Backspace", {-160, 90}, 280}, {"Esc", {-370, 90}, 120},
                      {"1", {210, -90}, 110},         {"2", {70, -90}, 110},
                      {"3", {-70, -90}, 110},         {"4", {-210, -90}, 110}};
  int i = 0;
  for (const Cap& c : caps) {
    SceneObject* cap = look::AddObject(picture, "key" + std::to_string(i++), {c.width, 120}, c.at);
    look::AddShape(cap, look::kPale, engine::Image::Shape::RoundedRectangle, 22, false);
    // A long name takes a smaller size to stay on its cap.
    const float size = std::strlen(c.label) > 5 ? 34 : 46;
    // Enter, with five letters, keeps size 46 and Backspace drops to 34. The length is in bytes,
    // which equals letters only for ASCII labels like these.
    look::AddLabel(cap, "label", {c.width - 16, 110}, {0, 0}, size, look::kInk, c.label);
  }
}

struct Page {
  const char* name;
  const char* title;
  const char* text;
  void (*picture)(SceneObject*);
};

// The order here is the order of the pages. A new entry brings its own page and dot, as the
// builder takes both counts from this table.
const Page kPages[] = {
    {"howToPlay", "طريقة اللعب",
     "في كل مرحلة آية من القرآن الكريم خُبّئت بعض كلماتها بين حروف الخلايا. اضغط على حرف واسحب "
     "إصبعك عبر الخلايا المتجاورة لتكوّن كلمة من الآية، وارجع إلى الخلية السابقة لتترك الأخيرة. "
     "كل كلمة تجدها تظهر في مكانها من الآية، وبعد آخر لوحة تكتمل المرحلة.",
     HowToPlayPicture},
    {"helps", "المساعدات",
     "حرف يكشف حرفاً من كلمة لم تجدها، وكلمة تكشف كلمة كاملة، وتوزيع يعيد ترتيب حروف اللوحة، "
     "ومساعدة تريك بيد أين تمرّ الكلمة. لكل منها رصيد يظهر على زرها، فإذا نفد دفعت ثمنها ذهباً.",
     HelpsPicture},
    {"crescents", "الأهلّة والذهب",
     "عن كل حرف من حروف الآية التي تكملها تنال هلالاً، وعدد أهلّتك في أعلى القائمة. وبالذهب تدفع "
     "ثمن المساعدات، وتكسبه من هدية اليوم وتحدي اليوم ومكافآت الإنجازات، ومن حزم متجر الذهب عبر "
     "زر العملة بجانب رصيدك.",
     CrescentsPicture},
    {"ranges", "ماذا تقرأ",
     "من الإعدادات تختار النطاق: القرآن كاملاً، أو ربعاً من أرباعه، أو جزء عمّ، بالترتيب أو "
     "عشوائياً، أو تنتقل إلى أي آية وتتابع منها. وفيها مستوى الصعوبة من 1 إلى 3، ومن قائمة السور "
     "تفتح أي آية من نطاقك.",
     RangesPicture},
    {"keyboard", "من لوحة المفاتيح",
     "للتنقل بين الأزرار والخلايا: Tab والأسهم\nللضغط: Enter أو المسافة\nاكتب الحروف لتختار "
     "خلايا الكلمة\nلحذف آخر حرف: Backspace\nلإلغاء التحديد أو الرجوع: Esc\nالمساعدات: 1 حرف، "
     "2 كلمة، 3 توزيع، 4 مساعدة",
     KeysPicture},
};

}  // namespace

HelpObjects BuildHelpScreen(SceneObject* parent) {
  HelpObjects out;
  SceneObject* root = look::AddStretched(parent, HelpScreen::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<HelpScreen>();
  screen->id = HelpScreen::kScreenId;
  out.screen = screen;

  for (const Page& p : kPages) {
    SceneObject* page = look::AddStretched(root, p.name);
    look::AddLabel(page, "title", {1000, 150}, {0, 650}, 84, look::kGold, p.title);
    SceneObject* picture = look::AddObject(page, "picture", {960, 360}, {0, 370});
    p.picture(picture);
    SceneObject* card = look::AddObject(page, "card", {960, 780}, {0, -235});
    look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48, false);
    engine::TextBox* text =
        look::AddLabel(card, "text", {880, 730}, {0, 0}, 42, look::kInk, p.text);
    text->wrapping = true;
    screen->screens.push_back(page);
  }

  const int pages = int(screen->screens.size());
  // Five pages give x values of 120, 60, 0, -60 and -120, and any other count is centred in the
  // same way.
  for (int i = 0; i < pages; ++i) {
    // Dots read right to left, the first page on the right.
    const float x = 60.0f * float(pages - 1) / 2 - 60.0f * float(i);
    SceneObject* dot = look::AddObject(root, "dot" + std::to_string(i), {30, 30}, {x, -685});
    // Dots are added in page order because ShowScreen matches them to pages by index; it also
    // replaces this white.
    screen->progressPoints.push_back(
        look::AddShape(dot, 0xffffff, engine::Image::Shape::RoundedRectangle, 15, false));
  }
  out.next = look::AddTextButton(root, "next", {480, 140}, {0, -820}, look::kAccent, "التالي");
  out.next->gameObject().AddComponent<SoundButton>();
  if (SceneObject* label = out.next->gameObject().FindChild("label"))
    screen->nextLabel = label->GetComponent<engine::TextBox>();
  // The listener holds a Ref and tests it at each click, so it does not rely on a raw pointer to
  // the screen.
  engine::Ref<HelpScreen> ref(screen);
  out.next->onClick.AddListener([ref] {
    if (HelpScreen* s = ref.get()) s->Next();
  });
  // This comes last because it needs the pages, dots and label in place; until it runs, no page
  // has been hidden and the dots have no state colour.
  screen->ShowScreen(0);
  return out;
}

}  // namespace screens
