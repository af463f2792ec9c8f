#include "engine/check.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "engine/log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<AssertCapture*> g_captures;
std::set<std::string> g_logged;

// The path from the source tree's top folder on, so the message reads the same in every build.
std::string ShortPath(const char* file) {
  std::string path(file);
  for (const char* top : {"/tests/", "/engine/", "/ui/", "/content/", "/player/", "/services/",
                          "/board/", "/level/", "/boosters/", "/screens/", "/store/", "/app/"}) {
    size_t at = path.rfind(top);
    if (at != std::string::npos) return path.substr(at + 1);
  }
  return path;
}
}  // namespace

std::string AssertMessage(const char* file, int line, const char* condition,
                          const std::string& fix) {
  return "[Assert] " + ShortPath(file) + ":" + std::to_string(line) + ": " + condition + ": " + fix;
}

void AssertFailed(const char* file, int line, const char* condition, const std::string& fix) {
  const std::string message = AssertMessage(file, line, condition, fix);
  bool captured = false;
  bool first = false;
  {
    std::lock_guard lock(g_mutex);
    for (AssertCapture* c : g_captures) c->messages_.push_back(message);
    captured = !g_captures.empty();
    first = g_logged.insert(message).second;
  }
  // A test that captures checks sees every log line, repeated ones too.
  if (first || captured) Log::Error(message);
#ifndef NDEBUG
  if (!captured) std::abort();
#else
  (void)captured;
#endif
}

AssertCapture::AssertCapture() {
  std::lock_guard lock(g_mutex);
  g_captures.push_back(this);
}

AssertCapture::~AssertCapture() {
  std::lock_guard lock(g_mutex);
  std::erase(g_captures, this);
}

}  // namespace engine
