// The booster settings: the price of each help and the delay before the buttons come on.
#include "boosters/BoosterType.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::booster_settings {

Verdict Run(std::string_view input) {
  const boosters::BoosterConfigResult read = boosters::ParseBoosterConfig(input, "config/boosters");
  for (int32_t cost : read.config.costs) Expect(cost >= 0, "no help has a negative price");
  Expect(read.config.helpToolsDelay >= 0, "the booster delay is not negative");
  if (!read.ok()) return Refused(read.error);
  return Accepted();
}

}  // namespace hexaya_fuzz::booster_settings
