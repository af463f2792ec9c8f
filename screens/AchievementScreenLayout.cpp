// The authored form of the achievements screen on the 1080 x 1920 canvas: under the header the
// gold balance, the two gauges in the swipe band, the number fields, the seven day marks
// (Monday on the right), the goals list and the back button; and the announcement banner.
#include <string>

#include "engine/widgets_scroll.h"
#include "screens/AchievementScreenObj.h"
#include "screens/GoldBalance.h"
#include "screens/SoundManager.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// Backs the gold balance, the number fields and the reward in a row, so a change here recolours
// all of them.
constexpr unsigned kPill = 0x153c35;
constexpr unsigned kRing = 0x2e6a5e;
constexpr unsigned kAyatFill = 0xf2c14e;
constexpr unsigned kSuraFill = 0x7fc8a9;
constexpr unsigned kClaim = look::kGold;
constexpr unsigned kTrack = 0xe0d6bf;
constexpr unsigned kRowHint = look::kCaption;

// The gauges sit inside the swipe band on any window height.
constexpr float kGaugeY = 470;
// The rings, the turning circle and the bubble's distance from the centre all derive from this
// side, so a gauge can be resized here; its label sizes are fixed separately.
constexpr float kGaugeSide = 440;
// Gives both the side points and the starting place of the second gauge, so that gauge begins
// exactly on rightPoint.
constexpr float kSideX = 372;
// The width is also that of the goals list, and the height decides where the details open under a
// row.
constexpr Vec2 kRowSize{960, 150};

AchievementCircularInfo* BuildGauge(SceneObject* parent, const std::string& name, unsigned fill,
                                    const std::string& caption) {
  SceneObject* root = look::AddObject(parent, name, {kGaugeSide, kGaugeSide}, {0, kGaugeY});
  auto* gauge = root->AddComponent<AchievementCircularInfo>();
  SceneObject* back = look::AddObject(root, "ring", {kGaugeSide, kGaugeSide}, {0, 0});
  auto* ring = back->AddComponent<RadialFill>();
  ring->color = Color::Hex(kRing);
  // The back ring is always full and shows the part not yet reached. The second ring, of the same
  // size, is the one handed to the gauge to be filled.
  ring->fillAmount = 1;
  // Neither ring takes touches, so a swipe that begins on a gauge passes through to the
  // background.
  ring->raycastTarget = false;
  SceneObject* fillObj = look::AddObject(root, "circleFillImage", {kGaugeSide, kGaugeSide}, {0, 0});
  auto* fillRing = fillObj->AddComponent<RadialFill>();
  fillRing->color = Color::Hex(fill);
  fillRing->raycastTarget = false;
  gauge->circleFillImage = fillRing;

  gauge->value = look::AddLabel(root, "value", {340, 130}, {0, 30}, 110, look::kCard);
  // Numbers are set left to right explicitly, as the captions around them are Arabic.
  gauge->value->direction = engine::TextDirection::Ltr;
  look::AddLabel(root, "caption", {280, 56}, {0, -62}, 30, look::kCard, caption);

  // The rotating element carries the percentage at the end of the fill, kept upright.
  SceneObject* circle = look::AddObject(root, "circle", {kGaugeSide, kGaugeSide}, {0, 0});
  // It has the ring's centre and size, so turning it carries the bubble round along the ring.
  gauge->circle = circle;
  // Halfway between the outer radius, 220, and 0.84 of it, 184.8: the result is 202.4. The bubble
  // thus starts at the top of the circle, centred on that band.
  const float ringMiddle = kGaugeSide / 2 * (1 - 0.16f / 2);
  SceneObject* bubble = look::AddObject(circle, "bubble", {104, 104}, {0, ringMiddle});
  look::AddShape(bubble, look::kCard, engine::Image::Shape::Circle, 0, false);
  gauge->pecentValue = look::AddLabel(bubble, "pecentValue", {104, 104}, {0, 0}, 34, look::kInk);
  gauge->pecentValue->direction = engine::TextDirection::Ltr;
  return gauge;
}

