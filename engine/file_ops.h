// The few file operations that saving needs, behind an interface so that tests can make any one
// of them fail the way a full or broken disk does. Each returns what the system call returns
// (-1 with errno set on failure).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // open(2) of a file for writing.
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // Opens a folder so that it can be flushed.
  virtual int OpenFolder(const char* path);
  virtual int FsyncFolder(int fd);

  // The real operations.
  static FileOps& System();
};

// Writes `content` to `file` so that a crash or a failing step leaves either the old file or the
// new one whole: a temporary file in the same folder, written, flushed and closed, renamed over
// the file, then the folder flushed. False, with `error` saying which step failed, when any step
// fails; no temporary file is left behind. When only the folder flush failed the new content is
// in place but may not survive a power cut (`replaced` tells so).
bool WriteFileAtomically(FileOps& ops, const std::filesystem::path& file, std::string_view content,
                         std::string* error, bool* replaced = nullptr);

// The same through the system's operations, for the small files kept beside the saved state
// (caches of fetched documents and clips): the folder is made first, with its parents, and the
// temporary file's name is unique to the call ("<file>.tmp-<pid>-<n>"), so two writers of one
// file (two threads, two starts) never share it.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error = nullptr);

// The local time as "YYYYMMDD-HHMMSS", the stamp of the files kept aside.
std::string LocalTimestamp();

// The first name of `near` + `tag` + `stamp` (the local time when empty), then with "-2",
// "-3"..., that nothing (not even a dangling link) holds yet: where a damaged file is kept.
std::filesystem::path FreeAsideName(const std::filesystem::path& near, const std::string& tag,
                                    const std::string& stamp = {});

// Keeps `content` beside `near` under a new name: `near` + `tag` + `stamp` (the local time when
// empty) and "-2", "-3"... when taken, written as WriteFileAtomically does. A file of that family
// that already holds the same bytes is reused rather than written again, so a start that is cut
// off and repeated keeps one copy (and the temporary file of a copy cut off is removed). The path
// kept, or empty (with `error`) when it could not be written.
std::filesystem::path KeepBeside(FileOps& ops, const std::filesystem::path& near,
                                 const std::string& tag, std::string_view content,
                                 std::string* error, const std::string& stamp = {});

}  // namespace engine
