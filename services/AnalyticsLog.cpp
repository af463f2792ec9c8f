/*
 * Writes analytics to a local file from a background thread. The calling thread stamps and formats
 * a line, then Queue puts it under mutex_ and wakes Run, which takes the whole queue at once and
 * writes it with the lock released. The descriptor, size and failure flag belong to the writer
 * thread and need no lock; the destructor touches the descriptor only after joining. queued_ and
 * done_ count lines in and out, which is how Flush knows when to return.
 */
#include "services/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace services {
namespace {

constexpr const char* kLogTag = "[JsonlAnalyticsSink] ";
using Ordered = nlohmann::ordered_json;

// The indent of -1 keeps the object on one line, as a file with one record per line needs. The
// replace handler matters because the default one throws on invalid UTF-8.
std::string Dump(const Ordered& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string UtcTimestamp(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::string AnalyticsEventLine(std::chrono::system_clock::time_point t, const std::string& event,
                               const AnalyticsParams& params) {
  Ordered list = Ordered::array();
  // Pairs in an array keep their order and any repeated name. Starting from an array also makes an
  // empty list print as [] rather than null.
  for (const auto& [name, value] : params) list.push_back(Ordered::array({name, value}));
  Ordered line;
  line["time"] = UtcTimestamp(t);
  line["event"] = event;
  line["params"] = std::move(list);
  return Dump(line);
}

std::string AnalyticsPropertyLine(std::chrono::system_clock::time_point t,
                                  const std::string& property, const std::string& value) {
  Ordered line;
  line["time"] = UtcTimestamp(t);
  line["property"] = property;
  line["value"] = value;
  return Dump(line);
}

JsonlAnalyticsSink::JsonlAnalyticsSink(std::filesystem::path file)
    : JsonlAnalyticsSink(std::move(file), Options{}) {}

JsonlAnalyticsSink::JsonlAnalyticsSink(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(std::move(options)) {
  // Started in the constructor body, when the members Run uses are already built.
  writer_ = std::thread([this] { Run(); });
}

JsonlAnalyticsSink::~JsonlAnalyticsSink() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the writer cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path JsonlAnalyticsSink::RotatedFile(int index) const {
  if (index <= 0) return file_;
  std::filesystem::path p = file_;
  // Appends to the name without a separator: index 2 of analytics.jsonl is analytics.jsonl.2.
  p += "." + std::to_string(index);
  return p;
}

void JsonlAnalyticsSink::LogEvent(const std::string& name, const AnalyticsParams& params) {
  // The time is taken here, not when the line reaches the disk, so a delayed write keeps the
  // moment of the event.
  const auto now = options_.now ? options_.now() : std::chrono::system_clock::now();
  Queue(AnalyticsEventLine(now, name, params));
}

void JsonlAnalyticsSink::SetUserProperty(const std::string& name, const std::string& value) {
  const auto now = options_.now ? options_.now() : std::chrono::system_clock::now();
  Queue(AnalyticsPropertyLine(now, name, value));
}

void JsonlAnalyticsSink::Queue(std::string line) {
  {
    std::lock_guard lock(mutex_);
    ++queued_;
    if (queue_.size() >= options_.maxQueuedLines) {
      ++dropped_;
      // A dropped line counts as done too; otherwise Flush would wait for it forever.
      ++done_;
      return;
    }
    queue_.push_back(std::move(line));
  }
  wake_.notify_one();
}

void JsonlAnalyticsSink::Flush() {
  std::unique_lock lock(mutex_);
  // Lines queued after this point do not lengthen the wait.
  const uint64_t target = queued_;
  written_.wait(lock, [&] { return done_ >= target; });
}

std::size_t JsonlAnalyticsSink::droppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void JsonlAnalyticsSink::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // Stops only once the queue is empty, so lines waiting at shutdown are still written.
    if (queue_.empty() && stopping_) return;
    std::deque<std::string> batch;
    batch.swap(queue_);
    lock.unlock();
    for (const std::string& line : batch) Write(line);
    lock.lock();
    // Counts lines whose write failed as well, so Flush returns even when the file cannot be
    // opened.
    done_ += batch.size();
    written_.notify_all();
  }
}

bool JsonlAnalyticsSink::Open() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    if (!failed_)
      engine::Log::Error(kLogTag + std::string("cannot open ") + file_.string() + ": " +
                         std::strerror(errno) + "; events are not logged");
    failed_ = true;
    return false;
  }
  failed_ = false;
  struct stat st {};
  // Starts from the existing length, so text from earlier runs counts toward the rotation limit.
  size_ = ::fstat(fd_, &st) == 0 ? std::size_t(st.st_size) : 0;
  return true;
}

void JsonlAnalyticsSink::Rotate() {
  ::close(fd_);
  fd_ = -1;
  // Goes from the oldest copy down so that no file is overwritten before it has moved. With three
  // kept, .1 replaces .2, then the live file becomes .1.
  for (int i = options_.keptFiles - 1; i >= 1; --i) {
    std::error_code ec;
    if (std::filesystem::exists(RotatedFile(i - 1), ec))
      std::filesystem::rename(RotatedFile(i - 1), RotatedFile(i), ec);
    if (ec)
      engine::Log::Warning(kLogTag + std::string("cannot rotate ") + RotatedFile(i - 1).string() +
                           ": " + ec.message());
  }
  // With a single file kept the loop does nothing, so the full file is deleted instead.
  if (options_.keptFiles <= 1) {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
}

void JsonlAnalyticsSink::Write(const std::string& text) {
  const std::string line = text + "\n";
  if (!Open()) return;
  // With a limit of 100, 80 bytes on disk and a 30-byte line, 110 exceeds it and the file rotates
  // first. An empty file never rotates, so an oversized line is still written.
  if (size_ > 0 && size_ + line.size() > options_.rotateBytes) {
    Rotate();
    if (!Open()) return;
  }
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::Log::Error(kLogTag + std::string("cannot write ") + file_.string() + ": " +
                         std::strerror(errno));
      ::close(fd_);
      fd_ = -1;
      return;
    }
    // write may take only part of the line; the loop continues with the rest.
    p += n;
    left -= std::size_t(n);
    size_ += std::size_t(n);
  }
}

}  // namespace services
