// The player's gold: the `gold` of the saved state as a balance that is earned (daily gift,
// daily challenge, achievement claims) and spent (helps held none of). It never goes below
// zero and never overflows; every change is written at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace player {

class SavedState;

// Adds with saturation at the int32 ends; used for every change of a counted balance.
int32_t SaturatingAdd(int32_t balance, int64_t change);

class Gold {
 public:
  static constexpr const char* kSaveCaller = "notDef";

  // `saved` holds the record; it must outlive this object.
  explicit Gold(SavedState& saved) : saved_(saved) {}

  // The balance now; 0 before the saved state is read.
  int32_t balance() const;
  // Whether the player holds at least `value` (any value of 0 or less is affordable).
  bool CanBuy(int32_t value) const;
  // Takes `value` when the player holds it and writes the record (unless `write` is false: the
  // caller writes it with what the gold bought); false (nothing changed) otherwise, or before
  // the saved state is read.
  bool Spend(int32_t value, bool write = true);
  // Credits `value` (0 or more), saturating at the largest balance, and writes the record.
  // Returns the amount actually added.
  int32_t Earn(int32_t value, const std::string& why);

  // Told after every change with the new balance (the coin counters).
  std::function<void(int32_t balance)> onChanged;

 private:
  void Changed(bool write);
  SavedState& saved_;
};

}  // namespace player
