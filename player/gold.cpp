/*
 * Keeps the gold of the saved record between 0 and the int32 maximum. Spending and earning both
 * count a stored negative as 0, put the result through SaturatingAdd and finish in Changed, which
 * saves before it tells the listener.
 */
#include "player/gold.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "player/saved_state.h"

namespace player {

int32_t SaturatingAdd(int32_t balance, int64_t change) {
  // The sum is taken in 64 bits so that it cannot wrap before the clamp: 2147483647 plus 5 stays
  // 2147483647, and 3 minus 10 gives 0.
  const int64_t sum = int64_t(balance) + change;
  return int32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

int32_t Gold::balance() const {
  return saved_.HasData() ? std::max(0, saved_.GetDataInGame().gold) : 0;
}

bool Gold::CanBuy(int32_t value) const { return value <= 0 || balance() >= value; }

bool Gold::Spend(int32_t value, bool write) {
  if (!saved_.HasData() || !CanBuy(value)) return false;
  if (value <= 0) return true;
  DataInGame& data = saved_.GetDataInGame();
  data.gold = SaturatingAdd(std::max(0, data.gold), -int64_t(value));
  Changed(write);
  return true;
}

int32_t Gold::Earn(int32_t value, const std::string& why) {
  if (!saved_.HasData()) {
    engine::Log::Warning("[Gold] " + std::to_string(value) + " gold for " + why +
                         " before the state exists; not credited");
    return 0;
  }
  if (value <= 0) return 0;
  DataInGame& data = saved_.GetDataInGame();
  // A broken record's negative balance counts as none.
  const int32_t before = std::max(0, data.gold);
  data.gold = SaturatingAdd(before, value);
  engine::Log::Info("[Gold] +" + std::to_string(data.gold - before) + " for " + why + ", now " +
                    std::to_string(data.gold));
  Changed(true);
  // Less than `value` when the clamp cut it: 10 earned on 2147483640 returns 7.
  return data.gold - before;
}

void Gold::Changed(bool write) {
  if (write) saved_.SaveData(kSaveCaller);
  if (onChanged) onChanged(saved_.GetDataInGame().gold);
}

}  // namespace player
