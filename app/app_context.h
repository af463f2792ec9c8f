// What main() sets up for the scene: the parsed command line, the folders, and the platform
// services the game reaches through engine interfaces. Outlives the scene.
#pragma once

#include "app/options.h"
#include "engine/audio.h"
#include "engine/kvstore.h"
#include "engine/paths.h"

namespace hexaya {

struct AppContext {
  Options options;
  engine::Paths paths;
  engine::KeyValueStore* prefs = nullptr;
  engine::Audio* audio = nullptr;
};

}  // namespace hexaya
