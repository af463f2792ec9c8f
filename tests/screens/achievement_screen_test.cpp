// The achievements screen under the real screen manager on a headless scene, with a fake game
// that hands it statistics and the real goals on a store in a temporary folder: the gauges and
// their rounding and animation, the number fields, the week, the swipes of the gauge band
// (finger and mouse), and the goals list with its claim.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/pointer.h"
#include "engine/kvstore.h"
#include "engine/platform/input.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "screens/AchievementScreenObj.h"
#include "screens/AchievementsHost.h"
#include "ui/look.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace achievement_test {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using player::AchievementsType;

// Stands in for the game behind the screen. Statistics and week are plain fields a test sets
// before showing the screen, claims go to the real goals, and headers and screen requests are
// recorded instead of carried out.
class FakeGame : public screens::AchievementsHost {
 public:
  // The groups come from the default resources, so the goal tests run on the shipped goals and
  // their steps, rewards and names.
  explicit FakeGame(engine::KeyValueStore& store)
      : goals(store, player::LoadAchievementGroups(engine::Resources::Default())) {}
  player::AchievementInformations info;
  std::vector<int32_t> week;
  player::Achievements goals;
  int32_t gold = 0;
  // Counts the calls, not the successful claims, so a press that reaches the game without earning
  // anything would show up too.
  int claims = 0;
  std::vector<std::string> headers, screensShown;

  player::AchievementInformations getAchievments() override { return info; }
  std::vector<int32_t> weeklyVisits() override { return week; }
  player::Achievements* achievements() override { return &goals; }
  // Credits just what the goals report for the row and passes the same amount back, so `gold`
  // shows whether a reward was paid twice.
  int32_t ClaimAchievement(size_t row) override {
    ++claims;
    const int32_t g = goals.Claim(row);
    gold += g;
    return g;
  }
  int32_t GoldBalance() override { return gold; }
  void ShowHeaderInfor(const std::vector<std::string>& infors) override {
    // An empty list is stored as an empty string. A cleared header therefore appears in `headers`
    // as an entry of its own and can be told from no call at all.
    headers.push_back(infors.empty() ? "" : infors.front());
  }
  void ShowScreen(const std::string& id) override { screensShown.push_back(id); }
};

// Builds one scene per test with two plain screens and the real achievements screen beside them.
// Tests set the game's data, show the screen and let frames pass; nothing moves unless a frame is
// run.
class AchievementScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix gives each run its own folder, so tests running side by side do not share a
    // store.
    std::random_device rd;
    dir = fs::temp_directory_path() / ("hexaya-ach-screen-" + std::to_string(rd()));
    fs::create_directories(dir);
    // The order matters: the store needs its folder, and the game takes a reference to the store.
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.json");
    game = std::make_unique<FakeGame>(*store);

    engine::SceneObject* canvas = scene.CreateObject("canvas");
    canvas->rect.Stretch();
    screensManager = canvas->AddComponent<ScreenObjFrameWork::ScreenObjManager>();
    screensManager->homeScreenId = "menu";
    for (const char* id : {"Splash", "menu"}) {
      engine::SceneObject* o = canvas->AddChild(id);
      o->rect.Stretch();
      auto* s = o->AddComponent<ScreenObjFrameWork::ScreenObj>();
      s->id = id;
      screensManager->screens.push_back(s);
    }
    screen = screens::BuildAchievementScreen(canvas, game.get());
    screensManager->screens.push_back(screen);
    Frames(1);
  }
  void TearDown() override {
    // Borrowed from the scene, which owns the component, so the pointer is cleared and not
    // deleted.
    screen = nullptr;
    fs::remove_all(dir);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // Rounds up and adds a frame, so rounding in the division cannot leave an animation one frame
  // short of its end.
  void RunFor(float seconds) { Frames(int(std::ceil(seconds / kFrame)) + 1); }
  // Shows the screen with these statistics and lets the gauges and moves finish.
  void Open(const player::AchievementInformations& info) {
    // The statistics must be in place before Show, because opening the screen is what makes it
    // read them.
    game->info = info;
    screensManager->Show(screens::AchievementScreenObj::kScreenId);
    // Longer than the one second a gauge takes to count up.
    RunFor(1.2f);
  }
  // A finger from `from` to `to` (canvas units), in steps, then lifted.
  void Swipe(Vec2 from, Vec2 to, int steps = 6) {
    // A frame runs after the press and after each move, so the gesture arrives spread over time as
    // a real one does. The last step has a fraction of 1, which puts the final move exactly on
    // `to`, where the finger is lifted.
    scene.events().QueueDown(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      scene.events().QueueMove(from + (to - from) * (float(i) / float(steps)));
      Frames(1);
    }
    scene.events().QueueUp(to);
    // Gives the gauges time to reach their places, so callers can compare positions exactly.
    RunFor(0.5f);
  }
  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }
  // Canvas units of `px` screen pixels (the headless screen is half the canvas).
  float Px(float px) const { return px * scene.canvasSize().y / scene.screenSize.y; }
  float GaugeY() const { return screen->centerPoint->rect.anchoredPosition.y; }

  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<FakeGame> game;
  // Declared after the store and the game, and so destroyed before them: the screen, which holds a
  // pointer to the game, is gone by the time the game is.
  engine::Scene scene;
  ScreenObjFrameWork::ScreenObjManager* screensManager = nullptr;
  screens::AchievementScreenObj* screen = nullptr;
};

