// A stand-in scene until the game's screens are wired: a background and a hexagon that
// follows the pointer, enough to see drawing, input and the back key at work.
#pragma once

namespace engine {
class Scene;
}

namespace hexaya {

struct AppContext;

void BuildSampleScene(engine::Scene& scene, AppContext& app);

}  // namespace hexaya
