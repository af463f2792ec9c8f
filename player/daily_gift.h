// The daily gift: an amount of gold drawn from an authored table, offered the first time the
// menu shows on a local calendar day other than the day of the last claim, and credited when
// the player closes the gift.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random.h"
#include "player/calendar_date.h"
#include "player/data_in_game.h"

namespace engine {
class Resources;
}

namespace player {

// The gift amounts, in table order. Empty when `text` is not a JSON object with a non-empty
// list "rewardDailyGifts" of whole numbers of 1 or more; `error` then says why.
std::vector<int32_t> ParseDailyGifts(std::string_view text, const std::string& path,
                                     std::string* error);

class DailyGift {
 public:
  static constexpr const char* kTablePath = "config/daily_gifts";

  // Reads the authored table; a table that cannot be read is logged and the gift is never
  // offered.
  static DailyGift Load(const engine::Resources& resources);
  explicit DailyGift(std::vector<int32_t> table = {}) : rewardDailyGifts(std::move(table)) {}

  std::vector<int32_t> rewardDailyGifts;

  // The stored claim date is not `today` (a record that never claimed counts as another day).
  static bool IsDue(const DataInGame& data, CalendarDate today);
  // Due, with a table to draw from, and not offered yet this run on `today`.
  bool ShouldOffer(const DataInGame& data, CalendarDate today) const;
  void MarkOffered(CalendarDate today) { offeredOn_ = today; }
  // Today becomes the date of the last claim.
  static void StampClaim(DataInGame& data, CalendarDate today);
  // An entry of the table, every entry equally likely; 0 for an empty table.
  int32_t Draw(engine::Random& random) const;

 private:
  std::optional<CalendarDate> offeredOn_;
};

}  // namespace player
