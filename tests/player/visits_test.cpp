// Visit days, their run, the week record and the usage time, on fixed local dates.
#include "player/visits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

using namespace player;
using std::chrono::milliseconds;

namespace {

// A clock the test sets by hand.
struct FakeClock {
  // Tests that leave this alone run on Thursday 7 March 2024. Several expectations depend on it,
  // such as the restamped "3/7/2024 4:05:09 PM" and a last visit on 3/6 counting as the day
  // before, so changing it breaks them.
  LocalDateTime now = MakeLocalDateTime(2024, 3, 7, 16, 5, 9);
  // The returned function holds a pointer to this object and reads `now` at each call, so a test
  // can move the time after building its Visits. The clock therefore has to outlive the Visits and
  // stay where it is; the tests declare it first for that.
  Clock clock() {
    return [this] { return now; };
  }
};

// ---- en-US general date form ----

struct FormatCase {
  LocalDateTime t;
  const char* text;
};

// The rows cover the two places where a 12-hour clock goes wrong: hour 0 is written as 12 AM and
// hour 12 as 12 PM. Month, day and hour carry no leading zero, while minutes and seconds have two
// digits, as in "10/10/2024 1:02:03 AM".
TEST(EnUsDate, WritesTheGeneralFormAndReadsItBack) {
  const FormatCase cases[] = {
      {MakeLocalDateTime(2024, 3, 7, 16, 5, 9), "3/7/2024 4:05:09 PM"},
      {MakeLocalDateTime(2025, 1, 1, 0, 0, 0), "1/1/2025 12:00:00 AM"},
      {MakeLocalDateTime(2023, 12, 31, 12, 30, 0), "12/31/2023 12:30:00 PM"},
      {MakeLocalDateTime(2024, 2, 29, 23, 59, 59), "2/29/2024 11:59:59 PM"},
      {MakeLocalDateTime(2024, 10, 10, 1, 2, 3), "10/10/2024 1:02:03 AM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatEnUsGeneral(c.t), c.text);
    const auto back = ParseEnUsGeneral(c.text);
    // Stops the test here when nothing was read, because the next line dereferences the optional.
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.t) << c.text;
  }
  // Fractions of a second are not part of the form.
  EXPECT_EQ(FormatEnUsGeneral(MakeLocalDateTime(2024, 3, 7, 16, 5, 9, 999999)),
            "3/7/2024 4:05:09 PM");
}

// Leading zeros, a lower-case marker and outer blanks are accepted. Missing seconds read as 0 and
// a missing time as midnight. Without a marker the hour is taken as 24-hour time, so 16:05:09
// stays 16. The bytes E2 80 AF are a narrow no-break space in UTF-8, which some formatters put
// before PM.
TEST(EnUsDate, ReadsNearbyFormsOtherWritersUse) {
  const struct {
    const char* text;
    LocalDateTime t;
  } cases[] = {
      {"03/07/2024 04:05:09 pm", MakeLocalDateTime(2024, 3, 7, 16, 5, 9)},
      {"3/7/2024 4:05 PM", MakeLocalDateTime(2024, 3, 7, 16, 5, 0)},
      {"3/7/2024", MakeLocalDateTime(2024, 3, 7)},
      {"3/7/2024 16:05:09", MakeLocalDateTime(2024, 3, 7, 16, 5, 9)},
      {"3/7/2024 4:05:09\xE2\x80\xAFPM", MakeLocalDateTime(2024, 3, 7, 16, 5, 9)},
      {"  3/7/2024 4:05:09 AM ", MakeLocalDateTime(2024, 3, 7, 4, 5, 9)},
  };
  for (const auto& c : cases) {
    const auto t = ParseEnUsGeneral(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(*t, c.t) << c.text;
  }
}

// Three kinds of refusal: another layout, a field out of range, and text left over after a
// complete date. The range depends on the rest of the value: hour 13 is fine alone but not with
// PM, 0 is not a 12-hour hour, and 30 February is refused although 30 is a possible day.
TEST(EnUsDate, RefusesWhatIsNotADate) {
  for (const char* text : {"", "garbage", "2024-03-07 16:05:09", "7.3.2024", "13/1/2024 1:00:00 PM",
                           "2/30/2023 1:00:00 PM", "3/7/2024 13:00:00 PM", "3/7/2024 0:10:00 AM",
                           "3/7/2024 24:00:00", "3/7/2024 4:65:00 PM", "3/7/2024 4:05:09 XM",
                           "3/7/2024 4:05:09 PMx", "3/7/0 4:05:09 PM", "3/7/2024x"}) {
    EXPECT_FALSE(ParseEnUsGeneral(text).has_value()) << text;
  }
}

// ---- visit days and their run ----

struct VisitCase {
  const char* name;
  std::string lastVisit;  // empty: never visited
  LocalDateTime now;
  // The counters stored before the visit, followed by those expected after it. The total and the
  // run move separately: after a gap the total still grows by one while the run falls back to 1.
  int32_t totalBefore, runBefore;
  int32_t totalAfter, runAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// message. It has to stay in the namespace of VisitCase to be found.
void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }

class VisitDays : public ::testing::TestWithParam<VisitCase> {};

// Each row is one stored state, one visit at a fixed time and the state expected afterwards. A new
// DataInGame and Visits are made per row, so no row depends on another.
TEST_P(VisitDays, CountsNewDaysAndTheirRun) {
  const VisitCase& c = GetParam();
  FakeClock clock;
  clock.now = c.now;
  Visits visits(clock.clock());
  DataInGame d;
  d.lastVisitDate = c.lastVisit;
  d.totalVisitDays = c.totalBefore;
  d.daysVisitInSequince = c.runBefore;

  visits.setVisitDaysCounters(d);

  EXPECT_EQ(d.totalVisitDays, c.totalAfter);
  EXPECT_EQ(d.daysVisitInSequince, c.runAfter);
  // The stamp is rewritten even when the day was already counted, and in the general form whatever
  // form was stored: "3/7/2024 23:30:00" becomes "3/7/2024 11:45:00 PM".
  EXPECT_EQ(d.lastVisitDate, FormatEnUsGeneral(c.now));
}

// What counts is the calendar date, not the hours elapsed. From 11:50 PM to 12:10 AM is twenty
// minutes yet a new day, so 5 and 3 become 6 and 4; from 10 PM to 1 AM two dates on is 27 hours
// yet a missed day, giving 6 and 1. The closing lambda turns the row names into test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FixedDates, VisitDays,
    ::testing::Values(
        VisitCase{"FirstVisitEver", "", MakeLocalDateTime(2024, 3, 7, 10), 0, 0, 1, 1},
        VisitCase{"SameDayLater", "3/7/2024 8:00:00 AM", MakeLocalDateTime(2024, 3, 7, 23, 59), 5,
                  3, 5, 3},
        VisitCase{"SameDayFromMidnightToMidnight", "3/7/2024 12:00:00 AM",
                  MakeLocalDateTime(2024, 3, 7, 23, 59, 59), 5, 3, 5, 3},
        VisitCase{"NextDay", "3/7/2024 8:00:00 AM", MakeLocalDateTime(2024, 3, 8, 9), 5, 3, 6, 4},
        VisitCase{"NextDayAfterOnlyMinutes", "3/7/2024 11:50:00 PM",
                  MakeLocalDateTime(2024, 3, 8, 0, 10), 5, 3, 6, 4},
        VisitCase{"NextDayAlmostTwoDaysLater", "3/7/2024 12:00:00 AM",
                  MakeLocalDateTime(2024, 3, 8, 23, 59), 5, 3, 6, 4},
        VisitCase{"ThreeDaysLater", "3/7/2024 8:00:00 AM", MakeLocalDateTime(2024, 3, 10, 9), 5, 3,
                  6, 1},
        // Two dates on, under two days of time: a day was missed.
        VisitCase{"TwoDatesOnButUnderTwoDays", "3/7/2024 10:00:00 PM",
                  MakeLocalDateTime(2024, 3, 9, 1), 5, 3, 6, 1},
        // The same day of the month a month (or a year) later is another date.
        VisitCase{"SameDayOfMonthAMonthLater", "3/7/2024 8:00:00 AM",
                  MakeLocalDateTime(2024, 4, 7, 9), 5, 3, 6, 1},
        VisitCase{"SameDateAYearLater", "3/7/2024 8:00:00 AM", MakeLocalDateTime(2025, 3, 7, 8), 5,
                  3, 6, 1},
        VisitCase{"MonthBoundary", "1/31/2024 9:00:00 PM", MakeLocalDateTime(2024, 2, 1, 8), 5, 3,
                  6, 4},
        VisitCase{"LeapDayBoundary", "2/28/2024 9:00:00 PM", MakeLocalDateTime(2024, 2, 29, 8), 5,
                  3, 6, 4},
        VisitCase{"AfterTheLeapDay", "2/29/2024 11:00:00 PM", MakeLocalDateTime(2024, 3, 1, 7), 5,
                  3, 6, 4},
        VisitCase{"NoLeapDayIn2023", "2/28/2023 9:00:00 PM", MakeLocalDateTime(2023, 3, 1, 8), 5, 3,
                  6, 4},
        VisitCase{"YearBoundary", "12/31/2023 11:59:00 PM", MakeLocalDateTime(2024, 1, 1, 0, 1), 5,
                  3, 6, 4},
        VisitCase{"YearBoundaryWithGap", "12/30/2023 11:00:00 AM",
                  MakeLocalDateTime(2024, 1, 2, 12), 5, 3, 6, 1},
        // A clock set back to an earlier date: another date, but not the day after.
        VisitCase{"ClockSetBackADay", "3/8/2024 9:00:00 AM", MakeLocalDateTime(2024, 3, 7, 9), 5, 3,
                  6, 1},
        // Stored by other writers: a date alone, a 24-hour time.
        VisitCase{"StoredDateWithoutTime", "3/7/2024", MakeLocalDateTime(2024, 3, 8, 9), 5, 3, 6,
                  4},
        VisitCase{"StoredTwentyFourHourTime", "3/7/2024 23:30:00",
                  MakeLocalDateTime(2024, 3, 7, 23, 45), 5, 3, 5, 3}),
    [](const auto& row) { return std::string(row.param.name); });

// Damaged text is not handled like an empty one, which starts the run at 1. The player keeps 40
// and 6, and the fresh stamp gives the next visit a readable date to count from.
TEST(VisitDaysDamaged, UnreadableLastVisitKeepsTheCountersAndRestampsTheDate) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;
  d.lastVisitDate = "yesterday-ish";
  d.totalVisitDays = 40;
  d.daysVisitInSequince = 6;
  visits.setVisitDaysCounters(d);
  EXPECT_EQ(d.totalVisitDays, 40);
  EXPECT_EQ(d.daysVisitInSequince, 6);
  EXPECT_EQ(d.lastVisitDate, "3/7/2024 4:05:09 PM");
}

