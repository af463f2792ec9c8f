// The desktop analytics sink: one JSON line per event or user property appended to
// analytics.jsonl in the state folder,
//
//   {"time":"2026-12-24T10:00:00Z","event":"EnterPage","params":[["pageName","Main"]]}
//   {"time":"2026-12-24T10:00:00Z","property":"hilals","value":"19"}
//
// written by a thread of its own so that a slow disk never holds a frame up. The file is
// rotated before it would pass 1 MiB (analytics.jsonl, .1, .2: three files kept).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "services/AnalyticsSink.h"

namespace services {

using AnalyticsClock = std::function<std::chrono::system_clock::time_point()>;

// "2026-12-24T10:00:00Z" (UTC, whole seconds).
std::string UtcTimestamp(std::chrono::system_clock::time_point t);
// The two kinds of line, without the line end. Text that is not UTF-8 is replaced, not refused.
std::string AnalyticsEventLine(std::chrono::system_clock::time_point t, const std::string& event,
                               const AnalyticsParams& params);
std::string AnalyticsPropertyLine(std::chrono::system_clock::time_point t,
                                  const std::string& property, const std::string& value);

class JsonlAnalyticsSink final : public AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  struct Options {
    std::size_t rotateBytes = std::size_t(1) << 20;
    int keptFiles = 3;  // the file and its rotated copies
    // Lines waiting beyond this are dropped (counted): a stuck disk never grows memory.
    std::size_t maxQueuedLines = 10000;
    AnalyticsClock now;  // the system clock when unset
  };

  // Appends to `file` (its folder is created when needed).
  explicit JsonlAnalyticsSink(std::filesystem::path file);
  JsonlAnalyticsSink(std::filesystem::path file, Options options);
  // Writes what is still queued, then stops the writer.
  ~JsonlAnalyticsSink() override;
  JsonlAnalyticsSink(const JsonlAnalyticsSink&) = delete;
  JsonlAnalyticsSink& operator=(const JsonlAnalyticsSink&) = delete;

  void LogEvent(const std::string& name, const AnalyticsParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Waits until every line given so far has been written (or dropped).
  void Flush();
  std::size_t droppedLines() const;
  // The file (0) and its rotated copies (1, 2, …).
  std::filesystem::path RotatedFile(int index) const;

 private:
  void Queue(std::string line);
  void Run();
  void Write(const std::string& line);
  bool Open();
  void Rotate();

  const std::filesystem::path file_;
  const Options options_;

  mutable std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::deque<std::string> queue_;   // guarded by mutex_
  uint64_t queued_ = 0, done_ = 0;  // lines handed over / written or dropped; guarded
  std::size_t dropped_ = 0;         // guarded
  bool stopping_ = false;           // guarded

  // Writer thread only.
  int fd_ = -1;
  std::size_t size_ = 0;
  bool failed_ = false;  // the last open failed (logged once until it works again)

  std::thread writer_;
};

}  // namespace services
