// What the player is told about saving, each at most once a run: that the data folder cannot be
// written (at start, and once more at the first win), that progress could not be saved (a full
// or failing disk), that the progress database was damaged and rebuilt. The messages go to the
// game's message popup; the details go to the log.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/file_ops.h"

namespace hexaya {

class StorageNotices {
 public:
  // `tell` shows a message to the player.
  explicit StorageNotices(std::function<void(const std::string&)> tell) : tell_(std::move(tell)) {}

  // Whether the game can create files in its data folder (a folder that is read-only, missing
  // and not creatable, or a file in its place cannot be). Tells the player where when it cannot.
  bool CheckFolder(const std::filesystem::path& dir, engine::FileOps& ops);
  // A save of the state or a booking of a win did not reach the disk.
  void SaveFailed();
  // A level was won (its booking and save done).
  void LevelWon();
  // The progress database was damaged and a new one made; `historyBack` when some of the
  // reading history could be put back.
  void DatabaseRebuilt(bool historyBack);

  bool folderWritable() const { return folderWritable_; }

 private:
  std::function<void(const std::string&)> tell_;
  std::filesystem::path folder_;
  bool folderWritable_ = true;
  bool saveFailureTold_ = false;
  bool winTold_ = false;
};

}  // namespace hexaya