// ----------------------------------------------------------------------------- gauges

struct GaugeCase {
  // The expected angle is this count's share of 6236 times -360 degrees. For 3118 that is half a
  // turn, -180.
  int32_t ayat;
  std::string percent;
  float angle;
};

class AyatGauge : public AchievementScreenTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(AyatGauge, ShowsTheRoundedPercentageAndTurnsByTheShare) {
  const GaugeCase& c = GetParam();
  player::AchievementInformations info;
  info.doneAyatCount = c.ayat;
  Open(info);
  screens::AchievementCircularInfo& g = *screen->InfoDoneAyatCount;
  // Open has waited long enough for the count to end, so the checks below read final values and
  // not passing ones.
  EXPECT_FALSE(g.animating());
  EXPECT_EQ(g.value->text, std::to_string(c.ayat));
  EXPECT_EQ(g.pecentValue->text, c.percent);
  EXPECT_NEAR(g.circle->rect.rotationZ, c.angle, 0.01f);
  EXPECT_NEAR(g.circleFillImage->fillAmount, float(c.ayat) / 6236.0f, 1e-4f);
  // The percentage stays upright however far the gauge turned.
  float world = 0;
  // Adds up the turns of the label and its ancestors to the root. A sum of zero means that
  // whatever the gauge turned was taken back on the way to the text.
  for (const engine::SceneObject* o = &g.pecentValue->gameObject(); o; o = o->parent())
    world += o->rect.rotationZ;
  EXPECT_NEAR(world, 0, 1e-3f);
}

// The ends are what rounding could spoil. One ayah is about 0.016 % and still shows 1 %, and 6235
// is about 99.98 % yet shows 99 %, so 100 % is kept for a complete count and 0 % for none.
INSTANTIATE_TEST_SUITE_P(EdgeCases, AyatGauge,
                         ::testing::Values(GaugeCase{1, "1%", -0.0577f},
                                           GaugeCase{3118, "50%", -180.0f},
                                           GaugeCase{6235, "99%", -359.94f},
                                           GaugeCase{6236, "100%", -360.0f},
                                           GaugeCase{0, "0%", 0.0f}));

TEST(GaugeFigures, BelowFivePercentRoundsUpAboveRoundsDown) {
  EXPECT_EQ(screens::GaugeWholePercent(1, 6236), 1);
  EXPECT_EQ(screens::GaugeWholePercent(5, 114), 5);  // 4.4 % shows 5 %
  EXPECT_EQ(screens::GaugeWholePercent(6, 114), 5);  // 5.3 % shows 5 %
  EXPECT_EQ(screens::GaugeWholePercent(113, 114), 99);
  EXPECT_EQ(screens::GaugeWholePercent(114, 114), 100);
  // A total of zero gives 0 instead of a division by zero.
  EXPECT_EQ(screens::GaugeWholePercent(3, 0), 0);
  EXPECT_NEAR(screens::GaugeAngle(1, 6236), -0.0577f, 1e-4f);
}

