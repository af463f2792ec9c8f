// Where the game keeps its files: the data folder (key-value store, progress database) and
// the log. Follows the XDG base directories unless a data folder is given. Also the one way
// the engine reads a whole file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct Paths {
  std::filesystem::path dataDir;   // $XDG_DATA_HOME/hexaya, ~/.local/share/hexaya, or given
  std::filesystem::path stateDir;  // $XDG_STATE_HOME/hexaya or ~/.local/state/hexaya
  std::filesystem::path logFile;   // stateDir/hexaya.log
  std::filesystem::path cacheDir;  // $XDG_CACHE_HOME/hexaya or ~/.cache/hexaya
};

// Reads environment variables; returns null for an unset one.
using EnvLookup = std::function<const char*(const char*)>;

// Resolves the folders without touching the disk. dataDirOverride, when not empty, is the data
// folder. XDG variables that are empty or relative are ignored, as the XDG rules say.
Paths ResolvePaths(const std::string& dataDirOverride = {}, const EnvLookup& env = nullptr);

// Creates dir and its parents. False, with the reason in error, when it cannot or when the
// path exists and is not a folder.
bool EnsureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

// The bytes of a regular file of at most maxBytes (a prefix of that length when `prefix`).
// Nothing, with the reason ("not found", "not a regular file", "too large (N bytes)", ...),
// otherwise. The file is opened close-on-exec, as every file and socket of the game is, so
// that a program started meanwhile (the link opener's browser) holds none of them; a FIFO or a
// device in its place is refused without blocking.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string* reason = nullptr, bool prefix = false);

}  // namespace engine