// ---- the week record ----

TEST(WeekRecord, WeekAndDayCountFromMondayAcrossTheYearEnd) {
  FakeClock clock;
  Visits visits(clock.clock());
  const struct {
    LocalDateTime now;
    // `order` runs from 0 for Monday to 6 for Sunday. The day of the year counts from 1, so 4
    // March 2024 is 31 + 29 + 4 = 64.
    int32_t order, mondayDay, mondayYear;
  } cases[] = {
      {MakeLocalDateTime(2024, 3, 4, 12), 0, 64, 2024},   // a Monday: day 64 of a leap year
      {MakeLocalDateTime(2024, 3, 10, 23), 6, 64, 2024},  // the Sunday after it
      {MakeLocalDateTime(2025, 1, 1, 9), 2, 365, 2024},   // Wednesday; Monday was 12/30/2024
      {MakeLocalDateTime(2023, 1, 1, 9), 6, 360, 2022},   // Sunday; Monday was 12/26/2022
  };
  for (const auto& c : cases) {
    clock.now = c.now;
    const WeekAndDay w = visits.getWeekAndDay();
    EXPECT_EQ(w.todayOrder, c.order) << FormatEnUsGeneral(c.now);
    EXPECT_EQ(w.mondayDayOfYear, c.mondayDay) << FormatEnUsGeneral(c.now);
    // The year belongs to the Monday, not to today. On 1 January 2025 the week began on day 365 of
    // 2024, and pairing that day with 2025 would name a different week.
    EXPECT_EQ(w.mondayYear, c.mondayYear) << FormatEnUsGeneral(c.now);
  }
}

