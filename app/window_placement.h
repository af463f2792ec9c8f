// The window's placement kept in the saved settings between runs: read when the window opens,
// written each time it moves, is resized or goes in or out of fullscreen. The settings are a
// key-value store of their own in the data folder.
#pragma once

#include <optional>
#include <string>

#include "engine/kvstore.h"
#include "engine/platform/run_loop.h"

namespace hexaya {

inline constexpr const char* kWindowSettingsFile = "window.json";
inline constexpr const char* kWindowPlacementKey = "windowPlacement";

// The placement stored, or nothing when none is (a first run) or it cannot be read (then
// `why` says so and the window opens centred).
std::optional<engine::WindowPlacement> ReadWindowPlacement(const engine::KeyValueStore& store,
                                                           std::string* why = nullptr);
void WriteWindowPlacement(engine::KeyValueStore& store, const engine::WindowPlacement& placement);

}  // namespace hexaya
