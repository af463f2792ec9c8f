// Where the game keeps its files: the data folder (key-value store, progress database) and
// the log. Follows the XDG base directories unless a data folder is given.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct Paths {
  std::filesystem::path dataDir;   // $XDG_DATA_HOME/hexaya, ~/.local/share/hexaya, or given
  std::filesystem::path stateDir;  // $XDG_STATE_HOME/hexaya or ~/.local/state/hexaya
  std::filesystem::path logFile;   // stateDir/hexaya.log
};

// Reads environment variables; returns null for an unset one.
using EnvLookup = std::function<const char*(const char*)>;

// Resolves the folders without touching the disk. dataDirOverride, when not empty, is the data
// folder. XDG variables that are empty or relative are ignored, as the XDG rules say.
Paths ResolvePaths(const std::string& dataDirOverride = {}, const EnvLookup& env = nullptr);

// Creates dir and its parents. False, with the reason in error, when it cannot or when the
// path exists and is not a folder.
bool EnsureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

}  // namespace engine
