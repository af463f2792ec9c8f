/*
 * Keeps string and integer values in one in-memory JSON object backed by a file. The constructor
 * loads it, getters and setters work on memory alone, and Save writes the whole object back, at
 * the latest from the destructor. A file that cannot be used is first copied or moved aside; if
 * that fails, saveBlocked_ makes Save refuse, so the old content is not overwritten by a nearly
 * empty store. dirty_ records changes that have not reached the disk.
 */
#include "engine/kvstore.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/json_nesting.h"
#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, FileOps* ops)
    : file_(std::move(file)), ops_(ops ? ops : &FileOps::System()) {
  Load();
}

// A store that was only read leaves its file alone. A failed save here can only be logged, so call
// Save directly when the result matters.
KeyValueStore::~KeyValueStore() {
  if (dirty_) Save();
}

void KeyValueStore::Load() {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as existing and is moved
  // aside below rather than taken for a first run.
  if (!fs::exists(fs::symlink_status(file_, ec))) return;  // first run
  existed_ = true;
  std::string reason;
  std::optional<std::string> content;
  if (!fs::is_regular_file(file_, ec)) {
    reason = "not a regular file";
  } else if (!(content = ReadWhole(file_))) {
    reason = "not readable";
  } else if (!JsonNestingWithin(*content, kMaxNesting)) {
    reason = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
  } else {
    // With exceptions off, a syntax error comes back as a discarded value, which is_object refuses
    // just as it refuses a valid array or number.
    nlohmann::json parsed = nlohmann::json::parse(*content, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
    reason = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
  }
  loadFailed_ = true;

  // Text is held here only if the file was read, so this branch covers bad nesting, bad syntax and
  // a top level that is no object.
  if (content) {
    // Copied, not moved: until a save replaces it the file stays where the next start looks.
    std::string error;
    brokenKeptAt_ = engine::KeepBeside(*ops_, file_, kBrokenTag, *content, &error);
    if (brokenKeptAt_.empty()) {
      saveBlocked_ = true;
      Log::Error("key-value store: " + file_.string() + " is " + reason +
                 " and no copy can be kept (" + error +
                 "); starting empty and leaving the file untouched");
      return;
    }
  } else {
    // What cannot be read or is no file at all is moved aside whole, under a name no save uses.
    const fs::path aside = FreeAsideName(file_, kBrokenTag);
    if (ops_->Rename(file_.c_str(), aside.c_str()) != 0) {
      saveBlocked_ = true;
      Log::Error("key-value store: " + file_.string() + " is " + reason +
                 " and cannot be moved aside (" + std::strerror(errno) +
                 "); starting empty and leaving the file untouched");
      return;
    }
    brokenKeptAt_ = aside;
  }
  Log::Error("key-value store: " + file_.string() + " is " + reason + "; kept as " +
             brokenKeptAt_.string() + ", starting empty");
}

// Copies the text on disk, not values_, so unsaved changes are not in the copy. Returns an empty
// path on failure and blocks later saves, since one would replace the only copy.
fs::path KeyValueStore::KeepFileAside(const std::string& why) {
  std::string error = "the file is gone";
  std::optional<std::string> content = ReadWhole(file_);
  fs::path kept;
  if (content) kept = engine::KeepBeside(*ops_, file_, kBrokenTag, *content, &error);
  if (kept.empty()) {
    saveBlocked_ = true;
    Log::Error("key-value store: " + file_.string() + " holds " + why +
               " and no copy can be kept (" + error + "); the file is left untouched");
    return kept;
  }
  Log::Error("key-value store: " + file_.string() + " holds " + why + "; kept as " + kept.string());
  return kept;
}

// Unlike KeepFileAside, a failure here is only logged and saving stays possible.
fs::path KeyValueStore::KeepBeside(const std::string& tag, const std::string& text,
                                   const std::string& stamp) {
  std::string error;
  fs::path kept = engine::KeepBeside(*ops_, file_, tag, text, &error, stamp);
  if (kept.empty())
    Log::Error("key-value store: cannot keep a text beside " + file_.string() + ": " + error);
  return kept;
}

// Returns a file path, or a key of this store when no file could be written. That fallback is only
// in memory until the next successful Save.
std::string KeyValueStore::KeepValueAside(const std::string& key, const std::string& suffix,
                                          const std::string& text, const std::string& stamp) {
  if (fs::path kept = KeepBeside("." + key + suffix, text, stamp); !kept.empty())
    return kept.string();
  const std::string base = key + suffix + stamp;
  std::string aside = base;
  // Finds a free key so an earlier kept text survives: with "a.bad" and "a.bad-2" taken, the text
  // goes to "a.bad-3".
  for (int n = 2; HasKey(aside); ++n) aside = base + "-" + std::to_string(n);
  SetString(aside, text);
  return aside;
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.contains(key); }

bool KeyValueStore::HasString(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string();
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
  return keys;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Unsigned must be tested first because is_number_integer is true for it too:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    return v <= uint64_t(INT_MAX) ? int(v) : defaultValue;
  }
  if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? int(v) : defaultValue;
  }
  // Strings, bools and fractions end here, and so does 3.0, which is stored as a floating-point
  // number.
  return defaultValue;
}

// Replaces a value of another type under the same key. Text that is not UTF-8 is accepted here and
// makes Save fail later.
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
  if (saveBlocked_) return Fail("the existing file could not be kept aside and stays as it is");
  std::string text;
  try {
    // Compact: an indented dump grows with the square of the nesting.
    text = values_.dump() + "\n";
  } catch (const nlohmann::json::exception& e) {  // a string that is not UTF-8
    return Fail(e.what());
  }

  // A bare file name has an empty parent path, which create_directories cannot create, so the
  // current directory stands in.
  const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir.string() + ": " + ec.message());

  std::string error;
  if (!WriteFileAtomically(*ops_, file_, text, &error)) return Fail(error);
  // Cleared only after the write succeeded, so after a failure the destructor tries once more.
  dirty_ = false;
  return true;
}

}  // namespace engine
