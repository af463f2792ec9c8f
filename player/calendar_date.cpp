/*
 * Turns dates between their forms: a local time point, "YYYY-MM-DD" text, three stored integers
 * and the CalendarDate that ties them together. Text and stored fields pass through one validity
 * check, while NextDay, IsoText and ClockOnDate take their date as given. ClockOnDate wraps
 * another clock, so code that asks Today sees a fixed date.
 */
#include "player/calendar_date.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace player {

using namespace std::chrono;

namespace {

// ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 gives nothing. The year
// limits keep to the four digits that ParseIsoDate reads.
std::optional<CalendarDate> Valid(int year, unsigned month, unsigned day) {
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                           std::chrono::day{day}};
  if (year < 1 || year > 9999 || !ymd.ok()) return std::nullopt;
  return CalendarDate{year, month, day};
}

}  // namespace

CalendarDate DateOf(LocalDateTime t) {
  const LocalParts p = PartsOf(t);
  return {p.year, p.month, p.day};
}

CalendarDate Today(const Clock& clock) { return DateOf(clock ? clock() : SystemLocalNow()); }

CalendarDate NextDay(CalendarDate date) {
  // Adding on the day count carries over month and year ends: 2023-12-31 becomes 2024-01-01.
  const local_days d = local_days{std::chrono::year{date.year} / std::chrono::month{date.month} /
                                  std::chrono::day{date.day}} +
                       days{1};
  const year_month_day ymd{d};
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t length, int& out) {
    // Digits are checked first because from_chars would take a minus sign and its result is not
    // looked at.
    for (size_t i = from; i < from + length; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + from, text.data() + from + length, out);
    return true;
  };
  int y = 0, m = 0, d = 0;
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
  return Valid(y, unsigned(m), unsigned(d));
}

std::string IsoText(CalendarDate date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", date.year, date.month, date.day);
  return buf;
}

std::optional<CalendarDate> StoredDate(int32_t day, int32_t month, int32_t year) {
  if (day <= 0 || month <= 0 || year <= 0) return std::nullopt;
  return Valid(year, unsigned(month), unsigned(day));
}

Clock ClockOnDate(CalendarDate date, Clock base) {
  if (!base) base = SystemLocalNow;
  return [date, base] {
    const LocalDateTime now = base();
    // What is left after midnight is taken off: a base at 14:30 gives 14:30 on `date`. When the
    // base passes midnight, the time restarts at 00:00 on the same date.
    const auto timeOfDay = now - floor<days>(now);
    return LocalDateTime{local_days{std::chrono::year{date.year} / std::chrono::month{date.month} /
                                    std::chrono::day{date.day}}} +
           timeOfDay;
  };
}

}  // namespace player