TEST(WeekRecord, SundayMarksSixAndTheNextMondayStartsANewWeek) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;

  clock.now = MakeLocalDateTime(2024, 3, 6, 10);  // Wednesday: a first visit makes the week
  // The record is still empty here, so this call has to create seven days and the week's start
  // before it can mark Wednesday at position 2.
  visits.setWeeklyVisits(d);
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(d.weeklyVisitsStartDayYear, (std::vector<int32_t>{64, 2024}));

  clock.now = MakeLocalDateTime(2024, 3, 10, 22);  // Sunday of the same week
  visits.setWeeklyVisits(d);
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 1}));

  // Seven days later the week's Monday is day 64 + 7 = 71. The stored start no longer matches, so
  // the old marks are dropped rather than carried over.
  clock.now = MakeLocalDateTime(2024, 3, 11, 7);  // the following Monday
  visits.setWeeklyVisits(d);
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.weeklyVisitsStartDayYear, (std::vector<int32_t>{71, 2024}));
}

// The day number 64 matches and the year alone differs. A comparison by day only would keep the
// old marks and give 1, 1, 1 at the front instead of a single mark for Wednesday.
TEST(WeekRecord, SameMondayOfAnotherYearIsAnotherWeek) {
  FakeClock clock;
  clock.now = MakeLocalDateTime(2024, 3, 6, 10);  // week of Monday, day 64 of 2024
  Visits visits(clock.clock());
  DataInGame d;
  d.weeklyVisits = {1, 1, 0, 0, 0, 0, 0};
  d.weeklyVisitsStartDayYear = {64, 2023};
  visits.setWeeklyVisits(d);
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(d.weeklyVisitsStartDayYear, (std::vector<int32_t>{64, 2024}));
}

