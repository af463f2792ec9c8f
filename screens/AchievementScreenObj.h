// The achievements screen ("achievement"): the two circular gauges (ayat read of 6236, suras
// completed of 114) that a horizontal swipe brings to the centre in turn, the number fields
// (repeated readings, hours of use, visit days, days in a row), the seven day marks of the
// week, and the list of goals with their claim buttons. Also the popup that announces a goal
// reached during play.
//
// Sections: figures (percentage, angle, hours) · RadialFill · gauges and fields · list row ·
// swipe · AchievementPopUp · AchievementScreenObj · builders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_scroll.h"
#include "player/achievement_informations.h"
#include "player/achievements.h"
#include "screens/AchievementsHost.h"
#include "screens/GoldBalance.h"
#include "ui/expandable_list.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace screens {

// ------------------------------------------------------------------------------- figures

// The whole percentage a gauge shows for val of total: rounded down above 5 %, up otherwise
// (a first reading shows at least 1 %, and 100 % only when complete). 0 for a total of 0.
int32_t GaugeWholePercent(int32_t val, int32_t total);
// The turn of a gauge in degrees: val x -360 / total (clockwise for positive values).
float GaugeAngle(int32_t val, int32_t total);
// Seconds of use as hours with at most two decimals, a midpoint to the even digit, without
// trailing zeros: 7200 -> "2", 5400 -> "1.5", 4500 -> "1.25".
std::string HoursText(int32_t seconds);

// ---------------------------------------------------------------------------- RadialFill

// A ring drawn as far as fillAmount (0..1) says, clockwise from the top.
class RadialFill : public engine::Graphic {
 public:
  float fillAmount = 0;
  float thickness = 0.16f;  // of the radius
  int segments = 96;        // for the full ring

  void Draw(engine::DrawContext& ctx) override;
};

// -------------------------------------------------------------------- gauges and fields

// A circular gauge: its number, its percentage (kept upright on the rotating element), the
// fill and the rotating element that marks the fill's end.
class AchievementCircularInfo : public engine::Component {
 public:
  static constexpr float kAnimSeconds = 1.0f;

  engine::Ref<engine::TextBox> value;
  engine::Ref<engine::TextBox> pecentValue;
  engine::Ref<RadialFill> circleFillImage;
  engine::Ref<engine::SceneObject> circle;

  // Starts again from zero and counts up to val of total over a second.
  void SetUp(int32_t val, int32_t total);
  bool animating() const { return routine_ != 0; }
  int32_t targetPercent() const { return percent_; }
  float targetAngle() const { return angle_; }

 private:
  engine::Routine Animate(int32_t val, float p, float startRotation);
  engine::RoutineId routine_ = 0;
  int32_t percent_ = 0;
  float angle_ = 0;
};

// A number field.
class AchievementInfo : public engine::Component {
 public:
  engine::Ref<engine::TextBox> value;
  void SetValue(const std::string& text);
};

class AchievementScreenObj;

// ------------------------------------------------------------------------------ list row

// One goal of the list: its text, its progress, its reward and the claim button; a tap on the
// row opens it to show the goal's name and step.
class AchievementItem : public ScreenObjFrameWork::ExpandableListItem<player::AchievementData> {
 public:
  static constexpr float kExtraHeight = 80;
  static constexpr float kShrinkSeconds = 0.2f;
  static constexpr float kRefillWaitSeconds = 0.23f;

  engine::Ref<engine::TextBox> rewardText;
  engine::Ref<engine::TextBox> goalText;
  engine::Ref<engine::TextBox> progressText;
  engine::Ref<engine::SceneObject> progressFill;  // stretches with the progress
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::SceneObject> rewardObj;  // the reward beside the button
  engine::Ref<engine::SceneObject> doneMark;   // the last step was claimed
  engine::Ref<engine::TextBox> detailsText;    // shown while the row is open
  engine::Ref<engine::SceneObject> body;       // what shrinks during a claim
  engine::Ref<AchievementScreenObj> screen;
  player::AchievementData data;

  void Setup(const player::AchievementData& d, bool isExpanded) override;
  // The claim button: ignored while an earlier claim of this row still animates.
  void OnClickReward();
  // The tap on the row.
  void OnClickRow();
  void Collapsed() override;
  void Removed() override;
  bool claiming() const { return claiming_; }

 private:
  engine::Routine ClaimAnimation(player::AchievementData next);
  void ResetLook();
  bool claiming_ = false;
};

// ---------------------------------------------------------------------------------- swipe

// Horizontal swipes in the band of the gauges switch which gauge is in the centre. Positions
// are taken in screen pixels from the bottom, as the thresholds are.
class AchievementSwipe : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
 public:
  float SWIPE_THRESHOLD = 20;  // screen pixels
  // Only the release is judged (else every move too).
  bool detectSwipeOnlyAfterRelease = false;
  engine::Ref<AchievementScreenObj> screen;

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  // Small enough that every move of a swipe arrives, large enough that a tap stays a tap.
  float DragThreshold() const override { return 8; }

  // Whether a point (screen pixels from the bottom) lies in the band of the gauges, for a
  // screen `height` pixels high.
  static bool InBand(float yFromBottom, int height);

 private:
  engine::Vec2 ToPixels(engine::Vec2 canvas) const;
  void CheckSwipe();
  engine::Vec2 fingerDown_, fingerUp_;
};