TEST_F(AchievementScreenTest, AGaugeCountsUpOverASecond) {
  player::AchievementInformations info;
  info.doneAyatCount = 3118;
  game->info = info;
  screensManager->Show(screens::AchievementScreenObj::kScreenId);
  // About halfway through the count. The limits below are wide on purpose: they show that the
  // gauge is on its way without fixing the shape of its easing. At its end it stands at -180
  // degrees.
  RunFor(0.5f);
  screens::AchievementCircularInfo& g = *screen->InfoDoneAyatCount;
  EXPECT_TRUE(g.animating());
  const int shown = std::stoi(g.value->text);
  EXPECT_GT(shown, 1000);
  EXPECT_LT(shown, 3118);
  EXPECT_LT(g.circle->rect.rotationZ, -30.0f);
  EXPECT_GT(g.circle->rect.rotationZ, -180.0f);
  // Together with the first half second this passes the full second.
  RunFor(0.6f);
  EXPECT_EQ(g.value->text, "3118");
}

// ----------------------------------------------------------------------- number fields

struct HoursCase {
  int32_t seconds;
  const char* shown;
};

class UsingHours : public AchievementScreenTest, public ::testing::WithParamInterface<HoursCase> {};

// Hours are the seconds divided by 3600, with trailing zeros dropped: 5400 gives "1.5" and 7200
// gives "2". The label and HoursText are checked against the same text, so the screen cannot drift
// from the helper.
TEST_P(UsingHours, AreADecimalWithTwoPlacesAtMost) {
  player::AchievementInformations info;
  info.totalUsingSeconds = GetParam().seconds;
  Open(info);
  EXPECT_EQ(screen->InfoTotalUsingHours->value->text, GetParam().shown);
  EXPECT_EQ(screens::HoursText(GetParam().seconds), GetParam().shown);
}

// Exact halves go to the even digit. 18 s is 0.005 h and falls to 0, while 54 s is 0.015 h and
// rises to 0.02. A negative time shows as 0.
INSTANTIATE_TEST_SUITE_P(Seconds, UsingHours,
                         ::testing::Values(HoursCase{7200, "2"}, HoursCase{5400, "1.5"},
                                           HoursCase{0, "0"}, HoursCase{36, "0.01"},
                                           HoursCase{4518, "1.26"},  // 1.255: to the even 6
                                           HoursCase{4482, "1.24"},  // 1.245: to the even 4
                                           HoursCase{18, "0"}, HoursCase{54, "0.02"},
                                           HoursCase{-5, "0"}));

TEST_F(AchievementScreenTest, TheFieldsShowRepeatsVisitsAndTheRunAndTheWeekItsDays) {
  player::AchievementInformations info;
  info.doneAyatCount = 40;
  info.doneAyatCountWithRepeat = 57;
  info.totalVisitDays = 12;
  info.daysVisitInSequince = 4;
  game->week = {1, 0, 1, 1, 0, 0, 0};
  Open(info);
  // The repeats are the difference of the two counts, 57 - 40 = 17, and not the count with repeats
  // itself.
  EXPECT_EQ(screen->InfoDoneAyatCountWithRepeat->value->text, "17");
  EXPECT_EQ(screen->InfoTotalVisitDays->value->text, "12");
  EXPECT_EQ(screen->InfoDaysVisitInSequince->value->text, "4");
  // Stops here if a day is missing, since the loop below indexes seven of them.
  ASSERT_EQ(screen->daychecks.size(), 7u);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(screen->daychecks[i]->color,
              game->week[i] == 1 ? screen->dayVisitSprite : screen->dayOffSprite)
        << i;
  // Monday stands on the right.
  EXPECT_GT(screen->daychecks[0]->rect().anchoredPosition.x,
            screen->daychecks[6]->rect().anchoredPosition.x);
  EXPECT_EQ(game->headers.back(), "الإنجازات");
  // A week record shorter than seven days reads as days not visited.
  game->week = {1};
  Open(info);
  EXPECT_EQ(screen->daychecks[1]->color, screen->dayOffSprite);
}

