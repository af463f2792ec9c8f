// The authored form of the levels screen, laid out for the 1080 x 1920 canvas below the game
// header, right to left: the sura list, the aya view (title, page row, aya grid) and the back
// button both views share.
#include <string>

#include "engine/widgets_layout.h"
#include "engine/widgets_scroll.h"
#include "screens/LevelsScreenItems.h"
#include "screens/LevelsScreenObj.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

using ScreenObjFrameWork::RecyclingListView;
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

constexpr float kRowHeight = 150;

// Anchors an object to a point of its parent's edge (x: 0 left .. 1 right) with its pivot there.
void AnchorX(SceneObject* o, float x, Vec2 offset) {
  // Equal anchors fix the object to one point, and the matching pivot makes the offset count from
  // its own edge: x = 1 with -40 puts the right edge 40 units inside the parent's. The position
  // given to AddObject is overwritten.
  o->rect.anchorMin = o->rect.anchorMax = {x, 0.5f};
  o->rect.pivot = {x, 0.5f};
  o->rect.anchoredPosition = offset;
}

// One sura row: number badge and name on the right, a progress bar under the name, the finished
// and total counts on the left.
SceneObject* BuildSuraRow(SceneObject* parent) {
  SceneObject* row = look::AddObject(parent, "PackItem", {1000, kRowHeight}, {0, 0});
  look::AddShape(row, look::kCard, engine::Image::Shape::RoundedRectangle, 30);
  auto* button = row->AddComponent<engine::Button>();
  button->pressScale = 1.0f;
  auto* item = row->AddComponent<PackItem>();
  // The click goes through a Ref that is tested each time, as with the page and aya buttons below.
  engine::Ref<PackItem> ref(item);
  button->onClick.AddListener([ref] {
    if (PackItem* p = ref.get()) p->OnEventClicked();
  });

  // Measured from the right edge, this strip takes 10 to 22, the badge 40 to 140, and the name and
  // bar start at 170.
  SceneObject* current = look::AddObject(row, "headerCurrent", {12, 100}, {});
  AnchorX(current, 1, {-10, 0});
  look::AddShape(current, look::kGold, engine::Image::Shape::RoundedRectangle, 6, false);
  item->headerCurrent = current;

  SceneObject* badge = look::AddObject(row, "badge", {100, 100}, {});
  AnchorX(badge, 1, {-40, 0});
  look::AddShape(badge, look::kBackground, engine::Image::Shape::HexagonPointy, 0, false);
  item->chapterTitle = look::AddLabel(badge, "chapterTitle", {96, 70}, {0, 0}, 34, 0xffffff);

  item->packNameText = look::AddLabel(row, "packNameText", {560, 80}, {}, 48, look::kInk);
  AnchorX(&item->packNameText->gameObject(), 1, {-170, 18});
  // Right alignment makes a short name begin at the right edge of its box, in line with the
  // progress bar, instead of floating within the 560 units.
  item->packNameText->alignment = engine::TextAlign::Right;

  SceneObject* bar = look::AddObject(row, "progress", {560, 14}, {});
  AnchorX(bar, 1, {-170, -42});
  look::AddShape(bar, look::kPale, engine::Image::Shape::RoundedRectangle, 7, false);
  // PackItem::Setup changes only the horizontal anchors of this object, so it must be stretched
  // over the bar: its width then follows the anchors and its height stays that of the bar.
  SceneObject* fill = look::AddStretched(bar, "fill");
  look::AddShape(fill, look::kAccent, engine::Image::Shape::RoundedRectangle, 7, false);
  item->progressFill = fill;

  // Finished out of total, read as "3 / 7" from the left edge.
  SceneObject* counts = look::AddObject(row, "counts", {220, 90}, {});
  AnchorX(counts, 0, {40, 0});
  // The three labels fill the 220 units exactly: -110 to -20, -20 to 20 and 20 to 110. Aligning
  // the finished count right and the total left keeps both close to the slash, however many digits
  // they have.
  item->startLevelText = look::AddLabel(counts, "startLevelText", {90, 70}, {-65, 0}, 44,
                                        look::kAccentInk, {}, engine::TextAlign::Right);
  look::AddLabel(counts, "slash", {40, 70}, {0, 0}, 40, look::kCaption)->text = "/";
  item->endLevelText = look::AddLabel(counts, "endLevelText", {90, 70}, {65, 0}, 44, look::kInk, {},
                                      engine::TextAlign::Left);

  // This mark and the lock share one spot, 270 units from the left and just past the counts, which
  // end at 260. PackItem::Setup hides both whenever it is given a sura.
  SceneObject* done = look::AddObject(row, "headerCompleted", {56, 56}, {});
  AnchorX(done, 0, {270, 0});
  look::AddShape(done, look::kAccent, engine::Image::Shape::Circle, 0, false);
  item->headerCompleted = done;
  SceneObject* lock = look::AddObject(row, "lockedObj", {48, 56}, {});
  AnchorX(lock, 0, {270, 0});
  look::AddShape(lock, look::kMuted, engine::Image::Shape::RoundedRectangle, 10, false);
  item->lockedObj = lock;
  return row;
}

