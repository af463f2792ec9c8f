// The daily challenge: one level of the whole Quran per calendar date, the same for every
// player (a joined group of ayat counts as its group), picked by a stable hash of the date.
// It is played without moving the reading position, booking the win or writing the state;
// the first win of a day earns GOLD_REWARD_DAILY_CHALLENGE gold and stores the date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/calendar_date.h"
#include "player/data_in_game.h"

namespace content {
class QuranIndex;
}

namespace player {

class DailyChallenge {
 public:
  static constexpr int32_t GOLD_REWARD_DAILY_CHALLENGE = 60;

  // `levels` are the level ids to choose from, in Quran order.
  explicit DailyChallenge(std::vector<std::string> levels = {}) : levels_(std::move(levels)) {}
  // The levels of the whole Quran of the index.
  static DailyChallenge ForWholeQuran(const content::QuranIndex& index);

  // The level of a date; empty when there are no levels.
  std::string LevelOfDate(CalendarDate date) const;
  size_t levelCount() const { return levels_.size(); }

  // A hash of the date that is the same on every machine and in every build.
  static uint64_t DateHash(CalendarDate date);
  // Whether the reward of `date` was taken (the stored challenge date is that date).
  static bool DoneOn(const DataInGame& data, CalendarDate date);
  // `date` becomes the date of the last daily-challenge reward.
  static void StampWin(DataInGame& data, CalendarDate date);

 private:
  std::vector<std::string> levels_;
};

}  // namespace player