// ------------------------------------------------------------------------------ swipes

// Each case starts with the ayat gauge in the centre; a swipe to the left at the gauges'
// height brings the sura gauge.
struct SwipeCase {
  const char* name;
  // Negative x is to the left and positive y is up.
  float dxPx, dyPx;  // screen pixels
  bool atGauges;     // in the band, else below it
  bool suraInCentre;
};

class GaugeSwipe : public AchievementScreenTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(GaugeSwipe, OnlyAHorizontalSwipeInTheBandSwitches) {
  const SwipeCase& c = GetParam();
  Open({});
  ASSERT_TRUE(screen->ayatInCentre());
  // The gauges' own height, or a point below the middle of the canvas and well clear of the band.
  const float y = c.atGauges ? GaugeY() : -300;
  const Vec2 from{0, y};
  // The cases are in screen pixels while pointer events take canvas units. With a canvas twice the
  // size of the screen, -22 pixels becomes -44 units.
  Swipe(from, from + Vec2{Px(c.dxPx), Px(c.dyPx)});
  EXPECT_EQ(!screen->ayatInCentre(), c.suraInCentre);
}

// The distance needed lies between 15 and 22 pixels. A long swipe outside the band does nothing,
// nor does one that goes further up than across. To the right nothing changes either, because the
// sura gauge waits on the right and comes in with a swipe to the left.
INSTANTIATE_TEST_SUITE_P(Swipes, GaugeSwipe,
                         ::testing::Values(SwipeCase{"LeftInTheBand", -60, 0, true, true},
                                           SwipeCase{"FifteenPixels", -15, 0, true, false},
                                           SwipeCase{"JustOverTheThreshold", -22, 0, true, true},
                                           SwipeCase{"OutsideTheBand", -120, 0, false, false},
                                           SwipeCase{"MoreUpThanAcross", -40, 80, true, false},
                                           SwipeCase{"RightWithTheAyatInTheCentre", 120, 0, true,
                                                     false}),
                         [](const auto& c) { return c.param.name; });

TEST_F(AchievementScreenTest, SwipesTakeTheGaugesBackAndForthAndTheNewOneCountsAgain) {
  player::AchievementInformations info;
  info.doneAyatCount = 620;
  info.completedSuraCount = 57;
  Open(info);
  screens::AchievementCircularInfo& ayat = *screen->InfoDoneAyatCount;
  screens::AchievementCircularInfo& sura = *screen->InfoCompletedSuraCount;
  EXPECT_EQ(ayat.gameObject().rect.anchoredPosition, screen->centerPoint->rect.anchoredPosition);
  // The gauge that waits at the side is drawn at a different scale, and the two scales change over
  // with the places.
  EXPECT_FLOAT_EQ(sura.gameObject().rect.localScale.x, screens::AchievementScreenObj::kSideScale);

  Swipe({200, GaugeY()}, {-100, GaugeY()});
  EXPECT_EQ(screen->visibleCircle.get(), &sura);
  EXPECT_EQ(sura.gameObject().rect.anchoredPosition, screen->centerPoint->rect.anchoredPosition);
  EXPECT_FLOAT_EQ(sura.gameObject().rect.localScale.x, 1);
  EXPECT_EQ(ayat.gameObject().rect.anchoredPosition, screen->leftPoint->rect.anchoredPosition);
  EXPECT_FLOAT_EQ(ayat.gameObject().rect.localScale.x, screens::AchievementScreenObj::kSideScale);
  // The half second inside Swipe and this wait cover the new gauge's full count. 57 of 114 suras
  // is exactly 50 %.
  RunFor(1.1f);
  EXPECT_EQ(sura.value->text, "57");
  EXPECT_EQ(sura.pecentValue->text, "50%");

  // A second swipe to the left changes nothing; one to the right brings the ayat back.
  Swipe({200, GaugeY()}, {-100, GaugeY()});
  EXPECT_EQ(screen->visibleCircle.get(), &sura);
  Swipe({-200, GaugeY()}, {100, GaugeY()});
  EXPECT_TRUE(screen->ayatInCentre());
  EXPECT_EQ(sura.gameObject().rect.anchoredPosition, screen->rightPoint->rect.anchoredPosition);
  // Every opening starts with the ayat in the centre.
  Swipe({200, GaugeY()}, {-100, GaugeY()});
  // The sura gauge is in the centre at this point. Leaving and opening again is what puts the ayat
  // back.
  screensManager->Show("menu");
  Frames(2);
  Open(info);
  EXPECT_TRUE(screen->ayatInCentre());
}

