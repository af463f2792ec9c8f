// `hexaya --level ID`: the game screen opened straight on one level, played part after part
// until the win panel, whose button goes on to the next aya. Escape leaves for a plain menu,
// whose button plays the level again; Escape there quits.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace hexaya {

struct AppContext;

// False, with `error` saying why, when the game's content cannot be read.
bool BuildLevelScene(engine::Scene& scene, AppContext& app, std::string* error);

}  // namespace hexaya