// The stored week matches the current one, so its mark must survive, but it has one entry and
// Sunday writes at index 6. The record has to grow to seven, filled with zeros, before that write.
TEST(WeekRecord, AShortStoredWeekIsPaddedNotOverrun) {
  FakeClock clock;
  clock.now = MakeLocalDateTime(2024, 3, 10, 10);  // Sunday, position 6
  Visits visits(clock.clock());
  DataInGame d;
  d.weeklyVisits = {1};
  d.weeklyVisitsStartDayYear = {64, 2024};
  visits.setWeeklyVisits(d);
  EXPECT_EQ(d.weeklyVisits, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 1}));
}

// One call to setVisitDaysCounters covers both records, so its callers need no separate
// setWeeklyVisits.
TEST(WeekRecord, VisitCounterUpdatesTheWeekToo) {
  FakeClock clock;
  clock.now = MakeLocalDateTime(2024, 3, 10, 10);
  Visits visits(clock.clock());
  DataInGame d;
  visits.setVisitDaysCounters(d);
  EXPECT_EQ(d.weeklyVisits, Visits::getNewWeek(6));
  EXPECT_EQ(d.weeklyVisitsStartDayYear, Visits::getWeekStart(64, 2024));
}

// ---- usage time ----

TEST(UsageTime, CountsWholeSecondsBetweenActionsOnly) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;
  d.totalUsingSeconds = 100;

  visits.CalculateUsingTime(d);  // first action of the run: nothing to count yet
  EXPECT_EQ(d.totalUsingSeconds, 100);

  clock.now += milliseconds(500);
  visits.CalculateUsingTime(d);
  EXPECT_EQ(d.totalUsingSeconds, 100) << "half a second adds nothing";

  // Fractions are dropped at each action and not saved up. Carrying the earlier half second over
  // would make 91.2 s and a total of 191.
  clock.now += milliseconds(90700);
  visits.CalculateUsingTime(d);
  EXPECT_EQ(d.totalUsingSeconds, 190) << "90.7 s adds 90";
}

TEST(UsageTime, TimeAwayFromTheAppIsNotCounted) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;
  visits.CalculateUsingTime(d);

  clock.now += std::chrono::seconds(10);
  visits.OnApplicationFocus(false, &d);  // losing focus changes nothing
  clock.now += std::chrono::hours(3);
  visits.OnApplicationFocus(true, &d);  // back: counting restarts here
  clock.now += std::chrono::seconds(20);
  visits.CalculateUsingTime(d);
  // The ten seconds before focus was lost are not in the total either. Regaining focus moves the
  // starting point without adding the interval, so the result is 20 and not 30.
  EXPECT_EQ(d.totalUsingSeconds, 20);
}

// A null state is allowed: there are no counters to update, but the starting point still moves to
// now.
TEST(UsageTime, FocusBeforeTheStateExistsOnlyRestartsTheCount) {
  FakeClock clock;
  Visits visits(clock.clock());
  visits.OnApplicationFocus(true, nullptr);
  EXPECT_EQ(visits.lastActionTime, clock.now);
}

// Returning to the app goes through the same day count as setVisitDaysCounters: 6 March to 7 March
// is the next day, so both counters go from 2 to 3.
TEST(UsageTime, GainOfFocusStartsAVisit) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;
  d.lastVisitDate = "3/6/2024 9:00:00 PM";
  d.totalVisitDays = 2;
  d.daysVisitInSequince = 2;
  visits.OnApplicationFocus(true, &d);
  EXPECT_EQ(d.totalVisitDays, 3);
  EXPECT_EQ(d.daysVisitInSequince, 3);
}

TEST(UsageTime, AClockThrownFarAheadSaturatesTheTotal) {
  FakeClock clock;
  Visits visits(clock.clock());
  DataInGame d;
  d.totalUsingSeconds = 2'000'000'000;
  visits.CalculateUsingTime(d);
  // A hundred years of 365 days is 3,153,600,000 seconds, which does not fit a signed 32-bit
  // integer even before the stored two billion is added. Both the difference and the sum need a
  // wider type, and the result stops at the 32-bit maximum.
  clock.now += std::chrono::hours(24 * 365 * 100);
  visits.CalculateUsingTime(d);
  EXPECT_EQ(d.totalUsingSeconds, 2147483647);
}

}  // namespace
