/*
 * Keeps file contents as strings keyed by path, and a second map from made-up descriptors to those
 * paths. A write looks up its descriptor's path and appends to that string; failures return -1
 * with errno set, as POSIX calls do.
 */
#include "fuzz/entries/memory_file_ops.h"

#include <fcntl.h>

#include <cerrno>

namespace hexaya_fuzz {

int MemoryFileOps::Open(const char* path, int flags, mode_t) {
  // Makes an empty entry for a new path; an existing one keeps its text unless O_TRUNC is given.
  std::string& content = files[path];
  if (flags & O_TRUNC) content.clear();
  open_[next_] = path;
  return next_++;
}

ssize_t MemoryFileOps::Write(int fd, const void* data, size_t size) {
  auto it = open_.find(fd);
  if (it == open_.end()) {
    errno = EBADF;
    return -1;
  }
  files[it->second].append(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}

int MemoryFileOps::Fsync(int fd) {
  if (open_.count(fd)) return 0;
  errno = EBADF;
  return -1;
}

int MemoryFileOps::Close(int fd) {
  if (open_.erase(fd)) return 0;
  errno = EBADF;
  return -1;
}

int MemoryFileOps::Rename(const char* from, const char* to) {
  auto it = files.find(from);
  if (it == files.end()) {
    errno = ENOENT;
    return -1;
  }
  // Taken out before the erase, so renaming a path onto itself keeps its content.
  std::string content = std::move(it->second);
  files.erase(it);
  files[to] = std::move(content);
  return 0;
}

int MemoryFileOps::Unlink(const char* path) {
  if (files.erase(path)) return 0;
  errno = ENOENT;
  return -1;
}

int MemoryFileOps::OpenFolder(const char*) {
  // The empty path marks a folder: Fsync and Close accept the descriptor, and no file entry
  // appears.
  open_[next_] = std::string();
  return next_++;
}

int MemoryFileOps::FsyncFolder(int fd) { return Fsync(fd); }

}  // namespace hexaya_fuzz
