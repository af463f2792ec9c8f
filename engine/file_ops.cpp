/*
 * Replaces files so that a reader finds either the old content or the whole new one, and keeps
 * copies beside a file under names not yet taken. Both WriteFileAtomically forms pick a temporary
 * name and share WriteThrough, which writes, flushes, closes, renames and then flushes the folder;
 * that order is what makes the result last through a crash. KeepBeside builds on it for its
 * copies. The system calls of these steps go through a FileOps, System() being the shared default.
 */
#include "engine/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }
// A folder is opened read-only just to get a descriptor for fsync; O_DIRECTORY makes the call fail
// on anything else.
int FileOps::OpenFolder(const char* path) {
  return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
int FileOps::FsyncFolder(int fd) { return ::fsync(fd); }

FileOps& FileOps::System() {
  static FileOps ops;
  return ops;
}

std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  // Fifteen characters, largest unit first, so names ending in it sort by time.
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// For "save.dat", tag ".bad-" and stamp "S" the tries are "save.dat.bad-S", then
// "save.dat.bad-S-2", "-3" and so on. Nothing is created, so the name is free only as of the
// check.
std::filesystem::path FreeAsideName(const std::filesystem::path& near, const std::string& tag,
                                    const std::string& stamp) {
  const std::string when = stamp.empty() ? LocalTimestamp() : stamp;
  std::filesystem::path aside = near;
  aside += tag + when;
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as taken.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = near;
    aside += tag + when + "-" + std::to_string(n);
  }
  return aside;
}

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// Writes everything, going on after a short write; false (errno set) on an error.
bool WriteAll(FileOps& ops, int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ops.Write(fd, data, size);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    // Without this the loop would never end; errno is set so the caller has a reason to report.
    if (n == 0) {  // no progress and no error: the disk took nothing
      errno = ENOSPC;
      return false;
    }
    // If 4 of 10 bytes were taken, the next round starts at the fifth with 6 left.
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool SameContent(const fs::path& file, std::string_view content) {
  std::error_code ec;
  // The size is compared first, so a file of another length is never read.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != content.size() || ec)
    return false;
  std::ifstream in(file, std::ios::binary);
  std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened is neither good nor at its end, and counts as different.
  return in.good() || in.eof() ? have == content : false;
}

}  // namespace

namespace {

// replaced turns true once the rename has worked, so false with replaced set means the new content
// is in place but the folder flush is not confirmed.
bool WriteThrough(FileOps& ops, const fs::path& file, const fs::path& temp,
                  std::string_view content, std::string* error, bool* replaced) {
  if (replaced) *replaced = false;
  // A bare file name has an empty parent path, which cannot be opened as a folder.
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  auto fail = [&](const std::string& what, int e) {
    if (error) *error = what + ": " + ErrnoText(e);
    return false;
  };
  // The error number comes in as an argument because Unlink may overwrite errno.
  auto failTemp = [&](const std::string& what, int e) {
    ops.Unlink(temp.c_str());
    return fail(what, e);
  };

  // The rename carries this file's owner-only mode over to the target, whatever mode the old file
  // had. O_TRUNC lets a leftover temporary file be reused.
  const int fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + temp.string(), errno);
  if (!WriteAll(ops, fd, content.data(), content.size())) {
    const int e = errno;
    ops.Close(fd);
    return failTemp("cannot write " + temp.string(), e);
  }
  // Flushed before the rename, or a crash could leave the final name pointing at missing data.
  if (ops.Fsync(fd) != 0) {
    const int e = errno;
    ops.Close(fd);
    return failTemp("cannot flush " + temp.string(), e);
  }
  // A close can report a write the disk refused late (network and some local file systems).
  if (ops.Close(fd) != 0) return failTemp("cannot close " + temp.string(), errno);
  // Rename replaces the target in one step only within a file system, hence a temporary name in
  // the same folder.
  if (ops.Rename(temp.c_str(), file.c_str()) != 0)
    return failTemp("cannot replace " + file.string() + " with " + temp.string(), errno);
  if (replaced) *replaced = true;

  // The rename is only durable once the folder itself is on disk.
  const int dfd = ops.OpenFolder(dir.c_str());
  // From here on failures use fail, not failTemp: the temporary name is gone.
  if (dfd < 0)
    return fail("the new content is in place but " + dir.string() + " cannot be opened", errno);
  // Some file systems cannot flush a folder (EINVAL): nothing more can be done there.
  const bool synced = ops.FsyncFolder(dfd) == 0 || errno == EINVAL;
  // Saved before Close can change it.
  const int e = errno;
  ops.Close(dfd);
  if (!synced)
    return fail("the new content is in place but " + dir.string() + " could not be flushed", e);
  return true;
}

}  // namespace

// The temporary name is fixed, so a file may have just one writer at a time; the folder must
// already exist.
bool WriteFileAtomically(FileOps& ops, const fs::path& file, std::string_view content,
                         std::string* error, bool* replaced) {
  fs::path temp = file;
  temp += ".tmp";
  return WriteThrough(ops, file, temp, content, error, replaced);
}

bool WriteFileAtomically(const fs::path& file, std::string_view content, std::string* error) {
  std::error_code ec;
  fs::create_directories(file.has_parent_path() ? file.parent_path() : fs::path("."), ec);
  if (ec) {
    if (error) *error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The process id separates processes and the counter separates calls within one, so parallel
  // stores of the same file never share a temporary file.
  static std::atomic<unsigned> counter{0};
  fs::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return WriteThrough(FileOps::System(), file, temp, content, error, nullptr);
}

// Returns the path of a copy holding the content, or an empty path on failure. An existing copy
// with equal bytes is reused, so repeated calls do not pile up duplicates.
fs::path KeepBeside(FileOps& ops, const fs::path& near, const std::string& tag,
                    std::string_view content, std::string* error, const std::string& stamp) {
  const fs::path dir = near.has_parent_path() ? near.parent_path() : fs::path(".");
  const std::string family = near.filename().string() + tag;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // Only names beginning with the file's name plus the tag are looked at, so unrelated files are
    // neither compared nor removed.
    if (name.rfind(family, 0) != 0) continue;
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
      // Half a copy, left by a run stopped while it wrote one.
      ops.Unlink(entry.path().c_str());
      continue;
    }
    if (SameContent(entry.path(), content)) return entry.path();
  }
  const fs::path aside = FreeAsideName(near, tag, stamp);
  bool replaced = false;
  // A copy whose folder flush alone failed is whole on disk: it is kept all the same.
  if (!WriteFileAtomically(ops, aside, content, error, &replaced) && !replaced) return {};
  return aside;
}

}  // namespace engine
