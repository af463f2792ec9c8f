/*
 * Fills and animates a statistics screen from a snapshot supplied by its host, and passes goal
 * claims back to that host. Showing the screen pushes the numbers into two circular gauges and the
 * plain fields, then refreshes the goals list. `visibleCircle` records which gauge is in the
 * centre; swipes change it through `SwitchCircles`, which also starts the move. A row's claim goes
 * through the screen to the host, and the datum that comes back is both animated in the row and
 * stored in the list handler. Gauge counts, gauge moves and claims run as routines over several
 * frames, so their handles or flags keep a second run from overlapping the first.
 */
#include "screens/AchievementScreenObj.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "content/localization_helper.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "ui/look.h"
#include "ui/timer.h"
#include "ui/ui_animation.h"

namespace look = ScreenObjFrameWork::look;

using ScreenObjFrameWork::ExpandableListHandler;
using ScreenObjFrameWork::ExpandableListItem;
using ScreenObjFrameWork::Timer;
using ScreenObjFrameWork::UIAnimation;

namespace screens {

namespace {

constexpr float kPi = 3.14159265358979f;

// Moves `from` toward `to` by at most `step`.
float Toward(float from, float to, float step) {
  // Landing exactly on `to` when it is within reach prevents overshoot and jitter around the
  // target.
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

// Moves along the straight line to `to`, so both axes arrive together. The zero-length test keeps
// the division below from dividing by zero whatever the step is.
engine::Vec2 Toward(engine::Vec2 from, engine::Vec2 to, float step) {
  const engine::Vec2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length <= step || length <= 0) return to;
  return from + d * (step / length);
}

}  // namespace

// ------------------------------------------------------------------------------- figures

int32_t GaugeWholePercent(int32_t val, int32_t total) {
  if (total <= 0) return 0;
  const double p = double(std::clamp(val, 0, total)) * 100.0 / double(total);
  // With 1 of 6236 the share is about 0.016, rounded up to 1; with 6235 of 6236 it is about 99.98,
  // rounded down to 99. Exactly 5 stays 5 on either path.
  return int32_t(p > 5 ? std::floor(p) : std::ceil(p));
}

float GaugeAngle(int32_t val, int32_t total) {
  if (total <= 0) return 0;
  // 57 of 114 gives -180. The product is taken in double, so a large count cannot overflow an
  // integer.
  return float(double(std::clamp(val, 0, total)) * -360.0 / double(total));
}

std::string HoursText(int32_t seconds) {
  // Hundredths of an hour are seconds / 36; the remainder decides the rounding.
  const int64_t s = std::max<int64_t>(0, seconds);
  int64_t hundredths = s / 36;
  const int64_t rest = s % 36;
  // An exact half goes to the even neighbour: 18 s is 0 rest 18 and stays 0, while 54 s is 1 rest
  // 18 and becomes 2, giving "0.02".
  if (rest * 2 > 36 || (rest * 2 == 36 && hundredths % 2 == 1)) ++hundredths;
  const int64_t whole = hundredths / 100, fraction = hundredths % 100;
  std::string out = std::to_string(whole);
  if (fraction == 0) return out;
  // A fraction of 50 is written as ".5"; one below 10 needs the leading zero added in the next
  // line, or 5 hundredths would read as ".5" too.
  if (fraction % 10 == 0) return out + "." + std::to_string(fraction / 10);
  return out + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

// ---------------------------------------------------------------------------- RadialFill

void RadialFill::Draw(engine::DrawContext& ctx) {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  engine::Color col = DrawColor(ctx.alpha);
  if (!ctx.renderer || amount <= 0 || col.a <= 0) return;
  const engine::SceneObject& o = gameObject();
  const engine::Vec2 centre = o.LocalMin() + o.Size() * 0.5f;
  const float outer = std::min(o.Size().x, o.Size().y) * 0.5f;
  // The lower clamp keeps a sliver of ring visible even for a thickness of 0; at 1 the inner
  // radius is 0 and the ring becomes a full disc.
  const float inner = outer * (1 - std::clamp(thickness, 0.01f, 1.0f));
  // The slice count shrinks with the filled part, so slices keep about the same width: 96 segments
  // at a quarter fill give 24. At least one slice remains for tiny amounts.
  const int n = std::max(1, int(std::ceil(float(std::max(8, segments)) * amount)));
  std::vector<engine::Vertex> v;
  std::vector<int> idx;
  // n slices need n + 1 spokes, hence `<=`. Each spoke adds an outer vertex at index 2i and an
  // inner one at 2i + 1.
  for (int i = 0; i <= n; ++i) {
    // From the top, clockwise.
    const float a = kPi / 2 - 2 * kPi * amount * float(i) / float(n);
    const engine::Vec2 dir{std::cos(a), std::sin(a)};
    v.push_back({ctx.toCanvas.Apply(centre + dir * outer), col, {0, 0}});
    v.push_back({ctx.toCanvas.Apply(centre + dir * inner), col, {0, 0}});
    if (i > 0) {
      // k is this spoke's outer vertex and k - 2 the previous one's; the two triangles split the
      // quad between the spokes.
      const int k = 2 * i;
      idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
  }
  ctx.renderer->DrawTriangles(nullptr, v, idx);
}

// -------------------------------------------------------------------- gauges and fields

void AchievementCircularInfo::SetUp(int32_t val, int32_t total) {
  // A count still running would go on writing its old targets into the same displays.
  if (routine_) StopRoutine(routine_);
  routine_ = 0;
  if (engine::TextBox* t = value.get()) t->text = "0";
  if (engine::TextBox* t = pecentValue.get()) t->text = "0%";
  if (RadialFill* f = circleFillImage.get()) f->fillAmount = 0;
  if (engine::SceneObject* c = circle.get()) c->rect.rotationZ = 0;
  // The unrounded share drives the ring, while the label uses the rounded `percent_`; at 1 of 6236
  // the label says 1% but the ring stays almost empty.
  const float p = total > 0 ? float(double(std::clamp(val, 0, total)) * 100.0 / double(total)) : 0;
  percent_ = GaugeWholePercent(val, total);
  angle_ = GaugeAngle(val, total);
  // On an inactive gauge the displays stay at zero, although the targets are already stored;
  // counting needs another `SetUp` once it is active.
  if (!IsActiveAndEnabled()) return;
  // The number is not capped at total, so a count beyond it is shown in full while ring and
  // percentage stop at 100.
  routine_ = StartRoutine(Animate(std::max(0, val), p, 0));
}

// Drives number, percentage, ring and marker from one clock, k running from 0 to 1. The parameters
// are held by value, so they remain valid across the frames.
engine::Routine AchievementCircularInfo::Animate(int32_t val, float p, float startRotation) {
  float t = 0;
  // Cancels the summed rotation of all ancestors. It must run after `circle` has been turned, or
  // the label would lag a frame behind.
  auto keepUpright = [this] {
    engine::TextBox* label = pecentValue.get();
    if (!label) return;
    float turned = 0;
    for (engine::SceneObject* o = label->gameObject().parent(); o; o = o->parent())
      turned += o->rect.rotationZ;
    label->rect().rotationZ = -turned;
  };
  while (t < kAnimSeconds) {
    co_await engine::NextFrame{};
    const float dt = scene().time().deltaTime;
    t = std::min(kAnimSeconds, t + dt);
    const float k = t / kAnimSeconds;
    if (engine::SceneObject* c = circle.get()) c->rect.rotationZ = startRotation + angle_ * k;
    keepUpright();
    if (RadialFill* f = circleFillImage.get())
      f->fillAmount = Toward(f->fillAmount, p / 100, p / 100 * dt);
    // Rounding up makes a non-zero count leave 0 on the first step: 10 at k = 0.05 is 0.5 and
    // shows 1.
    if (engine::TextBox* v = value.get())
      v->text = std::to_string(int64_t(std::ceil(double(val) * k)));
    if (engine::TextBox* pc = pecentValue.get())
      pc->text = std::to_string(int64_t(std::ceil(double(percent_) * k))) + "%";
  }
  // Writes the exact end values, since the ring's fill is a sum of per-frame steps and may stop
  // slightly short.
  if (engine::SceneObject* c = circle.get()) c->rect.rotationZ = startRotation + angle_;
  keepUpright();
  if (RadialFill* f = circleFillImage.get()) f->fillAmount = p / 100;
  if (engine::TextBox* v = value.get()) v->text = std::to_string(val);
  if (engine::TextBox* pc = pecentValue.get()) pc->text = std::to_string(percent_) + "%";
  // Clearing the handle makes `animating()` false and keeps the next `SetUp` from stopping a
  // finished routine.
  routine_ = 0;
}

void AchievementInfo::SetValue(const std::string& text) {
  if (engine::TextBox* t = value.get()) t->text = text;
}

// ------------------------------------------------------------------------------ list row

void AchievementItem::Setup(const player::AchievementData& d, bool isExpanded) {
  data = d;
  IsExpanded = isExpanded;
  const player::AchievementObject& step = d.achievementObject;
  if (engine::TextBox* t = rewardText.get()) t->text = "+" + std::to_string(d.goldReward);
  if (engine::TextBox* t = goalText.get()) look::SetRtl(*t, step.inforAchievement);
  if (engine::TextBox* t = progressText.get())
    t->text = std::to_string(step.GetCurrentAchievement()) + "/" +
              std::to_string(step.numRequestComplete);
  // The left anchor moves while the right edge stays: 3 of 4 sets it to 0.25, leaving three
  // quarters covered. A goal that requires 0 shows an empty bar.
  if (engine::SceneObject* fill = progressFill.get()) {
    const float done = step.numRequestComplete > 0
                           ? float(step.GetCurrentAchievement()) / float(step.numRequestComplete)
                           : 0.0f;
    // Fills from the right, where the goal's text begins.
    fill->rect.anchorMin.x = 1.0f - std::clamp(done, 0.0f, 1.0f);
  }
  if (engine::Button* b = claimButton.get()) {
    // A finished goal hides the button; an unfinished one keeps it visible but disabled until it
    // can be claimed.
    b->gameObject().SetActive(!d.finished());
    b->SetInteractable(d.claimable());
  }
  if (engine::SceneObject* r = rewardObj.get()) r->SetActive(!d.finished());
  if (engine::SceneObject* m = doneMark.get()) m->SetActive(d.finished());
  if (engine::TextBox* t = detailsText.get()) {
    // The number of steps comes from the host's group for this goal type. If the screen, host or
    // group is absent it stays 0 and the "of N" part is left out.
    size_t steps = 0;
    if (AchievementScreenObj* s = screen.get(); s && s->host && s->host->achievements())
      if (const player::AchievementGroup* g = s->host->achievements()->Group(d.achievementsType))
        steps = g->achievementObjects.size();
    std::string details = d.nameAchievement + "، المرحلة " + std::to_string(step.level);
    if (steps > 0) details += " من " + std::to_string(steps);
    look::SetRtl(*t, details);
    t->gameObject().SetActive(isExpanded);
  }
}

void AchievementItem::OnClickRow() {
  // Opening or closing is refused during a claim, because the claim animation is scaling the same
  // row.
  if (claiming_) return;
  if (IsExpanded) {
    Collapse();
    return;
  }
  Expand(kExtraHeight);
  if (engine::TextBox* t = detailsText.get()) t->gameObject().SetActive(IsExpanded);
}

void AchievementItem::OnClickReward() {
  if (claiming_ || !data.claimable()) return;
  AchievementScreenObj* s = screen.get();
  if (!s) return;
  // The claim is settled with the host before any animation starts, so the animation only presents
  // a result that already stands.
  std::optional<player::AchievementData> next = s->Claim(Index);
  if (!next) return;
  claiming_ = true;
  if (engine::Button* b = claimButton.get()) b->SetInteractable(false);
  StartRoutine(ClaimAnimation(*next));
}

// Shrinks the row to nothing, swaps its content while it is flat, then grows it back, about 0.63 s
// in all. `claiming_` stays set throughout, which blocks further taps.
engine::Routine AchievementItem::ClaimAnimation(player::AchievementData next) {
  engine::SceneObject* row = body ? body.get() : &gameObject();
  if (UIAnimation* a = UIAnimation::ScaleY(row, 0, kShrinkSeconds)) a->Play();
  co_await engine::WaitSeconds{kShrinkSeconds};
  Setup(next, IsExpanded);
  // `Setup` enables the button whenever the next step is claimable, so it has to be disabled again
  // until the row has grown back.
  if (engine::Button* b = claimButton.get()) b->SetInteractable(false);
  co_await engine::WaitSeconds{kRefillWaitSeconds};
  // Looked up afresh, since `body` may have gone during the waits.
  row = body ? body.get() : &gameObject();
  if (UIAnimation* a = UIAnimation::ScaleY(row, 1, kShrinkSeconds)) a->Play();
  co_await engine::WaitSeconds{kShrinkSeconds};
  // A next step the progress already reaches can be claimed at once.
  if (engine::Button* b = claimButton.get()) b->SetInteractable(data.claimable());
  claiming_ = false;
}

void AchievementItem::ResetLook() {
  engine::SceneObject* row = body ? body.get() : &gameObject();
  // Running animations go first; otherwise they could overwrite the scale restored below.
  UIAnimation::DestroyAllAnimations(row);
  row->rect.localScale = {1, 1};
  claiming_ = false;
}

void AchievementItem::Collapsed() {
  ResetLook();
  if (engine::TextBox* t = detailsText.get()) t->gameObject().SetActive(false);
}

// Leaves a neutral row behind: full scale, no claim pending and an empty bar, as an anchor of 1
// gives the fill no width.
void AchievementItem::Removed() {
  ResetLook();
  if (engine::SceneObject* fill = progressFill.get()) fill->rect.anchorMin.x = 1;
}

// ---------------------------------------------------------------------------------- swipe

engine::Vec2 AchievementSwipe::ToPixels(engine::Vec2 canvas) const {
  const engine::Vec2 size = scene().canvasSize();
  const engine::Vec2 pixels = scene().screenSize;
  // A canvas without size falls back to a factor of 1 instead of dividing by zero. On a 1080 x
  // 1920 canvas and a 540 x 960 screen, the centre (0, 0) becomes (270, 480).
  const float sx = size.x > 0 ? pixels.x / size.x : 1, sy = size.y > 0 ? pixels.y / size.y : 1;
  // From the canvas centre, y up, to pixels from the bottom-left corner.
  return {(canvas.x + size.x / 2) * sx, (canvas.y + size.y / 2) * sy};
}

bool AchievementSwipe::InBand(float yFromBottom, int height) {
  // For a height of 1920 the band runs from 1180 to 1820, both ends included.
  return yFromBottom >= float(2 * height / 3 - 100) && yFromBottom <= float(height - 100);
}

void AchievementSwipe::OnPointerDown(const engine::PointerEvent& e) {
  // Setting both points gives a touch without movement a distance of zero, so it cannot count as a
  // swipe.
  fingerDown_ = fingerUp_ = ToPixels(e.position);
}

void AchievementSwipe::OnDrag(const engine::PointerEvent& e) {
  if (detectSwipeOnlyAfterRelease) return;
  fingerUp_ = ToPixels(e.position);
  CheckSwipe();
}

void AchievementSwipe::OnPointerUp(const engine::PointerEvent& e) {
  fingerUp_ = ToPixels(e.position);
  CheckSwipe();
}

void AchievementSwipe::CheckSwipe() {
  AchievementScreenObj* s = screen.get();
  auto* screens = ScreenObjFrameWork::ScreenObjManager::Instance(scene());
  if (!s || !screens || screens->CurrentScreenId() != AchievementScreenObj::kScreenId) return;
  const float dx = fingerUp_.x - fingerDown_.x, dy = fingerUp_.y - fingerDown_.y;
  // The travel must exceed the threshold and be more horizontal than vertical; exactly 20 pixels,
  // or a perfect diagonal, does nothing.
  if (std::fabs(dx) <= SWIPE_THRESHOLD || std::fabs(dx) <= std::fabs(dy)) return;
  // Just the current end point is tested, so a swipe may begin outside the band.
  if (!InBand(fingerUp_.y, int(scene().screenSize.y))) return;
  if (dx > 0)
    s->OnSwipeRight();
  else
    s->OnSwipeLeft();
  // Measuring restarts here, so the rest of the same gesture must cover the threshold again to
  // count. Dragging back far enough within one touch switches the gauges back.
  fingerDown_ = fingerUp_;
}

// ------------------------------------------------------------------------ AchievementPopUp

void AchievementPopUp::OnShowing(const PopUpFrameWork::PopupData& inData) {
  std::string message;
  // Missing data, or a first datum that is not a string, shows an empty text rather than failing.
  if (!inData.empty())
    if (const auto* s = std::any_cast<std::string>(&inData.front())) message = *s;
  ShowText(message);
}

void AchievementPopUp::ShowText(const std::string& message) {
  if (engine::TextBox* t = text.get()) look::SetRtl(*t, message);
  engine::Ref<AchievementPopUp> self(this);
  // Each text schedules the step after it: hide when nothing waits, otherwise show the next and
  // schedule again. The weak handle is checked because the popup may be gone by then.
  Timer::Schedule(this, kShowSeconds, [self] {
    AchievementPopUp* p = self.get();
    if (!p) return;
    if (p->queue_.empty()) {
      p->Hide(false);
      return;
    }
    // Copied out first, because erasing the front element would invalidate a reference to it.
    const std::string next = p->queue_.front();
    p->queue_.erase(p->queue_.begin());
    p->ShowText(next);
  });
}

void AchievementPopUp::Announce(const std::string& message) {
  // Texts arriving while the popup is up wait in order; three announced together take about 9 s.
  if (isShowing) {
    queue_.push_back(message);
    return;
  }
  Show({message}, nullptr, nullptr);
}

// -------------------------------------------------------------------- AchievementScreenObj

void AchievementScreenObj::Awake() {
  ScreenObj::Awake();
  instance = this;
}

void AchievementScreenObj::Show(bool back, bool immediate) {
  // The contents are filled before the base class shows the screen.
  if (host) {
    host->ShowHeaderInfor({content::LocalizationHelper::Localize("Achievement")});
    SetValues(host->getAchievments());
    if (GoldBalance* g = goldBalance.get()) g->ShowGold(host->GoldBalance());
    SetUpList();
  }
  ScreenObj::Show(back, immediate);
}

void AchievementScreenObj::Hide(bool back, bool immediate) {
  if (host) host->ShowHeaderInfor({""});
  ScreenObj::Hide(back, immediate);
}

void AchievementScreenObj::SetValues(const player::AchievementInformations& info) {
  // Kept because `SwitchCircles` restarts a gauge from these figures after a swipe.
  achievementIn = info;
  if (AchievementCircularInfo* g = InfoDoneAyatCount.get())
    g->SetUp(info.doneAyatCount, info.quranTotalAyatCount);
  if (AchievementCircularInfo* g = InfoCompletedSuraCount.get())
    g->SetUp(info.completedSuraCount, kSuraCount);
  // The repeat total includes first readings, so they are subtracted: 150 with 100 distinct shows
  // 50. Inconsistent figures show 0, not a negative number.
  if (AchievementInfo* f = InfoDoneAyatCountWithRepeat.get())
    f->SetValue(std::to_string(std::max(0, info.doneAyatCountWithRepeat - info.doneAyatCount)));
  if (AchievementInfo* f = InfoTotalUsingHours.get())
    f->SetValue(HoursText(info.totalUsingSeconds));
  if (AchievementInfo* f = InfoTotalVisitDays.get())
    f->SetValue(std::to_string(info.totalVisitDays));
  if (AchievementInfo* f = InfoDaysVisitInSequince.get())
    f->SetValue(std::to_string(info.daysVisitInSequince));
  // Days beyond the end of the list, or all days without a host, get the off colour.
  const std::vector<int32_t> week = host ? host->weeklyVisits() : std::vector<int32_t>{};
  for (size_t i = 0; i < daychecks.size(); ++i)
    if (engine::Image* mark = daychecks[i].get())
      mark->color = i < week.size() && week[i] == 1 ? dayVisitSprite : dayOffSprite;
  // Naming the sura gauge as current makes the switch below end on the ayat gauge. It passes false
  // because both gauges were set up just above.
  visibleCircle = InfoCompletedSuraCount;
  SwitchCircles(false);
}

void AchievementScreenObj::SwitchCircles(bool anim) {
  AchievementCircularInfo* ayat = InfoDoneAyatCount.get();
  AchievementCircularInfo* sura = InfoCompletedSuraCount.get();
  if (!ayat || !sura) return;
  // An interrupted move leaves the gauges where they are, and the new one continues from there.
  // Two moves at once would pull them toward opposite targets.
  if (moveRoutine_) StopRoutine(moveRoutine_);
  moveRoutine_ = 0;
  // Any other value, including an empty reference, takes the second branch and centres the sura
  // gauge. The outgoing gauge leaves to the right when ayat comes in, and to the left when sura
  // does.
  if (visibleCircle.get() == sura) {
    visibleCircle = ayat;
    if (IsActiveAndEnabled())
      moveRoutine_ =
          StartRoutine(MoveCircles(&ayat->gameObject(), &sura->gameObject(), rightPoint));
    if (anim) ayat->SetUp(achievementIn.doneAyatCount, achievementIn.quranTotalAyatCount);
  } else {
    visibleCircle = sura;
    if (IsActiveAndEnabled())
      moveRoutine_ = StartRoutine(MoveCircles(&sura->gameObject(), &ayat->gameObject(), leftPoint));
    if (anim) sura->SetUp(achievementIn.completedSuraCount, kSuraCount);
  }
}

engine::Routine AchievementScreenObj::MoveCircles(engine::Ref<engine::SceneObject> centre,
                                                  engine::Ref<engine::SceneObject> side,
                                                  engine::Ref<engine::SceneObject> sidePoint) {
  struct Target {
    engine::Ref<engine::SceneObject> object;
    engine::Vec2 position;
    float scale;
  };
  const engine::SceneObject* c = centerPoint.get();
  const engine::SceneObject* s = sidePoint.get();
  // Targets are read once, before the first frame, so moving the anchor points later does not bend
  // a running move. A missing point counts as the origin.
  const Target targets[] = {
      {centre, c ? c->rect.anchoredPosition : engine::Vec2{0, 0}, 1},
      {side, s ? s->rect.anchoredPosition : engine::Vec2{0, 0}, kSideScale},
  };
  float t = 0;
  while (t < kMoveSeconds) {
    co_await engine::NextFrame{};
    t += scene().time().deltaTime;
    // Each frame steps by at most the time since the start (world units of 100 canvas units).
    for (const Target& target : targets)
      if (engine::SceneObject* o = target.object.get()) {
        // The step limit grows with elapsed time, so the move speeds up: at most 10 units in the
        // frame at t = 0.1, and 30 at t = 0.3.
        o->rect.anchoredPosition = Toward(o->rect.anchoredPosition, target.position, t * 100);
        // Scale is read from x and written to both axes, keeping the gauge round.
        const float scale = Toward(o->rect.localScale.x, target.scale, t);
        o->rect.localScale = {scale, scale};
      }
  }
  // Whatever the frame rate, the move ends on its targets.
  for (const Target& target : targets)
    if (engine::SceneObject* o = target.object.get()) {
      o->rect.anchoredPosition = target.position;
      o->rect.localScale = {target.scale, target.scale};
    }
  moveRoutine_ = 0;
}

void AchievementScreenObj::OnSwipeRight() {
  if (!ayatInCentre()) SwitchCircles(true);
}

void AchievementScreenObj::OnSwipeLeft() {
  if (visibleCircle.get() != InfoCompletedSuraCount.get()) SwitchCircles(true);
}

int32_t AchievementScreenObj::numberAchievementComplete() const {
  player::Achievements* a = host ? host->achievements() : nullptr;
  return a ? a->numberAchievementComplete() : 0;
}

std::optional<player::AchievementData> AchievementScreenObj::Claim(int index) {
  player::Achievements* a = host ? host->achievements() : nullptr;
  // Index and claimable state are checked again here against the host's data, since the row holds
  // its own copy.
  if (!a || index < 0 || size_t(index) >= a->achievementDatas.size()) return std::nullopt;
  if (!a->achievementDatas[size_t(index)].claimable()) return std::nullopt;
  host->ClaimAchievement(size_t(index));
  // Read after the host call, so that it reflects whatever the claim changed.
  const player::AchievementData& now = a->achievementDatas[size_t(index)];
  // The handler has its own copy of the goals; without this update a later refresh of the row
  // would bring back the claimed step.
  if (handler && size_t(index) < handler->dataObjects.size())
    handler->dataObjects[size_t(index)] = now;
  if (GoldBalance* g = goldBalance.get()) g->ShowGold(host->GoldBalance());
  return now;
}

// Takes one of three paths: the same number of goals updates the existing rows, a first call
// creates the handler, and a changed number sets the list up again with new data.
void AchievementScreenObj::SetUpList() {
  player::Achievements* a = host ? host->achievements() : nullptr;
  if (!a || !listView || !listContainer) return;
  // Each showing opens on the first goals, wherever the list was left.
  listContainer->rect.anchoredPosition = {0, 0};
  // Stops leftover scrolling from carrying the list away from the top.
  listView->StopMovement();
  if (handler && handler->dataObjects.size() == a->achievementDatas.size()) {
    handler->dataObjects = a->achievementDatas;
    // An open row is closed before the layout is recomputed, so the list reopens with all rows
    // collapsed.
    if (handler->expandedItemIndex >= 0)
      handler->CollapseListItem(handler->expandedItemIndex, false);
    handler->Relayout();
    handler->Refresh();
    return;
  }
  if (!handler) {
    handler = std::make_unique<ExpandableListHandler<player::AchievementData>>(
        a->achievementDatas, itemTemplate, listContainer.get(), listView.get(), expandAnimDuration);
    engine::Ref<AchievementScreenObj> self(this);
    // Installed before `Setup()` so it is in place for rows created from then on. A row without
    // its screen cannot claim and leaves out the step total.
    handler->OnItemCreated = [self](ExpandableListItem<player::AchievementData>* item) {
      if (auto* row = dynamic_cast<AchievementItem*>(item)) row->screen = self;
    };
  } else {
    handler->dataObjects = a->achievementDatas;
  }
  handler->Setup();
}

}  // namespace screens
