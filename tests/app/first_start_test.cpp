// The very first start of the game on an empty data folder, and the start after it.
#include "game_run_fixture.h"
#include "player/visits.h"

namespace app_test {
namespace {

TEST_F(GameRunTest, FirstStartShowsTheOnboardingOnTheFirstPlayRecord) {
  auto run = Start();
  ASSERT_TRUE(run->built);
  run->driver->Frames(1);  // the screen manager starts on the splash screen
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kSplashScreen);
  EXPECT_FALSE(run->session.appIsReady());
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->Frames(2);
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kOnboardingScreen);

  const player::DataInGame& data = run->session.GetDataInGame();
  const player::DataInGame& firstPlay = run->session.savedState().dataDefaultFirstPlayGame();
  EXPECT_EQ(data.boosterShuffle, firstPlay.boosterShuffle);
  EXPECT_EQ(data.boosterWordHintTile, firstPlay.boosterWordHintTile);
  EXPECT_EQ(data.diffLevel, firstPlay.diffLevel);
  EXPECT_TRUE(data.hasCountHistoryHilals);
  EXPECT_TRUE(data.hasTakeInitialHearts);
  EXPECT_FALSE(data.onboardingPassed);
  EXPECT_EQ(data.totalVisitDays, 1);
  EXPECT_EQ(data.daysVisitInSequince, 1);
  const player::LocalParts today = player::PartsOf(player::SystemLocalNow());
  EXPECT_EQ(data.dayGift, int(today.day));
  EXPECT_EQ(data.monthGift, int(today.month));
  EXPECT_EQ(data.yearGift, today.year);
  EXPECT_TRUE(run->store.HasKey("Data"));
  EXPECT_FALSE(run->session.recoveryNoticeShown());
  // The first board offers the guided hand.
  EXPECT_TRUE(run->game().hasHelp());
  // The play starts at the first aya of the Quran.
  EXPECT_EQ(run->Position(), "001001");
}

TEST_F(GameRunTest, PassingTheOnboardingLeadsToTheMenuForGood) {
  {
    auto run = Start();
    run->ToMenu();
    EXPECT_TRUE(run->session.GetDataInGame().onboardingPassed);
  }
  auto run = Start();
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->Frames(2);
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen);
  EXPECT_FALSE(run->game().hasHelp());
}

}  // namespace
}  // namespace app_test
