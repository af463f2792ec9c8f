/*
 * Decides when the motivation message may show, working on the counters of the record passed in
 * and leaving the save to the caller. Level starts are compared with a threshold that depends on
 * the showings so far, and a purchase sets a snooze date and clears the count.
 */
#include "player/motivation.h"

#include <algorithm>
#include <chrono>

#include "player/calendar_date.h"

namespace player {

bool Motivation::CheckCanShowMotivation(const DataInGame& data, LocalDateTime now,
                                        int32_t snoozeDaysAfterPayment) {
  if (!data.motivationMessageParams || data.motivationMessageParams->snoozeStartDay <= 0)
    return true;
  const MotivationMessageParams& p = *data.motivationMessageParams;
  const std::optional<CalendarDate> start =
      StoredDate(p.snoozeStartDay, p.snoozeStartMonth, p.snoozeStartYear);
  // A start that names no date cannot hold the message back.
  if (!start) return true;
  const LocalDateTime midnight = MakeLocalDateTime(start->year, start->month, start->day);
  // Days are fractional: from midnight of 3 March to noon of 5 March is 2.5, enough for a snooze
  // of 2 days but not of 3.
  const double days = std::chrono::duration<double, std::ratio<86400>>(now - midnight).count();
  return days >= double(snoozeDaysAfterPayment);
}

int32_t Motivation::Threshold(const MotivationMessageParams& params,
                              const std::vector<int32_t>& showAfterLevels) {
  if (showAfterLevels.empty()) return kDefaultThreshold;
  const size_t last = showAfterLevels.size() - 1;
  // With {5, 10, 20}, showCount 1 gives 10 and showCount 7 stays on 20; a negative count uses the
  // first entry.
  return showAfterLevels[std::min(last, size_t(std::max(0, params.showCount)))];
}

bool Motivation::TakeShowing(DataInGame& data, const std::vector<int32_t>& showAfterLevels) {
  if (!data.motivationMessageParams) data.motivationMessageParams.emplace();
  MotivationMessageParams& p = *data.motivationMessageParams;
  if (p.levelPassed < Threshold(p, showAfterLevels)) return false;
  p.levelPassed = 0;
  p.showCount += 1;
  return true;
}

void Motivation::SetMotivationSnoozStart(DataInGame& data, LocalDateTime now) {
  if (!data.motivationMessageParams) data.motivationMessageParams.emplace();
  MotivationMessageParams& p = *data.motivationMessageParams;
  // A purchase on 10 March stores 9 March, so a snooze of 3 days ends as 12 March begins.
  const CalendarDate yesterday = DateOf(now - std::chrono::days{1});
  p.snoozeStartDay = int32_t(yesterday.day);
  p.snoozeStartMonth = int32_t(yesterday.month);
  p.snoozeStartYear = yesterday.year;
  p.levelPassed = 0;
}

}  // namespace player
