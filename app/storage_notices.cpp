/*
 * Tests the data folder by really creating a file in it, then decides which message about saving
 * reaches the player through `tell_`. CheckFolder has to run before the other calls can judge
 * rightly: until then the folder counts as writable and its path is empty. An unwritable folder
 * silences SaveFailed and lets LevelWon speak, so the two never answer for the same state of the
 * folder.
 */
#include "app/storage_notices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/log.h"

namespace hexaya {
namespace {

constexpr const char* kTag = "[StorageNotices] ";
// Marks keep a path's own left-to-right order inside the right-to-left sentence.
constexpr const char* kLtr = "\u200E";

std::string CannotWriteMessage(const std::filesystem::path& dir) {
  return std::string("لا تستطيع اللعبة الكتابة في ") + kLtr + dir.string() + kLtr +
         "، فلن يُحفظ تقدمك.";
}

std::string WinNotSavedMessage(const std::filesystem::path& dir) {
  return std::string("لم يُحفظ هذا الفوز: لا تستطيع اللعبة الكتابة في ") + kLtr + dir.string() +
         kLtr + ".";
}

constexpr const char* kCannotSaveMessage =
    "تعذر حفظ تقدمك الآن، وستعيد اللعبة المحاولة مع كل فوز. تابع اللعب.";
constexpr const char* kRebuiltMessage = "كان سجل قراءتك تالفا، فحُفظ جانبا وأعيد بناؤه مما أمكن.";
constexpr const char* kRebuiltEmptyMessage = "كان سجل قراءتك تالفا، فحُفظ جانبا وبدأ سجل جديد.";

}  // namespace

bool StorageNotices::CheckFolder(const std::filesystem::path& dir, engine::FileOps& ops) {
  folder_ = dir;
  std::error_code ec;
  // Stays empty as long as nothing has failed; the writable flag is read off it at the end.
  std::string why;
  if (!std::filesystem::is_directory(dir, ec)) {
    why = std::filesystem::exists(dir, ec) ? "something that is not a folder is in its place"
                                           : "it does not exist";
  } else {
    // The process id in the name keeps two running copies of the game off each other's probe.
    const std::filesystem::path probe = dir / (".hexaya-write-check-" + std::to_string(::getpid()));
    const int fd = ops.Open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      // errno is read before any other call can overwrite it.
      why = std::strerror(errno);
    } else {
      ops.Close(fd);
      ::unlink(probe.c_str());
    }
  }
  folderWritable_ = why.empty();
  if (!folderWritable_) {
    engine::Log::Error(std::string(kTag) + "the game cannot write in " + dir.string() + " (" + why +
                       "); nothing will be saved");
    tell_(CannotWriteMessage(dir));
  }
  return folderWritable_;
}

void StorageNotices::SaveFailed() {
  if (saveFailureTold_ || !folderWritable_) return;  // said already, or said better at start
  saveFailureTold_ = true;
  tell_(kCannotSaveMessage);
}

void StorageNotices::LevelWon() {
  // A win in a writable folder leaves winTold_ unset, so it does not use up the one message.
  if (folderWritable_ || winTold_) return;
  winTold_ = true;
  tell_(WinNotSavedMessage(folder_));
}

void StorageNotices::DatabaseRebuilt(bool historyBack) {
  tell_(historyBack ? kRebuiltMessage : kRebuiltEmptyMessage);
}

}  // namespace hexaya