AchievementInfo* BuildField(SceneObject* parent, const std::string& name, float x,
                            const std::string& label) {
  SceneObject* root = look::AddObject(parent, name, {250, 170}, {x, 0});
  look::AddShape(root, kPill, engine::Image::Shape::RoundedRectangle, 30, false);
  auto* field = root->AddComponent<AchievementInfo>();
  field->value = look::AddLabel(root, "value", {230, 90}, {0, 25}, 62, look::kGold);
  field->value->direction = engine::TextDirection::Ltr;
  look::AddLabel(root, "label", {236, 60}, {0, -48}, 30, look::kCard, label);
  return field;
}

// One row of the goals list, the item component bound to its parts.
SceneObject* BuildRow(SceneObject* parent) {
  SceneObject* row = parent->AddChild("achievementItem");
  row->rect.sizeDelta = kRowSize;
  auto* item = row->AddComponent<AchievementItem>();
  // Both listeners below capture this Ref in place of the bare pointer and test it at each tap,
  // because a row may be gone by then.
  engine::Ref<AchievementItem> ref(item);

  // The body keeps the row's height and shrinks during a claim; the details open under it.
  SceneObject* body = row->AddChild("body");
  // Stretched to the row's width and hung from its top edge, so the body stays where it is when
  // the row grows downwards. Its height is 150 - 14 = 136, and the offset of 7 splits the
  // remainder evenly above and below.
  body->rect.anchorMin = {0, 1};
  body->rect.anchorMax = {1, 1};
  body->rect.pivot = {0.5f, 1};
  body->rect.sizeDelta = {0, kRowSize.y - 14};
  body->rect.anchoredPosition = {0, -7};
  look::AddShape(body, look::kCard, engine::Image::Shape::RoundedRectangle, 30);
  auto* tap = body->AddComponent<engine::Button>();
  // A scale of 1 means no shrinking under the finger, so the press does not interfere with the
  // claim, which resizes the same body.
  tap->pressScale = 1;
  tap->onClick.AddListener([ref] {
    if (AchievementItem* i = ref.get()) i->OnClickRow();
  });
  item->body = body;

  item->goalText = look::AddLabel(body, "goalText", {520, 60}, {195, 30}, 36, look::kInk, {},
                                  engine::TextAlign::Right);
  // A long goal ("استعمل مساعدة الحرف مرة") would run into the reward beside it.
  auto* fit = item->goalText->gameObject().AddComponent<look::ShrinkToFit>();
  // The same size the label was built with; a goal that fits keeps it, and a long one may go down
  // to 26.
  fit->largest = 36;
  fit->smallest = 26;
  SceneObject* track = look::AddObject(body, "progressTrack", {520, 24}, {195, -32});
  look::AddShape(track, kTrack, engine::Image::Shape::RoundedRectangle, 12, false);
  SceneObject* fill = look::AddStretched(track, "progressFill");
  look::AddShape(fill, look::kAccent, engine::Image::Shape::RoundedRectangle, 12, false);
  item->progressFill = fill;
  item->progressText = look::AddLabel(body, "progressText", {200, 50}, {-170, -32}, 34, kRowHint);
  item->progressText->direction = engine::TextDirection::Ltr;

  // The reward spans -245 to -85 and the goal text begins at -65, which leaves 20 units between
  // them. Widening either one uses up that gap.
  SceneObject* reward = look::AddObject(body, "reward", {160, 60}, {-165, 30});
  look::AddShape(reward, kPill, engine::Image::Shape::RoundedRectangle, 30, false);
  AddCoinIcon(reward, "coin", 40, {52, 0});
  item->rewardText = look::AddLabel(reward, "rewardText", {100, 56}, {-20, 0}, 36, look::kGold);
  item->rewardText->direction = engine::TextDirection::Ltr;
  item->rewardObj = reward;

  engine::Button* claim =
      look::AddTextButton(body, "claimButton", {180, 96}, {-375, 0}, kClaim, "استلم", 40);
  claim->onClick.AddListener([ref] {
    if (AchievementItem* i = ref.get()) i->OnClickReward();
  });
  claim->gameObject().AddComponent<SoundButton>();
  item->claimButton = claim;

  // The mark has the same place and size as the claim button, so the two must not be shown
  // together. It starts hidden, and the item holds both to switch between them.
  SceneObject* done = look::AddObject(body, "doneMark", {180, 96}, {-375, 0});
  look::AddShape(done, look::kGold, engine::Image::Shape::RoundedRectangle, 48, false);
  look::AddLabel(done, "text", {170, 80}, {0, 0}, 40, look::kInk, "تمّ");
  done->SetActive(false);
  item->doneMark = done;

  SceneObject* details = row->AddChild("details");
  // Also hung from the row's top, but moved down by the full row height, so the details begin
  // where a closed row ends. They lie outside the row's built size, and the row has to grow by
  // kExtraHeight to make room for them. The width is 60 less than the row's, 30 on each side.
  details->rect.anchorMin = {0, 1};
  details->rect.anchorMax = {1, 1};
  details->rect.pivot = {0.5f, 1};
  details->rect.sizeDelta = {-60, AchievementItem::kExtraHeight};
  details->rect.anchoredPosition = {0, -kRowSize.y};
  auto* detailsText = details->AddComponent<engine::TextBox>();
  detailsText->fontSize = 34;
  detailsText->color = Color::Hex(look::kCard);
  detailsText->alignment = engine::TextAlign::Right;
  detailsText->wrapping = false;
  item->detailsText = detailsText;
  // Closed at first; the text box is already bound, so it can be filled while hidden.
  details->SetActive(false);
  return row;
}

}  // namespace

