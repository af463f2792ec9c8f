// The progress database: how often each aya has been won and how many distinct ayat of each
// sura. One SQLite file, "qr_Database" in the data folder, opened once at start-up and kept open.
//
// Tables: qr_index (id = sura number, sura_name, aya_count, finished_ayat) and qr_ayat_progress
// (sura_id, aya_num, repeat_count; one row per aya ever won). finished_ayat of a sura always
// equals the number of its rows in qr_ayat_progress: both change in one transaction.
//
// Every value reaches SQLite as a bound parameter; only the fixed table names are part of the
// statement text. A database that cannot be opened or written is logged and the game goes on:
// bookings report their failure to the caller (who keeps them for later) and the statistics read
// as zero. A damaged file (SQLite's quick check fails, or it is not a database, or not a file) is
// moved aside at start, a new one is made, and whatever rows the damaged one still yields are
// carried over.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "player/achievement_informations.h"

namespace engine {
class Component;
}
namespace content {
class QuranIndex;
}

namespace player {

// One row of the reading history.
struct AyaReadCount {
  int32_t sura = 0;
  int32_t aya = 0;
  int32_t repeatCount = 0;

  bool operator==(const AyaReadCount&) const = default;
};

// What start-up found when the database file was damaged.
struct DatabaseDamage {
  std::string why;                     // SQLite's verdict
  std::filesystem::path keptAt;        // where the damaged file went; empty when it could not
  std::vector<AyaReadCount> salvaged;  // rows read back from it and carried over
};

class SqliteHelper {
 public:
  // Copies of damaged database files are kept as the file + this + a timestamp.
  static constexpr const char* kDamagedTag = ".broken-";
  static constexpr const char* kDatabaseFileName = "qr_Database";
  static constexpr const char* quranIndexTable = "qr_index";
  static constexpr const char* ayatProgressTable = "qr_ayat_progress";
  // The first fill hands the frame back after every sura row.
  static constexpr float kFillStepSeconds = 0.005f;

  // `index` supplies the sura rows of the first fill and receives the finished counts of
  // UpdateQuranIndexList; it must outlive this object. Nothing is opened yet.
  SqliteHelper(std::filesystem::path dataFolder, content::QuranIndex& index);
  ~SqliteHelper();
  SqliteHelper(const SqliteHelper&) = delete;
  SqliteHelper& operator=(const SqliteHelper&) = delete;

  // Opens the database (creating the data folder and the file) and, when the index table is
  // missing or lacks suras, creates both tables and fills qr_index in one transaction, one sura per
  // step of kFillStepSeconds. A second call reuses the open connection. This object must outlive
  // the routine. The tables are created in the fill's transaction: a fill that fails or is stopped
  // midway leaves no tables, and the next start fills again.
  engine::Routine creatAndFillDB();
  // Starts creatAndFillDB on `owner` without waiting for it.
  void creatDB(engine::Component& owner);
  // For the kill test: each sura row of the first fill also waits this long in real time, so
  // that a kill can land inside the fill.
  std::chrono::milliseconds fillStepPause{0};

  // Books one win of an aya: its repeat count rises by 1; its first win also raises the sura's
  // finished count. All of it or nothing: true once it is committed (or, inside an open
  // transaction, applied); false (logged) when it failed and nothing of it was kept.
  bool addAyaProgress(int32_t sura_id, int32_t aya_num);
  // Told after each win booking that was committed to the file, with the aya's new repeat count.
  // A booking inside an open transaction (the first fill) is not committed yet and not told.
  std::function<void(int32_t sura_id, int32_t aya_num, int32_t repeatCount)> OnBooked;
  // Raises finished_ayat of a sura by 1 (the first win of one of its ayat).
  void addAyaProgressToSura(int32_t sura_id);

  // The statistics: database counts plus the given saved-state counters.
  AchievementInformations getAchievments(const UsageCounters& usage = {}) const;
  // Copies finished_ayat of every sura into finishedAyat of its index entry.
  void UpdateQuranIndexList();
  // Every row of the reading history, in the database's order.
  std::vector<AyaReadCount> CountOldReadAyat() const;
  // The ayat of one sura read at least once, ascending; none when the database is closed.
  std::vector<int32_t> ReadAyatOfSura(int32_t sura_id) const;
  // The name stored for a sura; nothing when the sura has no row or the database is closed.
  std::optional<std::string> SuraName(int32_t sura_id) const;
  // Puts back a reading history lost with a damaged file: each row is raised to at least its
  // repeat count, and the finished counts follow, in one transaction. False (logged) on failure.
  bool RestoreHistory(const std::vector<AyaReadCount>& rows);
  // What start-up found when the file was damaged, once; nothing afterwards or when it was sound.
  std::optional<DatabaseDamage> TakeDamage();

  // "URI=file:" followed by the file path; empty until creatAndFillDB ran.
  const std::string& connection() const { return connection_; }
  const std::filesystem::path& databasePath() const { return databasePath_; }
  bool isOpen() const;
  // True while the first fill's transaction is open.
  bool filling() const { return filling_; }

 private:
  struct Db;
  bool Open();
  // SQLite's verdict on the open file: empty when it is sound or could not be judged.
  std::string DamageFound();
  // Moves the file (and its log files) aside; where it went, or empty.
  std::filesystem::path MoveAside(const std::string& why);
  // Undoes a booking that failed: its savepoint, or the whole transaction it began. When even
  // that fails the connection is closed, which drops what it had not committed.
  void UndoBooking(bool nested);
  // The aya's repeat count after the booking.
  int32_t BookWin(int32_t sura_id, int32_t aya_num);

  std::filesystem::path dataFolder_;
  std::filesystem::path databasePath_;
  content::QuranIndex* index_;
  std::string connection_;
  std::unique_ptr<Db> dbcon_;
  bool filling_ = false;
  // Closed after a failure it could not undo; the next booking opens it again.
  bool reopen_ = false;
  std::optional<DatabaseDamage> damage_;
};

}  // namespace player
