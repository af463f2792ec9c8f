// The daily gift in the real game: offered the first time the menu shows on a new calendar
// day and only then, the amount drawn from the whole table, credited when the player closes
// the gift, the day stamped at the tap on the box.
#include <map>
#include <set>

#include "rewards_fixture.h"

namespace app_test {
namespace {

TEST_F(RewardsTest, TheGiftIsOfferedOnceADay) {
  {
    // The first start stamps its own day: no gift on the day the game was installed.
    auto run = StartOn(kDay);
    run->ToMenu();
    run->driver->Frames(5);
    EXPECT_FALSE(GiftShowing(*run));
    EXPECT_EQ(Gold(*run), 100);  // the first-play balance
  }
  {
    auto run = StartOn(kDay);  // a second start the same day
    ToMenuKeepingTheGift(*run);
    EXPECT_FALSE(GiftShowing(*run));
  }
  const player::CalendarDate next = player::NextDay(kDay);
  int32_t amount = 0;
  {
    auto run = StartOn(next);
    ToMenuKeepingTheGift(*run);
    ASSERT_TRUE(GiftShowing(*run));
    EXPECT_TRUE(run->driver->PopupShowing(screens::DailyGiftPopup::kPopupId));
    amount = OpenGift(*run);
    CollectGift(*run);
    EXPECT_FALSE(GiftShowing(*run));
    EXPECT_EQ(Gold(*run), 100 + amount);
    // The menu shown again the same day offers nothing.
    run->session.ShowScreen(screens::MenuScreenObj::kAchievementScreen);
    run->driver->Frames(3);
    run->session.ShowScreen(hexaya::kMenuScreen);
    run->driver->Frames(3);
    EXPECT_FALSE(GiftShowing(*run));
  }
  {
    auto run = StartOn(next);
    ToMenuKeepingTheGift(*run);
    EXPECT_FALSE(GiftShowing(*run));
    EXPECT_EQ(Gold(*run), 100 + amount);
  }
  {
    auto run = StartOn(player::NextDay(next));
    ToMenuKeepingTheGift(*run);
    EXPECT_TRUE(GiftShowing(*run));
  }
}

TEST_F(RewardsTest, TheGiftIsCreditedWhenClosedAndTheDayIsStampedAtTheTap) {
  {
    auto run = StartOn(kDay);
    run->ToMenu();
  }
  const player::CalendarDate next = player::NextDay(kDay);
  {
    auto run = StartOn(next);
    ToMenuKeepingTheGift(*run);
    ASSERT_TRUE(GiftShowing(*run));
    const int32_t amount = OpenGift(*run);
    EXPECT_GT(amount, 0);
    EXPECT_EQ(Gift(*run).rewardText->text, "+" + std::to_string(amount));
    // Open but not closed: nothing credited yet, the day already on disk.
    EXPECT_EQ(Gold(*run), 100);
    const player::DataInGame disk = OnDisk(*run);
    EXPECT_EQ(disk.gold, 100);
    EXPECT_EQ(disk.dayGift, int(next.day));
    EXPECT_EQ(disk.monthGift, int(next.month));
    EXPECT_EQ(disk.yearGift, next.year);
    // The game is closed here, before the button.
  }
  {
    auto run = StartOn(next);
    ToMenuKeepingTheGift(*run);
    EXPECT_FALSE(GiftShowing(*run));
    EXPECT_EQ(Gold(*run), 100);
  }
  {
    auto run = StartOn(player::NextDay(next));
    ToMenuKeepingTheGift(*run);
    ASSERT_TRUE(GiftShowing(*run));
    const int32_t amount = OpenGift(*run);
    // No double button without an advertising service: one button closes and credits.
    EXPECT_FALSE(Gift(*run).btn_x2Reward->gameObject().activeInHierarchy());
    CollectGift(*run);
    EXPECT_EQ(Gold(*run), 100 + amount);
    EXPECT_EQ(OnDisk(*run).gold, 100 + amount);
    EXPECT_EQ(run->session.objects().menu->goldBalance->goldText->text,
              std::to_string(100 + amount));
    // A second press of the button credits nothing more.
    CollectGift(*run);
    EXPECT_EQ(Gold(*run), 100 + amount);
  }
}

TEST_F(RewardsTest, EveryAmountOfTheTableComesOutOfTheBoxTheLastOneToo) {
  auto run = StartOn(kDay);
  run->ToMenu();
  const std::vector<int32_t> table = Rewards(*run).dailyGift().rewardDailyGifts;
  ASSERT_EQ(table, (std::vector<int32_t>{10, 20, 30, 50, 100}));
  std::map<int32_t, int> drawn;
  int64_t total = 0;
  for (int i = 0; i < 150; ++i) {
    run->session.ShowPopup(screens::DailyGiftPopup::kPopupId);
    const int32_t amount = OpenGift(*run);
    CollectGift(*run);
    ++drawn[amount];
    total += amount;
  }
  std::set<int32_t> seen;
  for (const auto& [amount, count] : drawn) seen.insert(amount);
  EXPECT_EQ(seen, std::set<int32_t>(table.begin(), table.end()));
  EXPECT_GT(drawn[100], 10);  // about 30 in 150
  EXPECT_EQ(Gold(*run), 100 + total);
}

}  // namespace
}  // namespace app_test
