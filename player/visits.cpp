/*
 * Keeps the play-time total, the visit-day counters and the day marks of the current week in a
 * DataInGame owned by the caller. Local time comes from the injected clock, is split into calendar
 * parts by PartsOf, and is saved as en-US text that ParseEnUsGeneral has to read back at a later
 * visit. Between calls lastActionTime carries the start of the span being counted:
 * CalculateUsingTime adds up from it and moves it, while a gain of focus moves it without adding.
 * The same focus event starts the visit update, in which setVisitDaysCounters compares and stamps
 * the date before it hands on to setWeeklyVisits.
 */
#include "player/visits.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>

#include "engine/log.h"

namespace player {
namespace {

using namespace std::chrono;

// Usage time counts only from a last action of this era; the smallest date means "none yet".
constexpr int kFirstCountedYear = 2021;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads 1..maxDigits decimal digits at the front of `s`.
bool TakeNumber(std::string_view& s, int maxDigits, int& out) {
  int digits = 0;
  while (digits < static_cast<int>(s.size()) && s[static_cast<size_t>(digits)] >= '0' &&
         s[static_cast<size_t>(digits)] <= '9') {
    ++digits;
  }
  // A longer run is refused whole, not cut: "123/4/2024" fails at the month instead of being read
  // as 12 with a stray 3.
  if (digits == 0 || digits > maxDigits) return false;
  // The run holds digits alone and callers allow at most 4, so the conversion can neither fail nor
  // overflow an int.
  std::from_chars(s.data(), s.data() + digits, out);
  s.remove_prefix(static_cast<size_t>(digits));
  return true;
}

// On a mismatch `s` is left untouched, so a caller can go on to try another form at the same
// place.
bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

// A space, or the no-break spaces some culture tables put before AM/PM.
bool TakeSpace(std::string_view& s) {
  bool any = false;
  for (;;) {
    if (TakeChar(s, ' ')) {
      any = true;
    } else if (s.starts_with("\xC2\xA0")) {  // U+00A0
      s.remove_prefix(2);
      any = true;
    } else if (s.starts_with("\xE2\x80\xAF")) {  // U+202F
      s.remove_prefix(3);
      any = true;
    } else {
      return any;
    }
  }
}

// Only `a` is raised to capitals, so `b` has to be passed in capitals already.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

LocalDateTime SystemLocalNow() {
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // The calendar fields stop at whole seconds, so the fraction is taken from the same clock
  // reading. A time before 1970 leaves a negative remainder, which becomes 0.
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()) % seconds{1};
  return MakeLocalDateTime(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                           static_cast<unsigned>(tm.tm_mday), tm.tm_hour, tm.tm_min, tm.tm_sec,
                           static_cast<int>(micros.count() < 0 ? 0 : micros.count()));
}

LocalDateTime MakeLocalDateTime(int year, unsigned month, unsigned day, int hour, int minute,
                                int second, int microsecond) {
  // The month must be 1-12. A day past the end of its month is not refused but rolls over: 2023,
  // 2, 30 gives 2 March 2023.
  const local_days date{std::chrono::year{year} / std::chrono::month{month} /
                        std::chrono::day{day}};
  return LocalDateTime{date} + hours{hour} + minutes{minute} + seconds{second} +
         microseconds{microsecond};
}

LocalParts PartsOf(LocalDateTime t) {
  // floor rounds down for dates before 1970 too, where a plain cast would round up, so t - date
  // stays within one day.
  const auto date = floor<days>(t);
  const year_month_day ymd{date};
  const hh_mm_ss hms{floor<seconds>(t - date)};
  LocalParts p;
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<unsigned>(ymd.month());
  p.day = static_cast<unsigned>(ymd.day());
  p.hour = static_cast<int>(hms.hours().count());
  p.minute = static_cast<int>(hms.minutes().count());
  p.second = static_cast<int>(hms.seconds().count());
  // 1 January is day 1, hence the + 1: 7 March 2024 lies 66 days after it and gives 67.
  p.dayOfYear = static_cast<int>((date - local_days{ymd.year() / January / 1}).count()) + 1;
  // ISO numbers run from 1 for Monday to 7 for Sunday; one less makes them indexes into a
  // seven-day list.
  p.weekdayFromMonday = static_cast<int>(weekday{date}.iso_encoding()) - 1;
  return p;
}

std::string FormatEnUsGeneral(LocalDateTime t) {
  const LocalParts p = PartsOf(t);
  // Hours 0 and 12 both leave remainder 0 and are written as 12, so 0 becomes 12 AM and 15 becomes
  // 3 PM.
  const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u/%u/%04d %d:%02d:%02d %s", p.month, p.day, p.year, hour12,
                p.minute, p.second, p.hour < 12 ? "AM" : "PM");
  return buf;
}

