// The motivation message in the real game, on the real counters: shown as the win popup of
// the third level started closes, then every five; a purchase reported through the purchase
// hook holds it back for the configured days and starts the count again.
#include "rewards_fixture.h"

namespace app_test {
namespace {

class MotivationTest : public RewardsTest {
 protected:
  static const player::MotivationMessageParams& Counters(GameRun& run) {
    return *run.session.GetDataInGame().motivationMessageParams;
  }
};

TEST_F(MotivationTest, ShownAtTheThirdLevelThenEveryFive) {
  auto run = StartOn(kDay);
  run->ToMenu();
  Config(*run).initialValues.motivatioMessage.showAfterLevels = {3, 5};
  std::vector<int> counts;
  ASSERT_TRUE(run->driver->PressPlay());
  for (int level = 1; level <= 13; ++level) {
    ASSERT_TRUE(run->driver->PlayLevel().won) << level;
    ASSERT_TRUE(run->driver->PressNext()) << level;  // closes the win popup (and the message)
    counts.push_back(run->session.motivationsShown());
  }
  // After the wins of levels 3, 8 and 13.
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));
  EXPECT_EQ(Counters(*run).showCount, 3);
  EXPECT_EQ(OnDisk(*run).motivationMessageParams->showCount, 3);
}

TEST_F(MotivationTest, APurchaseHoldsTheMessageBackForTheConfiguredDays) {
  auto run = StartOn(kDay);
  run->ToMenu();
  Config(*run).initialValues.motivatioMessage.showAfterLevels = {3};
  Config(*run).initialValues.motivatioMessage.snoozeDaysAfterPayment = 2;
  run->session.GetDataInGame().motivationMessageParams->levelPassed = 2;
  run->session.PurchaseCompleted();  // at 10:00
  EXPECT_EQ(Counters(*run).levelPassed, 0);
  EXPECT_EQ(OnDisk(*run).motivationMessageParams->snoozeStartDay, 9);
  ASSERT_TRUE(run->driver->PressPlay());
  for (int level = 1; level <= 4; ++level) {
    ASSERT_TRUE(run->driver->PlayLevel().won);
    ASSERT_TRUE(run->driver->PressNext());
    EXPECT_EQ(Counters(*run).levelPassed, 0) << level;
  }
  // The last minute of the day is still inside the snooze.
  clock.now = player::MakeLocalDateTime(2025, 3, 10, 23, 59, 59);
  ASSERT_TRUE(run->driver->PlayLevel().won);
  ASSERT_TRUE(run->driver->PressNext());
  EXPECT_EQ(run->session.motivationsShown(), 0);
  // From midnight the levels count again and the third one brings the message.
  clock.now = player::MakeLocalDateTime(2025, 3, 11, 0, 0, 1);
  ASSERT_TRUE(run->driver->PlayLevel().won);
  ASSERT_TRUE(run->driver->PressNext());
  EXPECT_EQ(Counters(*run).levelPassed, 1);
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(run->driver->PlayLevel().won);
    ASSERT_TRUE(run->driver->PressNext());
    EXPECT_EQ(run->session.motivationsShown(), level == 3 ? 1 : 0) << level;
  }
}

}  // namespace
}  // namespace app_test
