// The reading statistics the achievements screen shows: counts from the progress database
// together with the usage counters of the saved state.
#pragma once

#include <cstdint>

namespace player {

inline constexpr int32_t kQuranTotalAyatCount = 6236;

// The saved-state counters the statistics carry alongside the database counts.
struct UsageCounters {
  int32_t totalUsingSeconds = 0;
  int32_t totalVisitDays = 0;
  int32_t daysVisitInSequince = 0;
};

struct AchievementInformations {
  int32_t doneAyatCount = 0;            // distinct ayat won at least once
  int32_t doneAyatCountWithRepeat = 0;  // sum of all repeat counts
  int32_t completedSuraCount = 0;       // suras whose finished ayat reach their ayat count
  int32_t totalUsingSeconds = 0;
  int32_t totalVisitDays = 0;
  int32_t daysVisitInSequince = 0;
  int32_t quranTotalAyatCount = kQuranTotalAyatCount;

  bool operator==(const AchievementInformations&) const = default;
};

}  // namespace player
