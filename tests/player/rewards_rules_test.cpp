// The rules of the rewards beside the saved state: the gold balance, the daily gift's table and
// draw, the daily challenge of a date, the motivation message's counting and snooze, the dates
// of --today. The goals have their own file (achievements_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/quran_index.h"
#include "engine/kvstore.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "player/calendar_date.h"
#include "player/daily_challenge.h"
#include "player/daily_gift.h"
#include "player/gold.h"
#include "player/motivation.h"
#include "player/saved_state.h"

using namespace player;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------------------ gold

class GoldTest : public ::testing::Test {
 protected:
  // Each object is built on the one before: the store on the file, the saved state on the store,
  // the gold on the saved state. The random folder name keeps runs from sharing one prefs.json.
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("hexaya-gold-" + std::to_string(rd()));
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.json");
    DataInGame first;
    first.rangesProgress.emplace();
    first.motivationMessageParams.emplace();
    saved = std::make_unique<SavedState>(*store, first);
    saved->LoadDataDefault();
    gold = std::make_unique<Gold>(*saved);
    // The callback receives the new balance, not the change: earning 100 and spending 25 records
    // 100 and 75.
    gold->onChanged = [this](int32_t b) { told.push_back(b); };
  }
  // The objects go in the reverse order of their making, since each refers to the one below it.
  // The folder is removed only when no store is left to use it.
  void TearDown() override {
    gold.reset();
    saved.reset();
    store.reset();
    fs::remove_all(dir);
  }
  // The balance as the store file holds it.
  int32_t StoredGold() {
    // A second store on the same path sees only what has reached the disk, not the balance in
    // memory. Unreadable text gives -1, which no balance reported by Gold can equal.
    engine::KeyValueStore disk(dir / "prefs.json");
    ReadResult read = FromStoredText(disk.GetString(SavedState::kDataKey));
    return read ? read.data->gold : -1;
  }

  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::unique_ptr<SavedState> saved;
  std::unique_ptr<Gold> gold;
  std::vector<int32_t> told;
};

TEST_F(GoldTest, EarningAndSpendingAreWrittenAtOnce) {
  EXPECT_EQ(gold->Earn(100, "test"), 100);
  EXPECT_EQ(StoredGold(), 100);
  EXPECT_TRUE(gold->Spend(25));
  EXPECT_EQ(gold->balance(), 75);
  EXPECT_EQ(StoredGold(), 75);
  EXPECT_EQ(told, (std::vector<int32_t>{100, 75}));
}

TEST_F(GoldTest, TooLittleGoldBuysNothingAndChangesNothing) {
  gold->Earn(24, "test");
  // The credit above has already called the callback. Clearing the list lets the later check prove
  // that a refused purchase reports nothing.
  told.clear();
  EXPECT_FALSE(gold->CanBuy(25));
  EXPECT_FALSE(gold->Spend(25));
  EXPECT_EQ(gold->balance(), 24);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(gold->CanBuy(24));
  EXPECT_TRUE(gold->Spend(24));
  EXPECT_EQ(gold->balance(), 0);
  // Nothing costs less than nothing.
  EXPECT_TRUE(gold->CanBuy(0));
}

