/*
 * Fans each written line out to the live captures, then to stderr if level and quiet mode allow
 * it, then to the open log file. The other functions change that routing: which file is open, the
 * console threshold, and which captures are registered. All of this state is global and guarded by
 * one non-recursive mutex, so code that holds it must not log.
 */
#include "engine/log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
Log::Level g_console = Log::Level::Info;
bool g_quiet = false;
std::vector<Log::Capture*> g_captures;

const char* Name(Log::Level l) {
  switch (l) {
    case Log::Level::Info:
      return "info";
    case Log::Level::Warning:
      return "warning";
    default:
      return "error";
  }
}
}  // namespace

void Log::Write(Level level, const std::string& line) {
  std::lock_guard lock(g_mutex);
  for (Capture* c : g_captures) c->lines_.push_back(line);
  if (level >= g_console && !g_quiet)
    std::fprintf(stderr, "hexaya %s: %s\n", Name(level), line.c_str());
  if (g_file) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(g_file, "%s %s: %s\n", stamp, Name(level), line.c_str());
    // Flushed line by line, so that what was logged before a crash of the process has already left
    // its buffer.
    std::fflush(g_file);
  }
}

// An error from creating the folders is not reported by itself; the open that follows then fails.
// The previous file is closed first, so after a failed open no file is written until the next
// successful one.
bool Log::OpenFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(path.c_str(), "ae");  // close-on-exec: started programs get no log
  return g_file != nullptr;
}

void Log::CloseFile() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

void Log::SetConsoleLevel(Level level) {
  std::lock_guard lock(g_mutex);
  g_console = level;
}

void Log::SetConsoleQuiet(bool quiet) {
  std::lock_guard lock(g_mutex);
  g_quiet = quiet;
}

Log::Capture::Capture() {
  std::lock_guard lock(g_mutex);
  g_captures.push_back(this);
}

// The list holds bare addresses, so a capture must leave it before its lines are destroyed.
Log::Capture::~Capture() {
  std::lock_guard lock(g_mutex);
  std::erase(g_captures, this);
}

bool Log::Capture::Contains(const std::string& text) const {
  std::lock_guard lock(g_mutex);  // worker threads may be writing lines meanwhile
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
