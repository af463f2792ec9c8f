// What the achievements screen asks of the game above it: the statistics, the days of the
// week, the goals and their claims, the header and navigation. The app implements it; tests
// may use a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/achievement_informations.h"
#include "player/achievements.h"

namespace screens {

class AchievementsHost {
 public:
  virtual ~AchievementsHost() = default;

  // The reading statistics now (the database counts with the saved counters).
  virtual player::AchievementInformations getAchievments() = 0;
  // Seven 0/1 flags of the current week, Monday first (shorter lists read as not visited).
  virtual std::vector<int32_t> weeklyVisits() = 0;
  // The goals and the player's rows; null when there are none.
  virtual player::Achievements* achievements() = 0;
  // Claims the row and credits its gold; the gold credited (0 when it could not be claimed).
  virtual int32_t ClaimAchievement(size_t row) = 0;
  // The player's gold now.
  virtual int32_t GoldBalance() = 0;
  // Fills the header lines; one empty string clears them.
  virtual void ShowHeaderInfor(const std::vector<std::string>& infors) = 0;
  // Shows a screen by id unless it is current already.
  virtual void ShowScreen(const std::string& id) = 0;
};

}  // namespace screens
