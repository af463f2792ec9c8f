// --today: a real date makes every date the game reads that day; anything else is refused.
#include <gtest/gtest.h>

#include "app/options.h"
#include "player/calendar_date.h"
#include "rewards_fixture.h"

namespace app_test {
namespace {

// Puts a program name in front, as in a real argv: two arguments give a count of 3. The list is
// taken by value, so the insertion stays local.
bool Parse(std::vector<const char*> args, hexaya::Options& o, std::string& message) {
  args.insert(args.begin(), "hexaya");
  return hexaya::ParseOptions(int(args.size()), args.data(), o, message);
}

TEST(TodayOption, TakesARealDateOnly) {
  hexaya::Options o;
  std::string message;
  ASSERT_TRUE(Parse({"--today", "2024-02-29"}, o, message)) << message;
  EXPECT_EQ(o.today, "2024-02-29");
  // 2023 has no 29 February, and 2024-2-9 is a real day refused for its missing zeros.
  for (const char* bad : {"2023-02-29", "tomorrow", "2024-2-9", ""}) {
    hexaya::Options other;
    EXPECT_FALSE(Parse({"--today", bad}, other, message)) << bad;
    EXPECT_NE(message.find("--today"), std::string::npos) << bad;
  }
  EXPECT_NE(hexaya::UsageText().find("--today"), std::string::npos);
}

TEST_F(RewardsTest, AStartOnAChosenDayDatesTheVisitAndTheGiftThatDay) {
  const player::CalendarDate day{2031, 7, 4};
  auto run = Start(player::ClockOnDate(day));
  run->ToMenu();
  const player::DataInGame& data = run->session.GetDataInGame();
  EXPECT_EQ(data.dayGift, 4);
  EXPECT_EQ(data.monthGift, 7);
  EXPECT_EQ(data.yearGift, 2031);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // month/day/year without padding, then a space before the rest.
  EXPECT_EQ(data.lastVisitDate.rfind("7/4/2031 ", 0), 0u) << data.lastVisitDate;
  EXPECT_EQ(Rewards(*run).Today(), day);
}

}  // namespace
}  // namespace app_test
