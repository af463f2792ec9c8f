// A level host for tests that set levels up on their own: random play at a chosen difficulty,
// with nothing booked and the reading position left alone.
#pragma once

#include <string>

#include "content/level_data.h"

namespace testing_support {

struct PlayHost : content::LevelHost {
  int difficulty = 1;
  bool makeLevelPosition() const override { return false; }
  bool DailyChallengeMode() const override { return false; }
  bool randomLevels() const override { return true; }
  int diffLevel() const override { return difficulty; }
  void updateCurrentAya(const std::string&) override {}
  void addAyaProgress(int, int) override {}
};

}  // namespace testing_support
