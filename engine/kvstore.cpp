#include "engine/kvstore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) { Load(); }

KeyValueStore::~KeyValueStore() {
  if (dirty_) Save();
}

void KeyValueStore::Load() {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) return;  // first run
  std::string reason, content;
  if (!fs::is_regular_file(file_, ec)) {
    reason = "not a regular file";
  } else {
    std::ifstream in(file_, std::ios::binary);
    if (in) content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) reason = "not readable";
  }
  if (reason.empty()) {
    nlohmann::json parsed = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
    reason = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
  }

  // Keep the bad file for whoever wants to look at it, under a name no save will use.
  fs::path aside = file_;
  aside += ".broken-" + Timestamp();
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = file_;
    aside += ".broken-" + Timestamp() + "-" + std::to_string(n);
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    saveBlocked_ = true;
    Log::Error("key-value store: " + file_.string() + " is " + reason +
               " and cannot be moved aside (" + ec.message() +
               "); starting empty and leaving the file untouched");
    return;
  }
  brokenKeptAt_ = aside;
  Log::Error("key-value store: " + file_.string() + " is " + reason + "; kept as " +
             aside.string() + ", starting empty");
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.contains(key); }

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    return v <= uint64_t(INT_MAX) ? int(v) : defaultValue;
  }
  if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? int(v) : defaultValue;
  }
  return defaultValue;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void KeyValueStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_ = nlohmann::json::object();
}

bool KeyValueStore::Fail(const std::string& what) {
  Log::Error("key-value store: cannot save " + file_.string() + ": " + what);
  return false;
}

bool KeyValueStore::Save() {
  if (saveBlocked_) return Fail("the existing file could not be read and is kept as it is");
  std::string text;
  try {
    text = values_.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {  // a string that is not UTF-8
    return Fail(e.what());
  }

  const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  std::error_code ec;
  if (!Step(SaveStep::CreateFolder))
    ec = std::make_error_code(std::errc::io_error);
  else
    fs::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir.string() + ": " + ec.message());

  fs::path temp = file_;
  temp += ".tmp";
  auto failTemp = [&](const std::string& what) {
    int saved = errno;
    ::unlink(temp.c_str());
    return Fail(what + ": " + std::strerror(saved));
  };

  int fd = -1;
  if (Step(SaveStep::OpenTemp))
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  else
    errno = EACCES;
  if (fd < 0) return failTemp("cannot create " + temp.string());

  bool written;
  if (Step(SaveStep::WriteTemp)) {
    written = WriteAll(fd, text.data(), text.size());
  } else {
    WriteAll(fd, text.data(), text.size() / 2);
    errno = ENOSPC;
    written = false;
  }
  if (!written) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return failTemp("cannot write " + temp.string());
  }
  bool synced = Step(SaveStep::SyncTemp) ? ::fsync(fd) == 0 : (errno = EIO, false);
  int saved = errno;
  if (::close(fd) != 0 && synced) {
    synced = false;
    saved = errno;
  }
  if (!synced) {
    errno = saved;
    return failTemp("cannot flush " + temp.string());
  }

  bool renamed =
      Step(SaveStep::Rename) ? ::rename(temp.c_str(), file_.c_str()) == 0 : (errno = EIO, false);
  if (!renamed) return failTemp("cannot replace the file with " + temp.string());
  dirty_ = false;

  // The rename is only durable once the folder itself is on disk.
  int dfd = Step(SaveStep::SyncFolder) ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : (errno = EIO, -1);
  bool dirSynced = dfd >= 0 && (::fsync(dfd) == 0 || errno == EINVAL);
  saved = errno;
  if (dfd >= 0) ::close(dfd);
  if (!dirSynced)
    return Fail(std::string("the new content is in place but the folder could not be flushed: ") +
                std::strerror(saved));
  return true;
}

}  // namespace engine
