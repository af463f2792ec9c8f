// Calendar dates of the local device time, as the daily rewards keep them (day of month,
// month 1-12, year), and a clock that stands on a chosen date (--today, for tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/visits.h"

namespace player {

struct CalendarDate {
  int year = 1;
  unsigned month = 1;  // 1-12
  unsigned day = 1;    // 1-31

  bool operator==(const CalendarDate&) const = default;
};

CalendarDate DateOf(LocalDateTime t);
// Today by the clock (the device's when unset).
CalendarDate Today(const Clock& clock);
// The calendar day after `date`.
CalendarDate NextDay(CalendarDate date);
// "YYYY-MM-DD" with a real date (leap years counted); nothing for any other text.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);
std::string IsoText(CalendarDate date);
// A date stored as three fields; nothing when they name no real date (0 = never stored).
std::optional<CalendarDate> StoredDate(int32_t day, int32_t month, int32_t year);

// A clock on `date` at the time of day of `base` (the device's when unset): dates move only
// when the test says so, time of day goes on.
Clock ClockOnDate(CalendarDate date, Clock base = SystemLocalNow);

}  // namespace player