AchievementScreenObj* BuildAchievementScreen(SceneObject* parent, AchievementsHost* host) {
  SceneObject* root = look::AddStretched(parent, AchievementScreenObj::kScreenId);
  // The background takes the touches, so a swipe anywhere in the band reaches the handler.
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, true);
  auto* screen = root->AddComponent<AchievementScreenObj>();
  screen->id = AchievementScreenObj::kScreenId;
  // Kept as a plain pointer and read again when the back button is tapped, so the host has to
  // outlive the screen.
  screen->host = host;
  engine::Ref<AchievementScreenObj> ref(screen);
  auto* swipe = root->AddComponent<AchievementSwipe>();
  swipe->screen = screen;

  screen->goldBalance = BuildGoldPill(root, "goldCounter", {300, 100}, {340, 775}, kPill, 50);

  // The three points have no shape and draw nothing; they only mark places for the gauges, all at
  // the same height.
  screen->centerPoint = look::AddObject(root, "centerPoint", {10, 10}, {0, kGaugeY});
  screen->leftPoint = look::AddObject(root, "leftPoint", {10, 10}, {-kSideX, kGaugeY});
  screen->rightPoint = look::AddObject(root, "rightPoint", {10, 10}, {kSideX, kGaugeY});
  screen->InfoCompletedSuraCount =
      BuildGauge(root, "InfoCompletedSuraCount", kSuraFill, "سورة مكتملة");
  // BuildGauge puts each gauge in the centre, so this one is moved to the right point and scaled
  // to the side size. The other stays in the centre at full size.
  screen->InfoCompletedSuraCount->rect().anchoredPosition.x = kSideX;
  screen->InfoCompletedSuraCount->rect().localScale = {AchievementScreenObj::kSideScale,
                                                       AchievementScreenObj::kSideScale};
  screen->InfoDoneAyatCount = BuildGauge(root, "InfoDoneAyatCount", kAyatFill, "آية مقروءة");
  // Must name the gauge that stands in the centre, so it changes together with the placement
  // above.
  screen->visibleCircle = screen->InfoDoneAyatCount;

  // The fields are 250 wide and stand 260 apart, which leaves gaps of 10. The outer edges reach
  // 390 + 125 = 515, just inside the strip's half width of 520.
  SceneObject* fields = look::AddObject(root, "fields", {1040, 170}, {0, 95});
  screen->InfoDoneAyatCountWithRepeat =
      BuildField(fields, "InfoDoneAyatCountWithRepeat", 390, "قراءات مكررة");
  screen->InfoTotalUsingHours = BuildField(fields, "InfoTotalUsingHours", 130, "ساعات القراءة");
  screen->InfoTotalVisitDays = BuildField(fields, "InfoTotalVisitDays", -130, "أيام الزيارة");
  screen->InfoDaysVisitInSequince =
      BuildField(fields, "InfoDaysVisitInSequince", -390, "أيام متتالية");

  // Monday comes first, the same order in which Visits numbers the days of weeklyVisits.
  static constexpr const char* kDays[7] = {"الإثنين", "الثلاثاء", "الأربعاء", "الخميس",
                                           "الجمعة",  "السبت",    "الأحد"};
  SceneObject* week = look::AddObject(root, "week", {1040, 150}, {0, -85});
  for (int i = 0; i < 7; ++i) {
    // Day 0 stands at 435, day 3 at 0 and day 6 at -435, so the week reads from right to left. The
    // step of 145 leaves 5 units between the name labels, which are 140 wide.
    const float x = 435 - 145.0f * float(i);
    SceneObject* mark = look::AddObject(week, "day" + std::to_string(i), {84, 84}, {x, 25});
    // Added in day order, so the index in daychecks is the day's number.
    screen->daychecks.push_back(
        look::AddShape(mark, 0x2e6a5e, engine::Image::Shape::Circle, 0, false));
    look::AddLabel(week, "dayName" + std::to_string(i), {140, 50}, {x, -45}, 28, look::kCard,
                   kDays[i]);
  }

  // ---- the goals ----
  engine::ScrollView* scroll = look::AddScrollArea(root, "goals", {kRowSize.x, 620}, {0, -495});
  SceneObject* content = scroll->content.get();
  screen->listView = scroll;
  // Rows belong under the scrolled content, not under the scroll view itself, or they would not
  // move with the list.
  screen->listContainer = content;
  // No row is built here; the template is kept for when the goals are known.
  screen->itemTemplate = [](SceneObject* p) { return BuildRow(p); };

  // The button's top edge is at -875 + 55 = -820 and the list ends at -495 - 310 = -805, so 15
  // units separate them. Making the list taller means moving the button.
  engine::Button* back =
      look::AddTextButton(root, "backButton", {380, 110}, {0, -875}, look::kGold, "رجوع");
  if (auto* label = back->gameObject().FindChild("label"))
    label->GetComponent<engine::TextBox>()->color = Color::Hex(look::kInk);
  back->gameObject().AddComponent<SoundButton>();
  back->onClick.AddListener([ref] {
    // The screen may be gone or may have been built without a host; in either case the tap does
    // nothing.
    AchievementScreenObj* s = ref.get();
    if (s && s->host) s->host->ShowScreen(AchievementScreenObj::kMenuScreen);
  });
  return screen;
}

