// A private folder for the targets that must hand the game a path, on a memory file system
// where there is one: nothing the targets write waits for a disk.
#pragma once

#include <filesystem>

namespace hexaya_fuzz {

// Made once per process and removed at its exit; ClearScratchFolder empties it between inputs.
const std::filesystem::path& ScratchFolder();
void ClearScratchFolder();

}  // namespace hexaya_fuzz
