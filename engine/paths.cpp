#include "engine/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kAppFolder = "hexaya";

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
    p.dataDir = std::filesystem::absolute(dataDirOverride, ec);
    if (ec) p.dataDir = dataDirOverride;
  } else {
    p.dataDir = XdgBase(env, "XDG_DATA_HOME", ".local/share") / kAppFolder;
  }
  p.stateDir = XdgBase(env, "XDG_STATE_HOME", ".local/state") / kAppFolder;
  p.logFile = p.stateDir / "hexaya.log";
  return p;
}

bool EnsureDirectory(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) *error = dir.string() + ": " + (ec ? ec.message() : "not a folder");
  return false;
}

}  // namespace engine
