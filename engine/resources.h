// Read-only text resources that ship with the game, addressed by a path without extension
// ("quran/002/255"), under one assets folder found once at start.
//
// The folder is looked for in this order: a folder set explicitly (the app's --assets DIR),
// the environment variable HEXAYA_ASSETS, "assets/" next to the executable or one level up,
// "share/hexaya" of an installed prefix (one level up from bin/), and the source tree's assets
// (HEXAYA_SOURCE_ASSETS). A folder named explicitly or by the environment is taken as the player's
// word: when it is missing the search stops there with an error rather than quietly reading other
// content.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Missing or broken content that the caller cannot play without. The app logs it and exits
// non-zero.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string path, std::string reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The outcome of reading one resource: the text, or the path asked for and why it failed.
struct TextResult {
  std::optional<std::string> text;
  std::string path;
  std::string reason;  // empty on success

  explicit operator bool() const { return text.has_value(); }
  // The text; throws ContentError(path, reason) when there is none.
  const std::string& value() const;
};

class Resources {
 public:
  // Largest resource read; the biggest shipped text is far below it.
  static constexpr std::size_t kMaxResourceBytes = 64u << 20;

  // Finds the assets folder; `explicitDir` empty means "not set on the command line".
  explicit Resources(const std::string& explicitDir = "");
  // Uses exactly this folder (tests, tools).
  static Resources AtFolder(const std::filesystem::path& root);

  // The instance the game's loaders use when none is handed to them. The first call finds the
  // folder; SetDefaultFolder (before or after) replaces it.
  static Resources& Default();
  static void SetDefaultFolder(const std::string& explicitDir);

  bool found() const { return !root_.empty(); }
  const std::filesystem::path& root() const { return root_; }
  // Why no folder was found, naming every place tried; empty when found.
  const std::string& searchError() const { return searchError_; }

  // The text of the resource at `path` (relative, "/"-separated, no extension). A file of that
  // exact name is read; failing that, the same name with ".txt" or ".json". The path is checked
  // first: absolute paths, empty segments, "." and ".." are refused.
  TextResult ReadText(std::string_view path) const;
  // As ReadText, but throws ContentError when the resource cannot be read.
  std::string ReadTextOrThrow(std::string_view path) const;

  // Whether `path` is a relative resource path that stays inside the folder.
  static bool IsSafeResourcePath(std::string_view path);

 private:
  struct RootTag {};
  Resources(RootTag, std::filesystem::path root);

  std::filesystem::path root_;
  std::string searchError_;
};

}  // namespace engine