// ------------------------------------------------------------------------ AchievementPopUp

// Shows the text of its first datum (right to left) and hides itself after kShowSeconds. It
// takes no touches, so play goes on under it.
class AchievementPopUp : public PopUpFrameWork::Popup {
 public:
  using PopUpFrameWork::Popup::OnShowing;
  static constexpr const char* kPopupId = "achievementPopUp";
  static constexpr float kShowSeconds = 3;

  engine::Ref<engine::TextBox> text;
  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  // Shows the text now, or after the texts already waiting, each for kShowSeconds.
  void Announce(const std::string& message);
  size_t waiting() const { return queue_.size(); }

 private:
  void ShowText(const std::string& message);
  std::vector<std::string> queue_;
};

// -------------------------------------------------------------------- AchievementScreenObj

class AchievementScreenObj : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "achievement";
  static constexpr const char* kMenuScreen = "menu";
  static constexpr int32_t kSuraCount = 114;
  static constexpr float kMoveSeconds = 0.4f;
  static constexpr float kSideScale = 0.65f;

  // The one instance, set when the screen is created.
  static inline engine::Ref<AchievementScreenObj> instance;

  // ---- authored ----
  engine::Template itemTemplate;  // a row with an AchievementItem
  engine::Ref<engine::ScrollView> listView;
  engine::Ref<engine::SceneObject> listContainer;
  float expandAnimDuration = 0.5f;
  engine::Ref<AchievementCircularInfo> InfoDoneAyatCount;
  engine::Ref<AchievementCircularInfo> InfoCompletedSuraCount;
  engine::Ref<AchievementInfo> InfoDoneAyatCountWithRepeat;
  engine::Ref<AchievementInfo> InfoTotalUsingHours;
  engine::Ref<AchievementInfo> InfoTotalVisitDays;
  engine::Ref<AchievementInfo> InfoDaysVisitInSequince;
  std::vector<engine::Ref<engine::Image>> daychecks;  // Monday first
  engine::Color dayVisitSprite = engine::Color::Hex(0xf2c14e);
  engine::Color dayOffSprite = engine::Color::Hex(0x2e6a5e);
  engine::Ref<engine::SceneObject> centerPoint, leftPoint, rightPoint;
  engine::Ref<GoldBalance> goldBalance;

  // ---- state ----
  engine::Ref<AchievementCircularInfo> visibleCircle;  // the gauge in the centre
  player::AchievementInformations achievementIn;       // the statistics shown last
  std::unique_ptr<ScreenObjFrameWork::ExpandableListHandler<player::AchievementData>> handler;

  // Must outlive this component; without it the screen only shows and hides.
  AchievementsHost* host = nullptr;

  // Header title, fresh statistics, the goals, then the base show.
  void Show(bool back, bool immediate) override;
  // Header cleared, then the base hide.
  void Hide(bool back, bool immediate) override;
  // Fills every display; the ayat gauge ends in the centre.
  void SetValues(const player::AchievementInformations& info);
  // Swaps the two gauges; with anim the one coming to the centre counts up again.
  void SwitchCircles(bool anim);
  // A swipe to the right brings the ayat gauge to the centre, to the left the sura gauge;
  // each only when that gauge is not there already.
  void OnSwipeRight();
  void OnSwipeLeft();
  bool ayatInCentre() const { return visibleCircle.get() == InfoDoneAyatCount.get(); }
  bool moving() const { return moveRoutine_ != 0; }

  // ---- the goals (kept by the host's player::Achievements) ----
  int32_t numberAchievementComplete() const;
  // Claims a row for its item; the data the row shows next, or nothing.
  std::optional<player::AchievementData> Claim(int index);
  // The list of goals built again from the rows.
  void SetUpList();

 protected:
  void Awake() override;

 private:
  engine::Routine MoveCircles(engine::Ref<engine::SceneObject> centre,
                              engine::Ref<engine::SceneObject> side,
                              engine::Ref<engine::SceneObject> sidePoint);
  engine::RoutineId moveRoutine_ = 0;
};

// ------------------------------------------------------------------------------ builders

// Builds the screen under parent (a stretched object named "achievement") for the 1080 x 1920
// canvas: the gauges in the swipe band under the header, the number fields, the week, the
// goals list, the gold balance and the back button. Labels are Arabic.
AchievementScreenObj* BuildAchievementScreen(engine::SceneObject* parent, AchievementsHost* host);
// Builds the announcement on an object stretched over parent, inactive: a banner at the top.
AchievementPopUp* BuildAchievementPopUp(engine::SceneObject* parent);

}  // namespace screens
