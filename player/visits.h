// How the player uses the game: time of use, visit days and their run, the days of the current
// week, all kept in the saved state. Dates are local device time, taken from an injected clock
// so that the arithmetic can be checked on fixed dates.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/data_in_game.h"

namespace player {

// A local date and time with microseconds.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;
// Returns the current local date and time.
using Clock = std::function<LocalDateTime()>;

// The device's local time now.
LocalDateTime SystemLocalNow();
// A local date and time from its parts (month 1-12); for tests and fixed dates.
LocalDateTime MakeLocalDateTime(int year, unsigned month, unsigned day, int hour = 0,
                                int minute = 0, int second = 0, int microsecond = 0);

// Calendar parts of a local time.
struct LocalParts {
  int year = 1;
  unsigned month = 1;  // 1-12
  unsigned day = 1;    // 1-31
  int hour = 0, minute = 0, second = 0;
  int dayOfYear = 1;          // 1-366
  int weekdayFromMonday = 0;  // 0 Monday .. 6 Sunday
};
LocalParts PartsOf(LocalDateTime t);

// The en-US general form: month/day/year, then the 12-hour time with seconds and AM/PM,
// e.g. "3/7/2024 4:05:09 PM".
std::string FormatEnUsGeneral(LocalDateTime t);
// Reads that form back. Also accepted: no time (midnight), no seconds, a 24-hour time without
// AM/PM, and a no-break space before AM/PM. Nothing for any other text or an impossible date.
std::optional<LocalDateTime> ParseEnUsGeneral(std::string_view text);

struct WeekAndDay {
  int32_t todayOrder = 0;       // 0 Monday .. 6 Sunday
  int32_t mondayDayOfYear = 1;  // day of the year of this week's Monday
  int32_t mondayYear = 1;       // year of that Monday
};

class Visits {
 public:
  explicit Visits(Clock clock = SystemLocalNow);

  LocalDateTime Now() const;

  // The smallest date until the first action of the run.
  LocalDateTime lastActionTime = MakeLocalDateTime(1, 1, 1);

  // Adds the whole seconds since the last action (when there was one this run) to
  // totalUsingSeconds, then makes now the last action.
  void CalculateUsingTime(DataInGame& data);
  // On a gain of focus: time away is not counted, and a new visit may begin. `data` is null
  // before the saved state is loaded; start-up then runs the visit update itself.
  void OnApplicationFocus(bool focusStatus, DataInGame* data);
  // A local calendar date other than that of lastVisitDate is a new visit day; the run grows
  // when that date was yesterday and starts again at 1 otherwise. Stamps now, updates the week.
  void setVisitDaysCounters(DataInGame& data) const;
  // Marks today in the week record, starting a new week record when the week changed.
  void setWeeklyVisits(DataInGame& data) const;
  WeekAndDay getWeekAndDay() const;
  static std::vector<int32_t> getWeekStart(int32_t weekFirst_DayOffYear, int32_t weekFirst_Year);
  static std::vector<int32_t> getNewWeek(int32_t todayOrder);

 private:
  Clock clock_;
};

}  // namespace player
