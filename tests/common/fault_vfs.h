// An SQLite VFS for tests that passes every call to the system's VFS and fails the n-th call of
// one step the way a failing disk would: an open refused, a write cut short or refused for want
// of space, a flush, close, delete or folder flush that reports an I/O error. Installed as the
// default VFS, so the code under test opens its database through it unchanged.
//
//   FaultVfs::Install();
//   FaultVfs::Fail(FaultVfs::Step::Write, FaultVfs::Kind::NoSpace, 3);  // the third write
//   ... FaultVfs::Clear();
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <string>

namespace testing_support {

class FaultVfs {
 public:
  enum class Step { Open, Write, Sync, Close, Delete, FolderSync, kCount };
  // Short: half of the bytes reach the file, then the disk is full. NoSpace: nothing written.
  // Error: the step's own I/O error.
  enum class Kind { Error, Short, NoSpace };

  static constexpr const char* kName = "hexaya-fault";

  // Registers the VFS as the default once; later calls only clear the faults.
  static void Install() {
    State& s = state();
    if (!s.installed) {
      s.real = sqlite3_vfs_find(nullptr);
      s.vfs = *s.real;
      s.vfs.zName = kName;
      s.vfs.pNext = nullptr;
      s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
      s.vfs.xOpen = &OpenFile;
      s.vfs.xDelete = &DeleteFile;
      sqlite3_vfs_register(&s.vfs, /*makeDflt=*/1);
      s.installed = true;
    }
    Clear();
  }
  // The n-th call of `step` from now on (1 = the next) fails; only that one.
  static void Fail(Step step, Kind kind, int nth) {
    State& s = state();
    s.failStep = step;
    s.failKind = kind;
    s.failAt = s.calls[Index(step)] + nth;
  }
  // Every call of `step` from the n-th on fails until Clear.
  static void FailFrom(Step step, Kind kind, int nth) {
    Fail(step, kind, nth);
    state().sticky = true;
  }
  static void Clear() {
    State& s = state();
    s.failAt = 0;
    s.sticky = false;
    s.failures = 0;
  }
  static int Calls(Step step) { return state().calls[Index(step)]; }
  static void ResetCounts() { state().calls.fill(0); }
  static int Failures() { return state().failures; }