SceneObject* BuildPager(SceneObject* parent) {
  SceneObject* o = look::AddObject(parent, "LevelPager", {160, 88}, {0, 0});
  engine::Image* image = look::AddShape(o, look::kPale, engine::Image::Shape::RoundedRectangle, 44);
  auto* button = o->AddComponent<engine::Button>();
  button->pressScale = 0.95f;
  auto* pager = o->AddComponent<LevelPager>();
  // LevelPager::SetSelected recolours this face and the text, so the colours given here last only
  // until SetUp runs.
  pager->background = image;
  pager->text = look::AddLabel(o, "text", {150, 80}, {0, 0}, 26, look::kInk);
  // The label is a range such as "20 - 1", and a fixed left-to-right direction keeps its two
  // numbers in the order in which SetUp wrote them.
  pager->text->direction = engine::TextDirection::Ltr;
  engine::Ref<LevelPager> ref(pager);
  button->onClick.AddListener([ref] {
    if (LevelPager* p = ref.get()) p->OnEventClicked();
  });
  return o;
}

SceneObject* BuildAyaButton(SceneObject* parent) {
  SceneObject* o = look::AddObject(parent, "LevelItem", {150, 110}, {0, 0});
  engine::Image* face = look::AddShape(o, 0xffffff, engine::Image::Shape::RoundedRectangle, 26);
  auto* button = o->AddComponent<engine::Button>();
  button->pressScale = 0.93f;
  auto* item = o->AddComponent<LevelItem>();
  item->background = face;
  item->tx = look::AddLabel(o, "tx", {140, 90}, {0, 0}, 44, look::kInk);
  // Read: a green face, and a cream dot in its upper corner.
  SceneObject* mark = look::AddObject(o, "readMark", {22, 22}, {-52, 32});
  look::AddShape(mark, look::kCard, engine::Image::Shape::Circle, 0, false);
  // The mark starts hidden and SetRead shows it. The lock sits in the opposite upper corner and is
  // switched by SetUp, so an aya can show both without overlap.
  mark->SetActive(false);
  item->readMark = mark;
  SceneObject* lock = look::AddObject(o, "locked", {36, 40}, {50, 28});
  look::AddShape(lock, look::kMuted, engine::Image::Shape::RoundedRectangle, 8, false);
  lock->SetActive(false);
  item->locked = lock;
  engine::Ref<LevelItem> ref(item);
  button->onClick.AddListener([ref] {
    if (LevelItem* i = ref.get()) i->OnEventClicked();
  });
  return o;
}

}  // namespace

LevelsScreenObj* BuildLevelsScreen(SceneObject* parent, ScreensHost* host) {
  SceneObject* root = look::AddStretched(parent, LevelsScreenObj::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0);
  auto* screen = root->AddComponent<LevelsScreenObj>();
  screen->id = LevelsScreenObj::kScreenId;
  screen->host = host;
  // The screen receives the two builders as functions, not finished objects, so each call makes a
  // new button with its own listener.
  screen->levelPagerTemplate = BuildPager;
  screen->levelItemTemplate = BuildAyaButton;
  engine::Ref<LevelsScreenObj> ref(screen);

  // ---- the sura list ----
  SceneObject* suraView = look::AddStretched(root, "suraView");
  screen->suraView = suraView;
  engine::ScrollView* scroll = look::AddScrollArea(suraView, "suraList", {1000, 1420}, {0, -40});
  SceneObject* viewport = &scroll->gameObject();
  // The list and its panel sit on the same object as the scroll view. The panel and the screen are
  // linked both ways below, so neither has to search for the other.
  auto* list = viewport->AddComponent<RecyclingListView>();
  list->scrollRect = scroll;
  list->RowPadding = 16;
  list->ChildObj = BuildSuraRow;
  auto* panel = viewport->AddComponent<SuraListPanel>();
  panel->theList = list;
  panel->levelsScreenObj = screen;
  screen->suraListPanel = panel;

  // ---- the ayat of the chosen sura ----
  SceneObject* ayatView = look::AddStretched(root, "ayatView");
  screen->ayatView = ayatView;
  // The card spans 670 down to -770. The title (655 to 545), page row (530 to 430) and grid (400
  // to -740) are siblings laid over it, not its children, so moving the card does not move them.
  SceneObject* card = look::AddObject(ayatView, "card", {1020, 1440}, {0, -50});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 48, false);
  screen->ayatCard = card;
  screen->suraTitle = look::AddLabel(ayatView, "suraTitle", {960, 110}, {0, 600}, 64, look::kInk);

  SceneObject* pager = look::AddObject(ayatView, "pagerView", {1000, 100}, {0, 480});
  auto* row = pager->AddComponent<engine::HorizontalLayout>();
  // Six page buttons of 160 with gaps of 6 take 990 of the 1000 units; a seventh would not fit at
  // full width.
  row->spacing = 6;
  row->childAlignment = engine::LayoutGroup::Alignment::MiddleCenter;
  row->reverseArrangement = true;  // the first page on the right
  screen->pagerView = pager;

  screen->ayatListContainer =
      look::AddObject(ayatView, "ayatListContainer", {990, 1140}, {0, -170});
  // Both views cover the same area, so the aya view starts hidden and the screen opens on the sura
  // list.
  ayatView->SetActive(false);

  // As a child of root, the button stays visible when either view is switched off. Its top edge at
  // -790 leaves 20 units below the card.
  engine::Button* back =
      look::AddTextButton(root, "backButton", {380, 120}, {0, -850}, look::kGold, "رجوع");
  // The label is found by name, and its text is recoloured in dark ink to stand out on the gold
  // button.
  if (auto* label = back->gameObject().FindChild("label"))
    label->GetComponent<engine::TextBox>()->color = Color::Hex(look::kInk);
  back->onClick.AddListener([ref] {
    if (LevelsScreenObj* s = ref.get()) s->backButClick();
  });
  return screen;
}

}  // namespace screens