TEST_F(GoldTest, TheBalanceSaturatesAndNeverGoesBelowZero) {
  // The value is set behind Gold's back and still counts, because Gold reads the balance from the
  // saved state and keeps no copy of its own.
  saved->GetDataInGame().gold = std::numeric_limits<int32_t>::max() - 10;
  // Earn returns what was really credited. With room for only 10 below the limit, a credit of 100
  // yields 10, and the next one yields 0.
  EXPECT_EQ(gold->Earn(100, "test"), 10);
  EXPECT_EQ(gold->balance(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(gold->Earn(1, "test"), 0);
  // A broken record with a negative balance reads as none and recovers with the next credit.
  saved->GetDataInGame().gold = -40;
  EXPECT_EQ(gold->balance(), 0);
  EXPECT_FALSE(gold->Spend(1));
  // The credit starts from the balance as read, which is 0, so the result is 10 and not -40 + 10 =
  // -30.
  gold->Earn(10, "test");
  EXPECT_EQ(gold->balance(), 10);
  EXPECT_EQ(SaturatingAdd(5, -100), 0);
}

TEST_F(GoldTest, SpendingWithoutWritingLeavesTheWriteToTheCaller) {
  gold->Earn(50, "test");
  // With false the new balance of 30 exists only in memory and the file still says 50. Unless the
  // caller saves afterwards, the spending is lost with the process.
  EXPECT_TRUE(gold->Spend(20, false));
  EXPECT_EQ(StoredGold(), 50);
  saved->SaveData("test");
  EXPECT_EQ(StoredGold(), 30);
}

// ------------------------------------------------------------------------ daily gift

TEST(DailyGiftTable, TheShippedTableIsReadAndBadTablesAreRefused) {
  const DailyGift shipped = DailyGift::Load(engine::Resources::Default());
  EXPECT_EQ(shipped.rewardDailyGifts, (std::vector<int32_t>{10, 20, 30, 50, 100}));
  // One bad entry refuses the whole table: [10, 0] returns no amounts at all, not just the 10. An
  // amount of zero counts as bad, and each refusal must also fill in the error text.
  for (const char* bad :
       {"[]", "{}", R"({"rewardDailyGifts": []})", R"({"rewardDailyGifts": [10, 0]})",
        R"({"rewardDailyGifts": [10, "x"]})", "not json"}) {
    std::string error;
    EXPECT_TRUE(ParseDailyGifts(bad, "gifts", &error).empty()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(DailyGiftDraw, EveryEntryOfTheTableIsDrawnAlikeTheLastOneToo) {
  const DailyGift gift({10, 20, 30});
  // The fixed seed makes the draws repeat from run to run, so the margin below cannot fail now and
  // then by chance.
  engine::Random random(7);
  std::map<int32_t, int> seen;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) ++seen[gift.Draw(random)];
  // A draw that stopped one short of the end would never give 30 and would leave two amounts here.
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [amount, count] : seen) {
    EXPECT_TRUE(amount == 10 || amount == 20 || amount == 30) << amount;
    // A third each, within a wide margin for chance.
    EXPECT_NEAR(double(count) / kDraws, 1.0 / 3, 0.02) << amount;
  }
  const DailyGift one({42});
  for (int i = 0; i < 50; ++i) EXPECT_EQ(one.Draw(random), 42);
  // An empty table has no entry to pick, so the draw gives 0 gold.
  EXPECT_EQ(DailyGift(std::vector<int32_t>{}).Draw(random), 0);
}

TEST(DailyGiftDue, OnceEachCalendarDay) {
  DataInGame data;
  const CalendarDate day{2025, 3, 9};
  // Never claimed.
  EXPECT_TRUE(DailyGift::IsDue(data, day));
  DailyGift::StampClaim(data, day);
  EXPECT_EQ(data.dayGift, 9);
  EXPECT_EQ(data.monthGift, 3);
  EXPECT_EQ(data.yearGift, 2025);
  EXPECT_FALSE(DailyGift::IsDue(data, day));
  EXPECT_TRUE(DailyGift::IsDue(data, NextDay(day)));
  // The same day of another month or year is another day.
  EXPECT_TRUE(DailyGift::IsDue(data, {2025, 4, 9}));
  EXPECT_TRUE(DailyGift::IsDue(data, {2026, 3, 9}));

  // Offering and claiming are kept apart: MarkOffered gets only the date and leaves the saved data
  // alone, so the gift object itself remembers the offer. After it the gift is still unclaimed,
  // yet it is not offered again that day. An empty table offers nothing even when a claim is due.
  DailyGift gift({10});
  EXPECT_TRUE(gift.ShouldOffer(data, NextDay(day)));
  gift.MarkOffered(NextDay(day));
  EXPECT_FALSE(gift.ShouldOffer(data, NextDay(day)));
  EXPECT_FALSE(DailyGift(std::vector<int32_t>{}).ShouldOffer(data, NextDay(day)));
}

// ------------------------------------------------------------------- daily challenge

class DailyChallengeTest : public ::testing::Test {
 protected:
  // Loading the whole index is done once for the suite. The tests share it through the static
  // pointer and must only read it.
  static void SetUpTestSuite() {
    index = new content::QuranIndex();
    index->loadQuranIndex(engine::Resources::Default());
  }
  static void TearDownTestSuite() { delete index; }
  static content::QuranIndex* index;
};
content::QuranIndex* DailyChallengeTest::index = nullptr;

TEST_F(DailyChallengeTest, ADateAlwaysGivesTheSameLevelOnEveryMachine) {
  const DailyChallenge challenge = DailyChallenge::ForWholeQuran(*index);
  // The whole Quran, each joined group once.
  EXPECT_EQ(challenge.levelCount(), BuildRangeAyatList(*index, 1, 114).size());
  EXPECT_LT(challenge.levelCount(), 6236u);
  // Fixed values: a change of the hash would give the players of two versions other days.
  EXPECT_EQ(DailyChallenge::DateHash({2025, 1, 1}), 0x5e7865cdc27c7924ull);
  // The level is an id of sura and aya: 020123 is aya 123 of sura 20. The result depends on the
  // level list as well as on the hash, so regrouping ayat in the shipped index can change these
  // values too.
  EXPECT_EQ(challenge.LevelOfDate({2025, 1, 1}), "020123");
  EXPECT_EQ(challenge.LevelOfDate({2025, 1, 2}), "003069");
  EXPECT_EQ(challenge.LevelOfDate({2026, 7, 19}), "035037");
}

TEST_F(DailyChallengeTest, NeighbouringDatesGiveDifferentLevelsAcrossTheQuran) {
  const DailyChallenge challenge = DailyChallenge::ForWholeQuran(*index);
  CalendarDate day{2025, 1, 1};
  std::set<std::string> levels;
  std::set<int> suras;
  std::string previous;
  // The walk covers each day of 2025. The previous level starts out empty, so the first comparison
  // passes, and the length is asserted before IdToPos takes the id apart.
  for (int i = 0; i < 365; ++i) {
    const std::string level = challenge.LevelOfDate(day);
    ASSERT_EQ(level.size(), 6u);
    EXPECT_NE(level, previous) << IsoText(day);
    previous = level;
    levels.insert(level);
    suras.insert(content::QuranIndex::IdToPos(level).first);
    day = NextDay(day);
  }
  EXPECT_GT(levels.size(), 340u);  // a few repeats by chance, no more
  EXPECT_GT(suras.size(), 80u);    // spread over the whole Quran, not one part
}

TEST(DailyChallengeDone, TheRewardDateIsTheDayOfTheFirstWin) {
  DataInGame data;
  const CalendarDate day{2025, 12, 31};
  EXPECT_FALSE(DailyChallenge::DoneOn(data, day));
  DailyChallenge::StampWin(data, day);
  EXPECT_TRUE(DailyChallenge::DoneOn(data, day));
  EXPECT_FALSE(DailyChallenge::DoneOn(data, NextDay(day)));
  EXPECT_EQ(NextDay(day), (CalendarDate{2026, 1, 1}));
  // Without levels there is nothing to choose from, and the answer is an empty id.
  EXPECT_TRUE(DailyChallenge(std::vector<std::string>{}).LevelOfDate(day).empty());
}

// ------------------------------------------------------------------------ motivation

TEST(MotivationRules, TheThresholdFollowsTheShowingsAndDefaultsToTen) {
  // The number of showings so far is the index into the list: 0 picks 3 and 1 picks 5. Past the
  // end the last entry holds, so 7 showings still give 5. Only an empty list falls back to 10.
  MotivationMessageParams p;
  const std::vector<int32_t> list{3, 5};
  EXPECT_EQ(Motivation::Threshold(p, list), 3);
  p.showCount = 1;
  EXPECT_EQ(Motivation::Threshold(p, list), 5);
  p.showCount = 7;
  EXPECT_EQ(Motivation::Threshold(p, list), 5);
  EXPECT_EQ(Motivation::Threshold(p, {}), 10);
}

TEST(MotivationRules, AShowingTakesTheCountersOn) {
  DataInGame data;
  data.motivationMessageParams.emplace();
  // This reference points into the optional, so the checks below see what TakeShowing changes in
  // place. Emplacing or resetting the optional would leave it dangling.
  auto& p = *data.motivationMessageParams;
  p.levelPassed = 2;
  // Two passed levels are below the first threshold of 3, so the call refuses and must leave the
  // count as it was.
  EXPECT_FALSE(Motivation::TakeShowing(data, {3, 5}));
  EXPECT_EQ(p.levelPassed, 2);
  p.levelPassed = 3;
  // Reaching the threshold is enough. The call itself resets the passed levels and counts the
  // showing, so the next message needs 5 levels; calling it merely to ask would use up a showing.
  EXPECT_TRUE(Motivation::TakeShowing(data, {3, 5}));
  EXPECT_EQ(p.levelPassed, 0);
  EXPECT_EQ(p.showCount, 1);
}

// A purchase at 10:00 with a snooze of 2 days holds the message until the midnight that ends
// the next day: two days from the midnight before the purchase.
struct SnoozeCase {
  LocalDateTime now;
  bool canShow;
};

class MotivationSnooze : public ::testing::TestWithParam<SnoozeCase> {};

TEST_P(MotivationSnooze, StartsYesterdayAndLastsWholeDays) {
  DataInGame data;
  // The data has no motivation parameters yet, so the call has to create them. The stored start is
  // the day before the purchase: 1 March 2025 goes back to 28 February.
  Motivation::SetMotivationSnoozStart(data, MakeLocalDateTime(2025, 3, 1, 10));
  ASSERT_TRUE(data.motivationMessageParams);
  EXPECT_EQ(data.motivationMessageParams->snoozeStartDay, 28);
  EXPECT_EQ(data.motivationMessageParams->snoozeStartMonth, 2);
  EXPECT_EQ(data.motivationMessageParams->snoozeStartYear, 2025);
  EXPECT_EQ(Motivation::CheckCanShowMotivation(data, GetParam().now, 2), GetParam().canShow);
}

// From midnight of 28 February, two days end at midnight of 2 March. The second and third cases
// sit one second apart on either side of that moment.
INSTANTIATE_TEST_SUITE_P(AroundTheEnd, MotivationSnooze,
                         ::testing::Values(SnoozeCase{MakeLocalDateTime(2025, 3, 1, 10), false},
                                           SnoozeCase{MakeLocalDateTime(2025, 3, 1, 23, 59, 59),
                                                      false},
                                           SnoozeCase{MakeLocalDateTime(2025, 3, 2, 0, 0, 0), true},
                                           SnoozeCase{MakeLocalDateTime(2025, 4, 1), true}));

TEST(MotivationRules, APurchaseStartsTheCountAgainAndNoSnoozeNeverHolds) {
  DataInGame data;
  // Data without motivation parameters has no snooze to respect, so the message may be shown.
  EXPECT_TRUE(Motivation::CheckCanShowMotivation(data, MakeLocalDateTime(2025, 1, 1), 7));
  data.motivationMessageParams.emplace();
  data.motivationMessageParams->levelPassed = 4;
  Motivation::SetMotivationSnoozStart(data, MakeLocalDateTime(2025, 1, 1, 12));
  EXPECT_EQ(data.motivationMessageParams->levelPassed, 0);
  // A start on the first of a month is the last day of the month before.
  EXPECT_EQ(data.motivationMessageParams->snoozeStartDay, 31);
  EXPECT_EQ(data.motivationMessageParams->snoozeStartYear, 2024);
  // A start that names no date holds nothing back.
  data.motivationMessageParams->snoozeStartMonth = 13;
  // This is one hour after the purchase, well within the 7 days, so only the impossible month 13
  // can be what lets the message through.
  EXPECT_TRUE(Motivation::CheckCanShowMotivation(data, MakeLocalDateTime(2025, 1, 1, 13), 7));
}

// ------------------------------------------------------------------------------ dates

TEST(CalendarDates, IsoDatesAreRealDatesOnly) {
  EXPECT_EQ(ParseIsoDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
  // Besides impossible dates, the form is strict: missing zeros, a short year, slashes and a
  // trailing space are refused as well.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-1", "24-01-01",
                          "2024/01/01", "2024-01-01 ", "", "abcd-ef-gh"})
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
  EXPECT_EQ(IsoText({2024, 3, 7}), "2024-03-07");
  // StoredDate takes day, month and year, the reverse of CalendarDate's order. Zeros and 31
  // February both give no date.
  EXPECT_FALSE(StoredDate(0, 0, 0));
  EXPECT_FALSE(StoredDate(31, 2, 2025));
}

TEST(CalendarDates, AClockOnADateKeepsTheTimeOfDay) {
  // The base clock stands still at a known time, so each part can be checked exactly. ClockOnDate
  // returns a clock and not a time, hence the second pair of parentheses; the date must come from
  // its first argument and the time of day from the base.
  const Clock base = [] { return MakeLocalDateTime(2030, 6, 15, 21, 45, 3); };
  const LocalParts p = PartsOf(ClockOnDate({2025, 1, 31}, base)());
  EXPECT_EQ(p.year, 2025);
  EXPECT_EQ(p.month, 1u);
  EXPECT_EQ(p.day, 31u);
  EXPECT_EQ(p.hour, 21);
  EXPECT_EQ(p.minute, 45);
  EXPECT_EQ(p.second, 3);
}

}  // namespace