TEST_F(AchievementScreenTest, AMouseDragIsASwipe) {
  Open({});
  engine::InputTranslator mouse(scene);
  mouse.SetWindowSize(scene.screenSize);
  // The gauges' height in window pixels from the top.
  const float y = scene.screenSize.y / 2 - GaugeY() * scene.screenSize.y / scene.canvasSize().y;
  // Window pixels count down from the top, whereas the canvas counts up from its middle, hence the
  // subtraction above. The translator turns these calls into pointer events, so the drag takes the
  // same path as a finger.
  mouse.MouseDown({400, y});
  Frames(1);
  // Ten moves of 20 pixels. The values are whole numbers, which a float holds exactly, so the loop
  // does end on 200.
  for (float x = 380; x >= 200; x -= 20) {
    mouse.MouseMove({x, y});
    Frames(1);
  }
  mouse.MouseUp({200, y});
  RunFor(0.5f);
  EXPECT_FALSE(screen->ayatInCentre());
}

TEST_F(AchievementScreenTest, SwipesCountOnlyOnTheAchievementsScreen) {
  Open({});
  screensManager->Show("menu");
  Frames(2);
  // Checked without reopening the screen: opening puts the ayat in the centre anyway and would
  // hide a switch made here.
  Swipe({200, GaugeY()}, {-100, GaugeY()});
  EXPECT_TRUE(screen->ayatInCentre());
}

// Both ends belong to the band. For a height of 960 the upper one is 960 - 100 = 860, and the
// lower one is two thirds, 640, less the same hundred, 540.
TEST(GaugeBand, RunsFromTwoThirdsToTheTopLessAHundredPixels) {
  EXPECT_TRUE(screens::AchievementSwipe::InBand(540, 960));
  EXPECT_TRUE(screens::AchievementSwipe::InBand(860, 960));
  EXPECT_FALSE(screens::AchievementSwipe::InBand(539, 960));
  EXPECT_FALSE(screens::AchievementSwipe::InBand(861, 960));
}

// --------------------------------------------------------------------------- the goals

TEST_F(AchievementScreenTest, AClaimCreditsOnceMovesTheRowOnAndAnimates) {
  // One win completes the first step of this goal, so its row opens ready to be claimed.
  game->goals.SetAchievement(AchievementsType::WIN_GAME, 1);
  Open({});
  ASSERT_TRUE(screen->handler);
  // The row's position depends on the goals data, so it is looked up by type. -1 means the goal is
  // not in the list.
  int row = -1;
  for (size_t i = 0; i < game->goals.achievementDatas.size(); ++i)
    if (game->goals.achievementDatas[i].achievementsType == AchievementsType::WIN_GAME)
      row = int(i);
  ASSERT_GE(row, 0);
  // Scroll the row into view if it is not.
  auto* item = dynamic_cast<screens::AchievementItem*>(screen->handler->ItemAt(row));
  // ItemAt gives null for a row the list is not holding at the moment, and the cast passes that
  // null on. A frame after each move lets the list bring in new rows.
  while (!item) {
    screen->listView->MoveContent({0, 150});
    Frames(1);
    item = dynamic_cast<screens::AchievementItem*>(screen->handler->ItemAt(row));
  }
  ASSERT_TRUE(item->claimButton->interactable);
  EXPECT_EQ(item->progressText->text, "1/1");
  EXPECT_EQ(item->rewardText->text, "+10");

  Tap(item->claimButton->gameObject());
  EXPECT_EQ(game->claims, 1);
  EXPECT_EQ(game->gold, 10);
  // The claim is paid at the press, before the animation ends, so the row has to refuse presses
  // for as long as it is claiming.
  EXPECT_TRUE(item->claiming());
  // A second press while the row animates is not a second claim.
  Tap(item->claimButton->gameObject());
  EXPECT_EQ(game->claims, 1);
  RunFor(0.1f);
  // Caught during the animation, while the row is squashed vertically; it must be back at full
  // height at the end.
  EXPECT_LT(item->body->rect.localScale.y, 1.0f);
  RunFor(0.7f);
  EXPECT_FALSE(item->claiming());
  EXPECT_FLOAT_EQ(item->body->rect.localScale.y, 1.0f);
  EXPECT_EQ(item->data.achievementObject.level, 2);
  // The win is carried into the next step and not reset: 1 of 10, which is too few, so the button
  // goes off.
  EXPECT_EQ(item->progressText->text, "1/10");
  EXPECT_FALSE(item->claimButton->interactable);
  EXPECT_EQ(screen->goldBalance->goldText->text, "10");
  EXPECT_EQ(screen->numberAchievementComplete(), 0);
}