std::optional<LocalDateTime> ParseEnUsGeneral(std::string_view text) {
  std::string_view s = Trim(text);
  int month = 0, day = 0, year = 0;
  if (!TakeNumber(s, 2, month) || !TakeChar(s, '/') || !TakeNumber(s, 2, day) ||
      !TakeChar(s, '/') || !TakeNumber(s, 4, year)) {
    return std::nullopt;
  }
  const year_month_day ymd{std::chrono::year{year} /
                           std::chrono::month{static_cast<unsigned>(month)} /
                           std::chrono::day{static_cast<unsigned>(day)}};
  // ok() refuses dates such as 2/30, but the calendar type knows a year 0, which needs its own
  // test.
  if (year < 1 || !ymd.ok()) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  if (!s.empty()) {
    if (!TakeSpace(s) || !TakeNumber(s, 2, hour) || !TakeChar(s, ':') ||
        !TakeNumber(s, 2, minute)) {
      return std::nullopt;
    }
    if (TakeChar(s, ':') && !TakeNumber(s, 2, second)) return std::nullopt;
    if (minute > 59 || second > 59) return std::nullopt;
    if (!s.empty()) {
      if (!TakeSpace(s)) return std::nullopt;
      const bool am = EqualsNoCase(s, "AM");
      const bool pm = EqualsNoCase(s, "PM");
      // `s` must now be exactly the marker, so text after it fails as well. With a marker the hour
      // is 1-12: "0:30 AM" and "13:00 PM" are both refused.
      if ((!am && !pm) || hour < 1 || hour > 12) return std::nullopt;
      // 12 AM gives 0, 12 PM gives 12 and 4 PM gives 16.
      hour = hour % 12 + (pm ? 12 : 0);
    } else if (hour > 23) {
      return std::nullopt;
    }
  }
  return LocalDateTime{local_days{ymd}} + hours{hour} + minutes{minute} + seconds{second};
}

// Calling an empty function would throw, so one passed in is replaced by the system clock.
Visits::Visits(Clock clock) : clock_(clock ? std::move(clock) : Clock(SystemLocalNow)) {}

LocalDateTime Visits::Now() const { return clock_(); }

void Visits::CalculateUsingTime(DataInGame& data) {
  LocalDateTime now{};
  try {
    now = Now();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("usage time: cannot read the clock: ") + e.what());
    // lastActionTime stays as it was, so the next call that can read the clock still counts this
    // span.
    return;
  }
  if (PartsOf(lastActionTime).year >= kFirstCountedYear) {
    const auto elapsed = now - lastActionTime;
    if (elapsed >= seconds{1}) {
      const int64_t whole = duration_cast<seconds>(elapsed).count();
      // Saturate: a clock thrown years ahead must not wrap the total into the negative.
      const int64_t total = static_cast<int64_t>(data.totalUsingSeconds) + whole;
      data.totalUsingSeconds =
          static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    }
  }
  // Moved also when nothing was added. After the clock is set back no time is subtracted, and
  // counting goes on from the new reading.
  lastActionTime = now;
}

void Visits::OnApplicationFocus(bool focusStatus, DataInGame* data) {
  if (!focusStatus) return;
  lastActionTime = Now();
  if (data) setVisitDaysCounters(*data);
}

void Visits::setVisitDaysCounters(DataInGame& data) const {
  const LocalDateTime now = Now();
  if (!data.lastVisitDate.empty()) {
    if (const auto last = ParseEnUsGeneral(data.lastVisitDate)) {
      // Calendar dates, not spans of time: late on one day and early on the next are two
      // visit days in a row; the same date is one visit day however far apart in the day.
      const local_days today = floor<days>(now);
      const local_days lastDay = floor<days>(*last);
      if (today != lastDay) {
        ++data.totalVisitDays;
        // With a last visit on 3 May and a run of 5, a visit on 4 May makes it 6 and one on 6 May
        // makes it 1.
        data.daysVisitInSequince = lastDay + days{1} == today ? data.daysVisitInSequince + 1 : 1;
      }
    } else {
      // The counters are kept as they are; the date is stamped afresh below.
      engine::Log::Warning("visits: last visit date \"" + data.lastVisitDate +
                           "\" cannot be read; visit counters left unchanged");
    }
  } else {
    data.totalVisitDays = 1;
    data.daysVisitInSequince = 1;
  }
  // Stamped only after the comparison above, which needs the old date.
  data.lastVisitDate = FormatEnUsGeneral(now);
  setWeeklyVisits(data);
}

WeekAndDay Visits::getWeekAndDay() const {
  const LocalDateTime now = Now();
  const int order = PartsOf(now).weekdayFromMonday;
  // The year is that of the Monday, not of today: Wednesday 1 January 2025 has order 2 and leads
  // back to 30 December 2024, day 365 of 2024. Days on both sides of New Year thus share one week
  // record.
  const LocalParts monday = PartsOf(now - days{order});
  return WeekAndDay{order, monday.dayOfYear, monday.year};
}

void Visits::setWeeklyVisits(DataInGame& data) const {
  const WeekAndDay w = getWeekAndDay();
  const auto& start = data.weeklyVisitsStartDayYear;
  // Day and year must both match; a missing or short record counts as another week and is replaced
  // below.
  if (start.size() >= 2 && start[0] == w.mondayDayOfYear && start[1] == w.mondayYear) {
    // A stored week of the wrong length is padded rather than written out of bounds.
    if (data.weeklyVisits.size() < 7) data.weeklyVisits.resize(7, 0);
    // Set, not added to, so several visits on one day leave the same mark.
    data.weeklyVisits[static_cast<size_t>(w.todayOrder)] = 1;
    return;
  }
  data.weeklyVisitsStartDayYear = getWeekStart(w.mondayDayOfYear, w.mondayYear);
  data.weeklyVisits = getNewWeek(w.todayOrder);
}

std::vector<int32_t> Visits::getWeekStart(int32_t weekFirst_DayOffYear, int32_t weekFirst_Year) {
  return {weekFirst_DayOffYear, weekFirst_Year};
}

std::vector<int32_t> Visits::getNewWeek(int32_t todayOrder) {
  std::vector<int32_t> week(7, 0);
  if (todayOrder >= 0 && todayOrder < 7) week[static_cast<size_t>(todayOrder)] = 1;
  return week;
}

}  // namespace player
