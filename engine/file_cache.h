// A folder of downloaded files kept for later, capped in size: each file is written atomically
// (a reader finds it whole or not at all), reading one marks it as used, and when the folder
// passes its cap the least recently used files go first.
//
// Thread-safe: a download worker may store while the main thread asks what is there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileCache {
 public:
  // Files live directly in `dir` (created when first needed); at most maxBytes in all.
  FileCache(std::filesystem::path dir, std::size_t maxBytes);

  // Whether `name` is a usable entry name: letters, digits, '.', '-' and '_', not starting
  // with '.', at most 128 characters. Other names are never stored nor looked up.
  static bool IsEntryName(std::string_view name);

  // Whether the entry is there (a stat, cheap enough for the main thread).
  bool Contains(const std::string& name) const;
  // The entry's bytes (at most `maxBytes`), marking it as just used; none when it is absent or
  // unreadable.
  std::optional<std::string> Read(const std::string& name);
  // Stores the entry atomically, then removes the least recently used entries until the folder
  // fits its cap. An entry larger than the cap is not kept. False (with the reason) when it
  // could not be stored.
  bool Store(const std::string& name, std::string_view bytes, std::string* error = nullptr);
  // Removes the entry (a file found broken).
  void Remove(const std::string& name);

  // The entries' total size on disk now.
  std::size_t TotalBytes() const;
  const std::filesystem::path& dir() const { return dir_; }
  std::size_t maxBytes() const { return maxBytes_; }

 private:
  void Trim();

  const std::filesystem::path dir_;
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;  // one store or trim at a time
};

}  // namespace engine
