// What the store screens ask of the game above them. The app implements it over the saved
// state, the network check and the share helper; tests use a fake.
#pragma once

#include <cstdint>
#include <string>

namespace store {

class StoreHost {
 public:
  virtual ~StoreHost() = default;

  // Whether the device reports any internet reachability (the store screens need one).
  virtual bool IsInternetReachable() const = 0;
  // GameManager.SetMotivationSnoozStart: after every completed purchase the motivation messages
  // pause (from yesterday, the count of passed levels reset, the state saved).
  virtual void SetMotivationSnoozStart() = 0;
  // Adds coins of a completed pack to the player's gold and saves.
  virtual void CreditGold(int32_t amount) = 0;
  // The gold balance shown beside the coin button.
  virtual int32_t Gold() const = 0;
  // Whether the player may spend `value` gold (hearts offers).
  virtual bool CanBuy(int32_t value) = 0;
  // Opens a web address in the browser; one that cannot be opened is told to the player.
  virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace store