TEST_F(AchievementScreenTest, TheListOpensOnItsFirstGoalsAndARowOpensToItsName) {
  Open({});
  ASSERT_TRUE(screen->handler);
  auto* first = dynamic_cast<screens::AchievementItem*>(screen->handler->ItemAt(0));
  ASSERT_NE(first, nullptr);
  Tap(*first->body);
  // Time for the row to finish opening.
  RunFor(0.7f);
  EXPECT_TRUE(first->IsExpanded);
  EXPECT_TRUE(first->detailsText->gameObject().activeSelf());
  // The list is scrolled away, the screen left and opened again: the first goals show.
  screensManager->Show("menu");
  Frames(2);
  // Moved while the menu is showing, so that the opening below is what has to bring the list back
  // to its top.
  screen->listContainer->rect.anchoredPosition.y = 400;
  Open({});
  EXPECT_FLOAT_EQ(screen->listContainer->rect.anchoredPosition.y, 0);
  EXPECT_NE(screen->handler->ItemAt(0), nullptr);
}

// Every goal's name stays within its box, clear of the reward beside it: each authored step's
// text shown on a row in turn ("استعمل مساعدة الحرف مرة" ran into the reward).
TEST_F(AchievementScreenTest, EveryGoalNameFitsBesideItsReward) {
  Open({});
  ASSERT_TRUE(screen->handler);
  // One row is enough: the names are written into its box in turn, and the box keeps the reward
  // beside it.
  auto* row = dynamic_cast<screens::AchievementItem*>(screen->handler->ItemAt(0));
  ASSERT_NE(row, nullptr);
  engine::TextBox& name = *row->goalText;
  int checked = 0;
  for (const player::AchievementGroup& group : game->goals.achievementGroups)
    for (const player::AchievementObject& step : group.achievementObjects) {
      ScreenObjFrameWork::look::SetRtl(name, step.inforAchievement);
      // Lets the text be laid out again before its width is read; half a unit is allowed for
      // rounding.
      Frames(30);
      EXPECT_LE(name.layout().contentWidth, name.gameObject().Size().x + 0.5f)
          << step.inforAchievement;
      ++checked;
    }
  // Without this, an empty list of goals would pass with nothing measured.
  EXPECT_GT(checked, 10);
}

TEST_F(AchievementScreenTest, TheBackButtonGoesToTheMenuAndClearsTheHeader) {
  Open({});
  engine::SceneObject* back = screen->gameObject().FindChild("backButton");
  ASSERT_NE(back, nullptr);
  Tap(*back);
  // The fake game only records the request, so the test changes the screen itself below to see the
  // header cleared on leaving.
  EXPECT_EQ(game->screensShown, std::vector<std::string>{"menu"});
  screensManager->Show("menu");
  Frames(1);
  EXPECT_EQ(game->headers.back(), "");
}

}  // namespace
}  // namespace achievement_test
