// File operations that keep what they write in memory, for the stores of the fuzz targets: a
// save costs no disk and no flush, so a target runs thousands of inputs a second instead of the
// few hundred that one flushed save after another allows.
#pragma once

#include <map>
#include <string>

#include "engine/file_ops.h"

namespace hexaya_fuzz {

class MemoryFileOps final : public engine::FileOps {
 public:
  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int OpenFolder(const char* path) override;
  int FsyncFolder(int fd) override;

  // Every file written and renamed into place, by path.
  std::map<std::string, std::string> files;

 private:
  std::map<int, std::string> open_;  // descriptor -> path
  int next_ = 1 << 20;               // far above any real descriptor
};

}  // namespace hexaya_fuzz