  static const char* StepName(Step step) {
    static const char* names[] = {"open", "write", "sync", "close", "delete", "folder sync"};
    return names[Index(step)];
  }
  static const char* KindName(Kind kind) {
    static const char* names[] = {"error", "short", "no space"};
    return names[static_cast<int>(kind)];
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  struct State {
    bool installed = false;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    std::array<int, static_cast<size_t>(Step::kCount)> calls{};
    Step failStep = Step::Open;
    Kind failKind = Kind::Error;
    int failAt = 0;
    bool sticky = false;
    int failures = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  static size_t Index(Step step) { return static_cast<size_t>(step); }

  // Counts a call of `step`; true when it must fail.
  static bool Hit(Step step) {
    State& s = state();
    const int n = ++s.calls[Index(step)];
    if (s.failAt == 0 || s.failStep != step) return false;
    if (n == s.failAt || (s.sticky && n > s.failAt)) {
      ++s.failures;
      return true;
    }
    return false;
  }
  static Kind kind() { return state().failKind; }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                      int* outFlags) {
    State& s = state();
    File* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    if (Hit(Step::Open)) return SQLITE_CANTOPEN;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = s.real->xOpen(s.real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) return rc;
    s.methods.iVersion = f->real->pMethods->iVersion;
    s.methods.xClose = &CloseFile;
    s.methods.xRead = [](sqlite3_file* fl, void* buf, int n, sqlite3_int64 off) {
      return Real(fl)->pMethods->xRead(Real(fl), buf, n, off);
    };
    s.methods.xWrite = &WriteFile;
    s.methods.xTruncate = [](sqlite3_file* fl, sqlite3_int64 size) {
      return Real(fl)->pMethods->xTruncate(Real(fl), size);
    };
    s.methods.xSync = [](sqlite3_file* fl, int flags) {
      if (Hit(Step::Sync)) return SQLITE_IOERR_FSYNC;
      return Real(fl)->pMethods->xSync(Real(fl), flags);
    };
    s.methods.xFileSize = [](sqlite3_file* fl, sqlite3_int64* size) {
      return Real(fl)->pMethods->xFileSize(Real(fl), size);
    };
    s.methods.xLock = [](sqlite3_file* fl, int lock) {
      return Real(fl)->pMethods->xLock(Real(fl), lock);
    };
    s.methods.xUnlock = [](sqlite3_file* fl, int lock) {
      return Real(fl)->pMethods->xUnlock(Real(fl), lock);
    };
    s.methods.xCheckReservedLock = [](sqlite3_file* fl, int* out) {
      return Real(fl)->pMethods->xCheckReservedLock(Real(fl), out);
    };
    s.methods.xFileControl = [](sqlite3_file* fl, int op, void* arg) {
      return Real(fl)->pMethods->xFileControl(Real(fl), op, arg);
    };
    s.methods.xSectorSize = [](sqlite3_file* fl) {
      return Real(fl)->pMethods->xSectorSize(Real(fl));
    };
    s.methods.xDeviceCharacteristics = [](sqlite3_file* fl) {
      return Real(fl)->pMethods->xDeviceCharacteristics(Real(fl));
    };
    s.methods.xShmMap = [](sqlite3_file* fl, int pg, int pgsz, int extend, void volatile** pp) {
      return Real(fl)->pMethods->xShmMap(Real(fl), pg, pgsz, extend, pp);
    };
    s.methods.xShmLock = [](sqlite3_file* fl, int offset, int n, int flags) {
      return Real(fl)->pMethods->xShmLock(Real(fl), offset, n, flags);
    };
    s.methods.xShmBarrier = [](sqlite3_file* fl) { Real(fl)->pMethods->xShmBarrier(Real(fl)); };
    s.methods.xShmUnmap = [](sqlite3_file* fl, int del) {
      return Real(fl)->pMethods->xShmUnmap(Real(fl), del);
    };
    s.methods.xFetch = [](sqlite3_file* fl, sqlite3_int64 off, int n, void** pp) {
      return Real(fl)->pMethods->xFetch(Real(fl), off, n, pp);
    };
    s.methods.xUnfetch = [](sqlite3_file* fl, sqlite3_int64 off, void* p) {
      return Real(fl)->pMethods->xUnfetch(Real(fl), off, p);
    };
    f->base.pMethods = &s.methods;
    return rc;
  }

  static int CloseFile(sqlite3_file* file) {
    const int rc = Real(file)->pMethods->xClose(Real(file));
    if (Hit(Step::Close)) return SQLITE_IOERR_CLOSE;
    return rc;
  }

  static int WriteFile(sqlite3_file* file, const void* data, int n, sqlite3_int64 offset) {
    if (Hit(Step::Write)) {
      if (kind() == Kind::Short && n > 1)
        Real(file)->pMethods->xWrite(Real(file), data, n / 2, offset);
      return kind() == Kind::Error ? SQLITE_IOERR_WRITE : SQLITE_FULL;
    }
    return Real(file)->pMethods->xWrite(Real(file), data, n, offset);
  }

  static int DeleteFile(sqlite3_vfs*, const char* name, int syncFolder) {
    State& s = state();
    if (Hit(Step::Delete)) return SQLITE_IOERR_DELETE;
    if (syncFolder && Hit(Step::FolderSync)) {
      s.real->xDelete(s.real, name, 0);
      return SQLITE_IOERR_DIR_FSYNC;
    }
    return s.real->xDelete(s.real, name, syncFolder);
  }
};

}  // namespace testing_support
