// The persistent key-value store: string and int values under string keys, kept as one compact
// JSON file that is replaced atomically, so that a crash leaves the old or the new content whole.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/file_ops.h"

namespace engine {

class KeyValueStore {
 public:
  // Deeper nesting than this makes the file unreadable: the store holds plain values.
  static constexpr int kMaxNesting = 32;
  // Copies of files that could not be read are kept as file + this + a timestamp.
  static constexpr const char* kBrokenTag = ".broken-";

  // Reads file now. A missing file is an empty store. A file that cannot be read as a JSON
  // object (or is nested deeper than kMaxNesting) is copied aside byte for byte
  // (name.broken-<time>) and logged, and the store starts empty; the file itself stays until the
  // first save replaces it, so a start cut off before that finds it again. Something that is not
  // a plain file is moved aside instead. `ops` (the system's when null) must outlive the store.
  explicit KeyValueStore(std::filesystem::path file, FileOps* ops = nullptr);
  // Saves changes not yet saved.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& key) const;
  // True when the key holds a string.
  bool HasString(const std::string& key) const;
  std::vector<std::string> Keys() const;
  bool empty() const { return values_.empty(); }
  // The value, or defaultValue when the key is missing or holds the other type.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every key to disk as WriteFileAtomically does. False (logged) when any step fails;
  // the file on disk then still holds what the last good save wrote (or, when only the folder
  // flush failed, the new content whole), and the store stays dirty so the next save tries again.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }
  // True when the file was on disk when the store was opened.
  bool existed() const { return existed_; }
  // Where a file that could not be read was kept, or empty.
  const std::filesystem::path& brokenFileKeptAt() const { return brokenKeptAt_; }
  // True when the file was on disk but could not be read (kept aside, or left in place when it
  // could not be).
  bool loadFailed() const { return loadFailed_; }

  // For a file that was read but holds something its reader cannot use: copies the file as it
  // is on disk beside it (name.broken-<time>), before any save replaces it. The path kept, or
  // empty (logged) when it could not be kept; the file is then never replaced.
  std::filesystem::path KeepFileAside(const std::string& why);
  // Keeps a text beside the store file (see engine::KeepBeside); empty when it cannot.
  std::filesystem::path KeepBeside(const std::string& tag, const std::string& text,
                                   const std::string& stamp = {});
  // Keeps a value that could not be read where it can be found again: in a file beside the store
  // ("." + key + suffix + stamp, as KeepBeside), or, when no file can be written, under a new key
  // of the store itself (key + suffix + stamp, then "-2", "-3"...), which the next save carries.
  // The file's path, or that key (HasKey tells which).
  std::string KeepValueAside(const std::string& key, const std::string& suffix,
                             const std::string& text, const std::string& stamp);

  // For tests: the operations saves go through (the system's when null).
  void SetFileOps(FileOps* ops) { ops_ = ops ? ops : &FileOps::System(); }

 private:
  void Load();
  bool Fail(const std::string& what);

  std::filesystem::path file_;
  FileOps* ops_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  bool existed_ = false;
  bool loadFailed_ = false;
  // Set when the file on disk could be neither read nor kept aside: it is never replaced.
  bool saveBlocked_ = false;
  std::filesystem::path brokenKeptAt_;
};

}  // namespace engine
