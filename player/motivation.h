// The rules of the motivation message: how many level starts lie between two showings (from
// the configuration, growing with each showing), and the snooze after a purchase. The counters
// are MotivationMessageParams of the saved state; the popup is shown by the game.
#pragma once

#include <cstdint>
#include <vector>

#include "player/data_in_game.h"
#include "player/visits.h"

namespace player {

class Motivation {
 public:
  // Levels before a showing when the configuration gives none.
  static constexpr int32_t kDefaultThreshold = 10;

  // No snooze is in force: never snoozed, or at least `snoozeDaysAfterPayment` days (with
  // fraction) have passed since midnight of the snooze start date.
  static bool CheckCanShowMotivation(const DataInGame& data, LocalDateTime now,
                                     int32_t snoozeDaysAfterPayment);
  // The level starts wanted before the next showing: entry min(length - 1, showCount) of
  // `showAfterLevels`, or kDefaultThreshold for an empty list.
  static int32_t Threshold(const MotivationMessageParams& params,
                           const std::vector<int32_t>& showAfterLevels);
  // Whether the message is due now; when it is, the counters move on (levelPassed back to 0,
  // one more showing) and the caller shows it and writes the state.
  static bool TakeShowing(DataInGame& data, const std::vector<int32_t>& showAfterLevels);
  // A purchase: the snooze starts yesterday (so it ends a whole number of days after the
  // midnight before the purchase) and the level count starts again.
  static void SetMotivationSnoozStart(DataInGame& data, LocalDateTime now);
};

}  // namespace player
