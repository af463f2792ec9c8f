/*
 * Replaces a file's content by filling a temporary sibling and renaming it over the target,
 * keeping the errno of a failed step so that the closing and unlinking that follow cannot change
 * the reason reported.
 */
#include "engine/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked: when 4 of 10 go through, the next round starts at
    // byte 4 with 6 left.
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                         std::string* error) {
  namespace fs = std::filesystem;
  // A bare name such as "a.json" has an empty parent path, which could not be opened for the
  // flush.
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  // Two writers of the same file (two threads, two starts) never share a temporary file.
  static std::atomic<unsigned> counter{0};
  fs::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "cannot create " + temp.string(), errno);
  bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    // With ok still true it was the rename that failed, and unlink may overwrite its errno.
    if (ok) saved = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace " + file.string(), saved);
  }
  // The rename is only durable once the folder itself is on disk.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EINVAL means the file system cannot flush a folder, which counts as done.
  bool synced = dfd >= 0 && (::fsync(dfd) == 0 || errno == EINVAL);
  saved = errno;
  if (dfd >= 0) ::close(dfd);
  if (!synced) return Fail(error, "the new " + file.string() + " is in place but unflushed", saved);
  return true;
}

}  // namespace engine
