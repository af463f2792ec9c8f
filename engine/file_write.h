// Atomic replacement of small files the game keeps beside its saved state
// (caches of fetched documents and clips): a crash leaves the old content or the new, never half.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `data` to a temporary file in the same folder (created with its parents), flushes it,
// renames it over `file` and flushes the folder. False, with the reason in `error`, when a step
// fails; `file` then still holds what it held before (unless only the folder flush failed: the
// new content is then in place but may not survive a power loss).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                         std::string* error = nullptr);

}  // namespace engine
