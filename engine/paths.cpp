/*
 * Works out the game's folders from environment variables, and separately creates folders and
 * reads whole files. ResolvePaths only builds path values: the state and cache folders, and the
 * data folder unless overridden, come from XdgBase, which falls back on Home. No state is kept
 * between calls. EnsureDirectory and ReadWholeFile hand failures back with an optional reason text
 * and log nothing themselves.
 */
#include "engine/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr const char* kAppFolder = "hexaya";

// An empty HOME counts as unset; then the user's passwd entry is asked, and last the current
// folder is used.
std::filesystem::path Home(const EnvLookup& env) {
  if (const char* h = env("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return std::filesystem::current_path();
}

std::filesystem::path XdgBase(const EnvLookup& env, const char* var, const char* homeRelative) {
  if (const char* v = env(var); v && *v && std::filesystem::path(v).is_absolute()) return v;
  return Home(env) / homeRelative;
}

}  // namespace

Paths ResolvePaths(const std::string& dataDirOverride, const EnvLookup& envIn) {
  EnvLookup env = envIn ? envIn : EnvLookup([](const char* n) { return std::getenv(n); });
  Paths p;
  if (!dataDirOverride.empty()) {
    std::error_code ec;
    // A relative override is fixed against the current folder now, so a later change of folder
    // does not move it. The state and cache folders ignore the override.
    p.dataDir = std::filesystem::absolute(dataDirOverride, ec);
    if (ec) p.dataDir = dataDirOverride;
  } else {
    p.dataDir = XdgBase(env, "XDG_DATA_HOME", ".local/share") / kAppFolder;
  }
  p.stateDir = XdgBase(env, "XDG_STATE_HOME", ".local/state") / kAppFolder;
  p.logFile = p.stateDir / "hexaya.log";
  p.cacheDir = XdgBase(env, "XDG_CACHE_HOME", ".cache") / kAppFolder;
  return p;
}

bool EnsureDirectory(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) *error = dir.string() + ": " + (ec ? ec.message() : "not a folder");
  return false;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string* reason, bool prefix) {
  auto fail = [reason](std::string why) -> std::optional<std::string> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer, and O_NOCTTY
  // keeps a terminal from becoming the controlling one. The type is then checked on the
  // descriptor, so the file checked is the file read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return fail(errno == ENOENT || errno == ENOTDIR
                    ? std::string("not found")
                    : std::string("cannot open: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(std::string("cannot read size: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes && !prefix) return fail("too large (" + std::to_string(size) + " bytes)");
  // With maxBytes 100, a 250-byte file has been refused by now unless prefix is set, in which case
  // its first 100 bytes are read.
  std::string bytes(std::min(size, maxBytes), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    // A signal interrupted the read before any byte came; it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("read failed: ") + std::strerror(errno));
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  // A prefix may come out shorter than planned; a whole file may not, since the caller would take
  // a part for all of it.
  if (got != bytes.size() && !prefix) return fail("read failed: the file shrank while read");
  bytes.resize(got);
  return bytes;
}

}  // namespace engine