AchievementPopUp* BuildAchievementPopUp(SceneObject* parent) {
  SceneObject* root = look::AddStretched(parent, "AchievementPopUp");
  auto* popup = root->AddComponent<AchievementPopUp>();
  // Over the header lines, clear of the popups' cards.
  SceneObject* banner = look::AddObject(root, "banner", {980, 150}, {0, 860});
  // Neither this shape nor the one inside it takes touches, so the banner's panels do not block
  // what lies under them.
  look::AddShape(banner, look::kGold, engine::Image::Shape::RoundedRectangle, 40, false);
  // It is 12 units smaller each way than the banner, which leaves a gold rim 6 wide. The corner
  // radius drops from 40 to 36 to follow the outer curve.
  SceneObject* inside = look::AddObject(banner, "inside", {968, 138}, {0, 0});
  look::AddShape(inside, 0x153c35, engine::Image::Shape::RoundedRectangle, 36, false);
  AddCoinIcon(inside, "coin", 80, {420, 0});
  popup->text = look::AddLabel(inside, "text", {800, 120}, {-40, 0}, 40, look::kCard);
  popup->text->wrapping = true;
  // The animation gets the banner alone; the root stays stretched over the parent and only
  // switches the whole announcement on and off.
  popup->animContainer = banner;
  root->SetActive(false);
  return popup;
}

}  // namespace screens
