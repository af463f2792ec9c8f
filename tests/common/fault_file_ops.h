// File operations for tests that fail the n-th call of one step the way a failing disk does:
// an open refused (no permission, no space), a write cut short then refused or refused at once
// for want of space, a flush, close, rename or folder flush that reports an I/O error.
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "engine/file_ops.h"

namespace testing_support {

class FaultFileOps : public engine::FileOps {
 public:
  enum class Step { Open, Write, Fsync, Close, Rename, OpenFolder, FsyncFolder };
  // Short: half of the bytes are written, the next write finds the disk full.
  enum class Kind { Error, Denied, NoSpace, Short, ReadOnly };

  struct Fault {
    Step step;
    Kind kind;
  };
  // Every step with each way it can fail: the table the fault tests run over.
  static std::vector<Fault> AllFaults() {
    return {{Step::Open, Kind::Denied},      {Step::Open, Kind::NoSpace},
            {Step::Open, Kind::ReadOnly},    {Step::Write, Kind::Short},
            {Step::Write, Kind::NoSpace},    {Step::Write, Kind::Error},
            {Step::Fsync, Kind::Error},      {Step::Close, Kind::Error},
            {Step::Rename, Kind::Error},     {Step::OpenFolder, Kind::Error},
            {Step::FsyncFolder, Kind::Error}};
  }
  static std::string Name(Fault f) {
    static const char* steps[] = {"open",   "write",       "fsync",       "close",
                                  "rename", "open folder", "fsync folder"};
    static const char* kinds[] = {"EIO", "EACCES", "ENOSPC", "short write", "EROFS"};
    return std::string(steps[int(f.step)]) + " " + kinds[int(f.kind)];
  }

  // The n-th call of the step from now on (1 = the next) fails; only that one.
  void Fail(Fault f, int nth = 1) {
    fault_ = f;
    failAt_ = calls_[f.step] + nth;
    sticky_ = false;
  }
  // Every call of the step from the n-th on fails until Clear.
  void FailFrom(Fault f, int nth = 1) {
    Fail(f, nth);
    sticky_ = true;
  }
  void Clear() {
    failAt_ = 0;
    shortPending_ = false;
  }
  int Calls(Step s) { return calls_[s]; }
  int failures() const { return failures_; }

  int Open(const char* path, int flags, mode_t mode) override {
    if (Hit(Step::Open)) return Refuse();
    return engine::FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (shortPending_) {
      shortPending_ = false;
      errno = ENOSPC;
      return -1;
    }
    if (Hit(Step::Write)) {
      if (fault_.kind == Kind::Short && size > 1) {
        shortPending_ = true;
        return engine::FileOps::Write(fd, data, size / 2);
      }
      return Refuse();
    }
    return engine::FileOps::Write(fd, data, size);
  }
  int Fsync(int fd) override { return Hit(Step::Fsync) ? Refuse() : engine::FileOps::Fsync(fd); }
  int Close(int fd) override {
    const int rc = engine::FileOps::Close(fd);  // the descriptor is gone either way
    return Hit(Step::Close) ? Refuse() : rc;
  }
  int Rename(const char* from, const char* to) override {
    return Hit(Step::Rename) ? Refuse() : engine::FileOps::Rename(from, to);
  }
  int OpenFolder(const char* path) override {
    return Hit(Step::OpenFolder) ? Refuse() : engine::FileOps::OpenFolder(path);
  }
  int FsyncFolder(int fd) override {
    return Hit(Step::FsyncFolder) ? Refuse() : engine::FileOps::FsyncFolder(fd);
  }

 private:
  bool Hit(Step s) {
    const int n = ++calls_[s];
    if (failAt_ == 0 || fault_.step != s) return false;
    if (n == failAt_ || (sticky_ && n > failAt_)) {
      ++failures_;
      return true;
    }
    return false;
  }
  int Refuse() {
    switch (fault_.kind) {
      case Kind::Denied:
        errno = EACCES;
        break;
      case Kind::NoSpace:
      case Kind::Short:
        errno = ENOSPC;
        break;
      case Kind::ReadOnly:
        errno = EROFS;
        break;
      case Kind::Error:
        errno = EIO;
        break;
    }
    return -1;
  }

  std::map<Step, int> calls_;
  Fault fault_{Step::Open, Kind::Error};
  int failAt_ = 0;
  bool sticky_ = false;
  bool shortPending_ = false;
  int failures_ = 0;
};

}  // namespace testing_support
