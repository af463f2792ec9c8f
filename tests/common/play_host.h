// A level host for tests that set levels up on their own: random play at a chosen difficulty,
// with nothing booked and the reading position left alone.
#pragma once

#include <string>

#include "content/level_data.h"

namespace testing_support {

struct PlayHost : content::StandaloneLevelHost {
  PlayHost() { random = true; }
};

}  // namespace testing_support
