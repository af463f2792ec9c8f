// The assets folder tests read: HEXAYA_ASSETS (ctest sets it), else the source tree's.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "build_config.h"

namespace test_common {

inline std::filesystem::path AssetsRoot() {
  const char* env = std::getenv("HEXAYA_ASSETS");
  return env ? env : HEXAYA_SOURCE_ASSETS;
}

}  // namespace test_common
