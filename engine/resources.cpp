/*
 * Settles on one assets folder at construction, then reads text from under it by relative name. A
 * failed search is kept in searchError_ rather than thrown, and ReadText hands it back as the
 * reason of every valid name asked for. ReadTextOrThrow and TextResult::value() turn such a failed
 * result into a ContentError. The shared instance is made on first use, behind a mutex.
 */
#include "engine/resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "build_config.h"
#include "engine/paths.h"

namespace engine {

namespace fs = std::filesystem;

// The base class is initialised first, so the message is built from both strings before they are
// moved into the members.
ContentError::ContentError(std::string path, std::string reason)
    : std::runtime_error("content error: " + path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

const std::string& TextResult::value() const {
  if (!text) throw ContentError(path, reason);
  return *text;
}

namespace {

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Empty where the /proc link cannot be read; the constructor then skips the folders around the
// executable.
fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace

Resources::Resources(const std::string& explicitDir) {
  std::vector<std::string> tried;
  // Takes the candidate as root_ if it is a folder, in canonical form when that can be worked out;
  // otherwise notes it for the final error message.
  auto settle = [&](const fs::path& candidate) {
    if (IsDirectory(candidate)) {
      std::error_code ec;
      fs::path canonical = fs::weakly_canonical(candidate, ec);
      root_ = ec ? candidate : canonical;
      return true;
    }
    tried.push_back(candidate.string());
    return false;
  };

  if (!explicitDir.empty()) {
    if (!settle(explicitDir)) searchError_ = "assets folder given is not a folder: " + explicitDir;
    return;
  }
  // Like the explicit folder, a non-empty variable is final: a wrong one is an error, not a reason
  // to search on and quietly load other assets. An empty one counts as unset.
  if (const char* env = std::getenv("HEXAYA_ASSETS"); env != nullptr && *env != '\0') {
    if (!settle(env)) {
      searchError_ = std::string("HEXAYA_ASSETS names no folder: ") + env;
    }
    return;
  }
  if (fs::path exeDir = ExecutableDir(); !exeDir.empty()) {
    // Beside a build, or in an installed prefix (bin/hexaya and share/hexaya).
    if (settle(exeDir / "assets") || settle(exeDir.parent_path() / "assets") ||
        settle(exeDir.parent_path() / "share" / "hexaya"))
      return;
  }
#ifdef HEXAYA_SOURCE_ASSETS
  if (settle(HEXAYA_SOURCE_ASSETS)) return;
#endif
  std::string list;
  for (const auto& t : tried) list += (list.empty() ? "" : ", ") + t;
  searchError_ = "no assets folder found (tried " + list + ")";
}

Resources::Resources(RootTag, fs::path root) : root_(std::move(root)) {
  if (!IsDirectory(root_)) {
    searchError_ = "assets folder is not a folder: " + root_.string();
    // A rejected folder must not stay behind as the root.
    root_.clear();
  }
}

Resources Resources::AtFolder(const fs::path& root) { return Resources(RootTag{}, root); }

namespace {
std::mutex& DefaultMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<Resources>& DefaultSlot() {
  static std::unique_ptr<Resources> slot;
  return slot;
}
}  // namespace

Resources& Resources::Default() {
  std::lock_guard lock(DefaultMutex());
  auto& slot = DefaultSlot();
  if (!slot) slot = std::make_unique<Resources>();
  return *slot;
}

void Resources::SetDefaultFolder(const std::string& explicitDir) {
  std::lock_guard lock(DefaultMutex());
  auto& slot = DefaultSlot();
  // Assigned in place, so references already handed out by Default() stay valid and see the new
  // folder.
  if (slot) {
    *slot = Resources(explicitDir);
  } else {
    slot = std::make_unique<Resources>(explicitDir);
  }
}

bool Resources::IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // Running up to and including size() catches a trailing slash: "a/" leaves start at 2, equal to
  // the size, and its empty last segment is refused. "a/b" ends with start at 4 and passes.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  for (char c : path) {
    // Control characters (NUL above all) and backslashes have no place in a resource name.
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
  }
  return true;
}

namespace {

// Reads a whole regular file; nullopt with `reason` set when it is not one or cannot be read.
std::optional<std::string> ReadFile(const fs::path& file, std::string& reason) {
  return ReadWholeFile(file, Resources::kMaxResourceBytes, &reason);
}

}  // namespace

TextResult Resources::ReadText(std::string_view path) const {
  TextResult result;
  result.path = std::string(path);
  if (!IsSafeResourcePath(path)) {
    result.reason = "not a valid resource path";
    return result;
  }
  if (!found()) {
    result.reason = searchError_;
    return result;
  }
  std::string firstReason;
  // The exact name goes first and the first readable file wins: "intro" tries intro, intro.txt,
  // then intro.json.
  for (const char* ext : {"", ".txt", ".json"}) {
    fs::path file = root_ / (result.path + ext);
    std::string reason;
    if (auto text = ReadFile(file, reason)) {
      result.text = std::move(text);
      return result;
    }
    // The exact name's failure is the telling one ("not a regular file", "too large").
    if (firstReason.empty()) firstReason = reason;
  }
  result.reason = firstReason + " (under " + root_.string() + ")";
  return result;
}

std::string Resources::ReadTextOrThrow(std::string_view path) const {
  TextResult result = ReadText(path);
  if (!result) throw ContentError(result.path, result.reason);
  return std::move(*result.text);
}

}  // namespace engine
