// The file's modification time is its last use: reading an entry touches it, so the oldest
// time names the least recently used entry, across runs and without an index to keep in step.
#include "engine/file_cache.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "engine/file_ops.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[FileCache] ";
// Must match the temporary names WriteFileAtomically builds, such as "a.bin.tmp-812-0".
// IsEntryName refuses the mark, so a half-written file is never read or counted as an entry.
constexpr std::string_view kTempMark = ".tmp-";

// A temporary file of an interrupted store (WriteFileAtomically's naming).
bool IsTemporary(const std::string& name) { return name.find(kTempMark) != std::string::npos; }

}  // namespace

FileCache::FileCache(fs::path dir, std::size_t maxBytes)
    : dir_(std::move(dir)), maxBytes_(maxBytes) {}

// With no separators and no leading dot, a name cannot lead out of the folder. The characters are
// taken as unsigned because isalnum is undefined for negative values.
bool FileCache::IsEntryName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  if (name.find(kTempMark) != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

bool FileCache::Contains(const std::string& name) const {
  if (!IsEntryName(name)) return false;
  std::error_code ec;
  // An error from the file system reads as absent instead of throwing.
  return fs::is_regular_file(dir_ / name, ec);
}

// Takes no lock: a store replaces the file by a rename, so the read gets the old content or the
// new.
std::optional<std::string> FileCache::Read(const std::string& name) {
  if (!IsEntryName(name)) return std::nullopt;
  std::string reason;
  std::optional<std::string> bytes = ReadWholeFile(dir_ / name, maxBytes_, &reason);
  if (!bytes) {
    // A plain miss is normal and stays silent; other reasons are logged, and both give none.
    if (reason != "not found")
      Log::Warning(kTag + (dir_ / name).string() + " cannot be read: " + reason);
    return std::nullopt;
  }
  std::error_code ec;
  // A failure here is ignored: the bytes are still good, the entry merely looks older to Trim.
  fs::last_write_time(dir_ / name, fs::file_time_type::clock::now(), ec);
  return bytes;
}

bool FileCache::Store(const std::string& name, std::string_view bytes, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!IsEntryName(name)) return fail("not a cache entry name: " + name);
  // Refused before writing, since Trim would otherwise empty the cache for an entry that cannot
  // fit.
  if (bytes.size() > maxBytes_) return fail("larger than the whole cache");
  std::lock_guard lock(mutex_);
  std::string why;
  if (!WriteFileAtomically(dir_ / name, bytes, &why)) return fail(why);
  // Set, not left to the file system: its own stamps can be coarser than two stores apart.
  std::error_code ec;
  // Stamped before Trim, so that the new entry normally sorts last and older ones are removed
  // first.
  fs::last_write_time(dir_ / name, fs::file_time_type::clock::now(), ec);
  Trim();
  return true;
}

void FileCache::Remove(const std::string& name) {
  if (!IsEntryName(name)) return;
  std::lock_guard lock(mutex_);
  std::error_code ec;
  fs::remove(dir_ / name, ec);
}

std::size_t FileCache::TotalBytes() const {
  std::size_t total = 0;
  std::error_code ec;
  // A missing folder gives zero. The walk takes no lock, so a file that vanishes before its size
  // is read is left out and the total is a snapshot.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code sizeEc;
    if (it->is_regular_file(sizeEc) && IsEntryName(name)) {
      const auto size = it->file_size(sizeEc);
      if (!sizeEc) total += std::size_t(size);
    }
  }
  return total;
}

// Call with mutex_ held; Store does, and the mutex is not recursive, so it must not be locked
// again here.
void FileCache::Trim() {
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::size_t size;
  };
  std::vector<Entry> entries;
  std::size_t total = 0;
  // The hour spares temporary files another process may still be writing.
  const auto staleTemp = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const std::string name = it->path().filename().string();
    const auto used = it->last_write_time(e);
    if (IsTemporary(name)) {
      // Left by a store that never finished (a crash): nobody will finish it now.
      if (!e && used < staleTemp) fs::remove(it->path(), e);
      continue;
    }
    if (!IsEntryName(name)) continue;
    const auto size = std::size_t(it->file_size(e));
    if (e) continue;
    entries.push_back({it->path(), used, size});
    total += size;
  }
  if (total <= maxBytes_) return;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.used < b.used; });
  // With a cap of 100 and sizes 50, 40 and 30 from oldest to newest, the total of 120 drops to 70
  // after the first removal and the loop stops.
  for (const Entry& entry : entries) {
    if (total <= maxBytes_) break;
    std::error_code e;
    // When nothing was removed the total stays as it was, and the next oldest is tried.
    if (fs::remove(entry.path, e)) {
      total -= entry.size;
      Log::Info(kTag + std::string("removed the least recently used ") +
                entry.path.filename().string());
    }
  }
}

}  // namespace engine
