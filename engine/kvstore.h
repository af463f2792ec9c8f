// The persistent key-value store: string and int values under string keys, kept as one JSON
// file that is replaced atomically, so that a crash leaves the old or the new content whole.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class KeyValueStore {
 public:
  // Reads file now. A missing file is an empty store. A file that cannot be read as a JSON
  // object is moved aside (name.broken-<time>) and logged, and the store starts empty.
  explicit KeyValueStore(std::filesystem::path file);
  // Saves changes not yet saved.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(const std::string& key) const;
  // The value, or defaultValue when the key is missing or holds the other type.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every key to disk: a temporary file in the same folder, flushed, renamed over the
  // file, then the folder flushed. False (logged) when any step fails; the file on disk then
  // still holds what the last good save wrote.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }
  // Where a file that could not be read was moved, or empty.
  const std::filesystem::path& brokenFileKeptAt() const { return brokenKeptAt_; }

  enum class SaveStep { CreateFolder, OpenTemp, WriteTemp, SyncTemp, Rename, SyncFolder };
  // For tests: asked before each step; false makes the step fail as an I/O error would (a
  // failed write leaves half of the bytes in the temporary file).
  using StepHook = std::function<bool(SaveStep)>;
  void SetStepHookForTesting(StepHook hook) { hook_ = std::move(hook); }

 private:
  void Load();
  bool Fail(const std::string& what);
  bool Step(SaveStep s) const { return !hook_ || hook_(s); }

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  // Set when the file on disk could be neither read nor moved aside: it is never replaced.
  bool saveBlocked_ = false;
  std::filesystem::path brokenKeptAt_;
  StepHook hook_;
};

}  // namespace engine
