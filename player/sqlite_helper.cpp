#include "player/sqlite_helper.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "content/quran_index.h"
#include "engine/file_ops.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"

namespace player {

namespace {

// A failed SQLite call; the text is SQLite's own message.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ErrorText(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  return msg ? msg : sqlite3_errstr(rc);
}

// One prepared statement; parameters are bound, never pasted into the text.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const std::string& sql, bool persistent = false) : db_(db) {
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    const int rc =
        sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &stmt_, nullptr);
    if (rc != SQLITE_OK) throw DbError(ErrorText(db, rc));
  }
  Statement(Statement&& o) noexcept : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(stmt_);
      db_ = o.db_;
      stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  bool valid() const { return stmt_ != nullptr; }

  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  Statement& Bind(int index, const std::string& text) {
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is available; false when done.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError(ErrorText(db_, rc));
  }
  // Runs a statement that yields no rows we need, then makes it ready for the next use.
  void Run() {
    while (Step()) {
    }
    Reset();
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  bool IsInteger(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_INTEGER; }
  // SQLite integers are 64-bit; the game's counters keep the low 32 bits.
  int32_t Int32(int col) const { return static_cast<int32_t>(sqlite3_column_int64(stmt_, col)); }
  std::string Text(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw DbError(ErrorText(db_, rc));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a reused statement however the block using it ends.
struct ResetOnExit {
  Statement& s;
  ~ResetOnExit() { s.Reset(); }
};

std::string Quoted(const char* table) { return std::string("'") + table + "'"; }

// The rows of the reading history that a damaged file still yields, up to the first page that
// cannot be read.
std::vector<AyaReadCount> SalvageRows(const std::filesystem::path& file) {
  std::vector<AyaReadCount> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql =
        "SELECT sura_id, aya_num, repeat_count FROM " + Quoted(SqliteHelper::ayatProgressTable);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER ||
            sqlite3_column_type(stmt, 1) != SQLITE_INTEGER ||
            sqlite3_column_type(stmt, 2) != SQLITE_INTEGER)
          continue;
        const auto v = [&](int c) { return static_cast<int32_t>(sqlite3_column_int64(stmt, c)); };
        if (v(2) > 0) rows.push_back({v(0), v(1), v(2)});
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return rows;
}

}  // namespace

struct SqliteHelper::Db {
  sqlite3* handle = nullptr;
  // The statements of a win booking, prepared once: a win should cost no parsing.
  Statement insertProgress, updateProgress, selectRepeat, updateSura;

  ~Db() {
    insertProgress = {};
    updateProgress = {};
    selectRepeat = {};
    updateSura = {};
    // Closing folds the log into the file; committed bookings survive a failure here in the log.
    if (const int rc = sqlite3_close_v2(handle); rc != SQLITE_OK)
      engine::Log::Error(std::string("progress database: closing failed: ") + sqlite3_errstr(rc));
  }

  void Exec(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string text = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      throw DbError(text);
    }
  }

  void PrepareBooking() {
    if (insertProgress.valid()) return;
    const std::string progress = Quoted(ayatProgressTable);
    insertProgress = Statement(handle,
                               "INSERT OR IGNORE INTO " + progress +
                                   " (sura_id, aya_num, repeat_count) VALUES (?1, ?2, 0)",
                               true);
    updateProgress = Statement(handle,
                               "UPDATE " + progress +
                                   " SET repeat_count = repeat_count + 1"
                                   " WHERE sura_id = ?1 AND aya_num = ?2",
                               true);
    selectRepeat = Statement(
        handle, "SELECT repeat_count FROM " + progress + " WHERE sura_id = ?1 AND aya_num = ?2",
        true);
    updateSura = Statement(handle,
                           "UPDATE " + Quoted(quranIndexTable) +
                               " SET finished_ayat = finished_ayat + 1 WHERE id = ?1",
                           true);
  }
};

SqliteHelper::SqliteHelper(std::filesystem::path dataFolder, content::QuranIndex& index)
    : dataFolder_(std::move(dataFolder)),
      databasePath_(dataFolder_ / kDatabaseFileName),
      index_(&index) {}

SqliteHelper::~SqliteHelper() = default;

bool SqliteHelper::isOpen() const { return dbcon_ != nullptr; }

bool SqliteHelper::Open() {
  if (dbcon_) return true;
  reopen_ = false;
  connection_ = "URI=file:" + databasePath_.string();
  std::string error;
  if (!engine::EnsureDirectory(dataFolder_, &error)) {
    engine::Log::Error("progress database " + databasePath_.string() +
                       " cannot be opened: " + error + "; progress is not recorded");
    return false;
  }
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(databasePath_, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    const std::string why = "not a file";
    damage_ = DatabaseDamage{why, MoveAside(why), {}};
    if (damage_->keptAt.empty()) return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Db>();
    // A plain path, not a URI: characters of the folder name carry no meaning to SQLite.
    const int rc = sqlite3_open_v2(databasePath_.c_str(), &db->handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      engine::Log::Error("progress database " + databasePath_.string() + " cannot be opened: " +
                         ErrorText(db->handle, rc) + "; progress is not recorded");
      return false;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    dbcon_ = std::move(db);
    const std::string why = attempt == 0 ? DamageFound() : std::string();
    if (why.empty()) break;
    // Damaged: a booking would fail for good. Keep the file for whoever wants to look at it,
    // carry over what it still yields, and start a new one.
    dbcon_.reset();
    damage_ = DatabaseDamage{why, MoveAside(why), {}};
    if (damage_->keptAt.empty()) return false;
    damage_->salvaged = SalvageRows(damage_->keptAt);
    engine::Log::Warning("progress database: " + std::to_string(damage_->salvaged.size()) +
                         " rows of the reading history read back from the damaged file");
  }
  // A write-ahead log makes a win booking one synced append instead of a synced journal, a
  // synced rewrite and a delete; FULL keeps every committed win across a power cut. The default
  // journal also works, only slower, so a refusal is not fatal.
  try {
    dbcon_->Exec("PRAGMA journal_mode=WAL");
    dbcon_->Exec("PRAGMA synchronous=FULL");
  } catch (const DbError& e) {
    engine::Log::Warning(std::string("progress database: keeping the default journal: ") +
                         e.what());
  }
  return true;
}

std::string SqliteHelper::DamageFound() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(dbcon_->handle, "PRAGMA quick_check", -1, &stmt, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const std::string line = text ? text : "";
      if (line != "ok" && verdict.size() < 400) verdict += (verdict.empty() ? "" : "; ") + line;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  const std::string error = rc == SQLITE_OK ? "" : ErrorText(dbcon_->handle, rc);
  sqlite3_finalize(stmt);
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return error;
  if (rc != SQLITE_OK) {
    // Locked, unreadable, out of memory: nothing says the file is bad, so it is left alone.
    engine::Log::Warning("progress database: the check could not run: " + error);
    return {};
  }
  return verdict;
}

std::filesystem::path SqliteHelper::MoveAside(const std::string& why) {
  const std::filesystem::path aside = engine::FreeAsideName(databasePath_, kDamagedTag);
  std::error_code ec;
  std::filesystem::rename(databasePath_, aside, ec);
  if (ec) {
    engine::Log::Error("progress database " + databasePath_.string() + " is damaged (" + why +
                       ") and cannot be moved aside (" + ec.message() +
                       "); progress is not recorded");
    return {};
  }
  // Its logs go with it, under the names SQLite looks for beside the new name.
  for (const char* log : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path from = databasePath_, to = aside;
    from += log;
    to += log;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
  }
  engine::Log::Error("progress database " + databasePath_.string() + " is damaged (" + why +
                     "); kept as " + aside.string() + ", a new one is made");
  return aside;
}

std::optional<DatabaseDamage> SqliteHelper::TakeDamage() {
  auto damage = std::move(damage_);
  damage_.reset();
  return damage;
}

engine::Routine SqliteHelper::creatAndFillDB() {
  if (!Open()) co_return;
  Db& db = *dbcon_;

  // Done when the index table exists and holds every sura. A table with rows missing is
  // filled up: the inserts below skip the rows already there.
  bool complete = false;
  try {
    Statement exists(db.handle, "SELECT name FROM sqlite_master WHERE type='table' AND name=?1");
    exists.Bind(1, std::string(quranIndexTable));
    if (exists.Step()) {
      Statement count(db.handle, "SELECT count(1) FROM " + Quoted(quranIndexTable));
      count.Step();
      complete = count.Int32(0) >= static_cast<int32_t>(index_->quranIndexList.size());
    }
  } catch (const DbError& e) {
    engine::Log::Error(std::string("db error 1: ") + e.what());
    co_return;
  }
  if (complete) co_return;

  // The tables are created inside the fill's transaction, so a fill that fails or is cut off
  // leaves nothing behind and the next start fills again.
  struct Transaction {
    SqliteHelper& self;
    bool open = false;
    ~Transaction() {
      if (!open) return;
      self.filling_ = false;
      if (!self.dbcon_) return;
      try {
        self.dbcon_->Exec("ROLLBACK");
      } catch (const DbError& e) {
        engine::Log::Error(std::string("progress database: rollback failed: ") + e.what());
      }
      // Still open: later bookings must not go into it. A closed connection drops it.
      if (!sqlite3_get_autocommit(self.dbcon_->handle)) {
        self.dbcon_.reset();
        self.reopen_ = true;
      }
    }
  } transaction{*this};

  Statement insert;
  try {
    db.Exec("BEGIN");
    transaction.open = true;
    filling_ = true;
    db.Exec("CREATE TABLE IF NOT EXISTS " + Quoted(quranIndexTable) +
            " (id INTEGER PRIMARY KEY, sura_name TEXT , aya_count INTEGER ,"
            " finished_ayat INTEGER)");
    db.Exec("CREATE TABLE IF NOT EXISTS " + Quoted(ayatProgressTable) +
            " (id INTEGER PRIMARY KEY, sura_id INTEGER , aya_num INTEGER ,"
            " repeat_count INTEGER , UNIQUE(sura_id,aya_num))");
    insert = Statement(db.handle, "INSERT OR IGNORE INTO " + Quoted(quranIndexTable) +
                                      " (id, sura_name, aya_count, finished_ayat)"
                                      " VALUES (?1, ?2, ?3, 0)");
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: creating the tables failed: ") + e.what());
    co_return;
  }

  for (size_t k = 0; k < index_->quranIndexList.size(); ++k) {
    try {
      // Copied: the list must not be held across the wait.
      const content::QuranIndexSura sura = index_->quranIndexList[k];
      insert.Bind(1, sura.sura_num).Bind(2, sura.sura_name).Bind(3, sura.ayat_count).Run();
    } catch (const DbError& e) {
      engine::Log::Error(std::string("progress database: filling the index failed: ") + e.what());
      co_return;
    }
    if (fillStepPause.count() > 0) std::this_thread::sleep_for(fillStepPause);
    co_await engine::WaitSeconds{kFillStepSeconds};
  }

  try {
    db.Exec("COMMIT");
    transaction.open = false;
    filling_ = false;
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: commit of the index failed: ") + e.what());
    co_return;
  }
  if (damage_ && !damage_->salvaged.empty()) RestoreHistory(damage_->salvaged);
}

void SqliteHelper::creatDB(engine::Component& owner) { owner.StartRoutine(creatAndFillDB()); }

bool SqliteHelper::addAyaProgress(int32_t sura_id, int32_t aya_num) {
  return addAyatProgress({{sura_id, aya_num}});
}

bool SqliteHelper::addAyatProgress(const std::vector<AyaPos>& ayat) {
  if (ayat.empty()) return true;
  if (!dbcon_ && reopen_) Open();
  std::string names;
  for (const auto& [sura, aya] : ayat)
    names += (names.empty() ? "" : ", ") + std::to_string(sura) + ":" + std::to_string(aya);
  if (!dbcon_) {
    engine::Log::Warning("progress database is not open; win of " + names + " is not recorded");
    return false;
  }
  // One savepoint keeps every aya row and its sura's count together; outside a transaction its
  // release is the one commit of the win, inside one it nests.
  const bool nested = !sqlite3_get_autocommit(dbcon_->handle);
  try {
    dbcon_->Exec("SAVEPOINT book_win");
  } catch (const DbError& e) {
    engine::Log::Error("progress database: booking the win of " + names + " failed: " + e.what());
    if (!nested && !sqlite3_get_autocommit(dbcon_->handle)) UndoBooking(false);
    return false;
  }
  std::vector<int32_t> repeatCounts;
  repeatCounts.reserve(ayat.size());
  try {
    for (const auto& [sura, aya] : ayat) repeatCounts.push_back(BookWin(sura, aya));
    dbcon_->Exec("RELEASE book_win");
  } catch (const DbError& e) {
    // A full disk can fail the release itself: then nothing was committed either.
    engine::Log::Error("progress database: booking the win of " + names + " failed: " + e.what() +
                       "; nothing of it is kept");
    UndoBooking(nested);
    return false;
  }
  if (!nested && OnBooked)
    for (size_t k = 0; k < ayat.size(); ++k)
      OnBooked(ayat[k].first, ayat[k].second, repeatCounts[k]);
  return true;
}

void SqliteHelper::UndoBooking(bool nested) {
  try {
    if (nested) {
      dbcon_->Exec("ROLLBACK TO book_win");
      dbcon_->Exec("RELEASE book_win");
    } else if (!sqlite3_get_autocommit(dbcon_->handle)) {
      // SQLite may already have rolled back on its own (a full disk); otherwise this does.
      dbcon_->Exec("ROLLBACK");
    }
    if (nested || sqlite3_get_autocommit(dbcon_->handle)) return;
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: undoing a failed booking failed: ") +
                       e.what());
    // Inside someone else's transaction: its owner ends it.
    if (nested) return;
  }
  // A transaction left open would swallow every later booking uncommitted. Closing the
  // connection drops it; the next booking opens the file again.
  engine::Log::Error("progress database: closing the connection to drop what it holds");
  dbcon_.reset();
  filling_ = false;
  reopen_ = true;
}

int32_t SqliteHelper::BookWin(int32_t sura_id, int32_t aya_num) {
  Db& db = *dbcon_;
  db.PrepareBooking();
  db.insertProgress.Bind(1, sura_id).Bind(2, aya_num).Run();
  db.updateProgress.Bind(1, sura_id).Bind(2, aya_num).Run();
  int32_t repeatCount = 0;
  {
    ResetOnExit reset{db.selectRepeat};
    db.selectRepeat.Bind(1, sura_id).Bind(2, aya_num);
    while (db.selectRepeat.Step()) repeatCount = db.selectRepeat.Int32(0);
  }
  if (repeatCount == 1) {
    ResetOnExit reset{db.updateSura};
    db.updateSura.Bind(1, sura_id).Run();
  }
  return repeatCount;
}

void SqliteHelper::addAyaProgressToSura(int32_t sura_id) {
  if (!dbcon_) return;
  try {
    dbcon_->PrepareBooking();
    ResetOnExit reset{dbcon_->updateSura};
    dbcon_->updateSura.Bind(1, sura_id).Run();
  } catch (const DbError& e) {
    engine::Log::Error("progress database: raising the count of sura " + std::to_string(sura_id) +
                       " failed: " + e.what());
  }
}

AchievementInformations SqliteHelper::getAchievments(const UsageCounters& usage) const {
  AchievementInformations info;
  info.totalUsingSeconds = usage.totalUsingSeconds;
  info.totalVisitDays = usage.totalVisitDays;
  info.daysVisitInSequince = usage.daysVisitInSequince;
  if (!dbcon_) return info;
  try {
    Statement ayat(dbcon_->handle,
                   "SELECT count(1) AS ayatCount, SUM(repeat_count) AS ayatRepeat"
                   " FROM " +
                       Quoted(ayatProgressTable));
    while (ayat.Step()) {
      info.doneAyatCount = ayat.Int32(0);
      // The sum is NULL while no aya has been won.
      info.doneAyatCountWithRepeat = ayat.IsNull(1) ? 0 : ayat.Int32(1);
    }
    Statement suras(dbcon_->handle, "SELECT count(1) AS completedSuraCount FROM " +
                                        Quoted(quranIndexTable) +
                                        " WHERE finished_ayat >= aya_count");
    while (suras.Step()) info.completedSuraCount = suras.Int32(0);
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: reading the statistics failed: ") +
                       e.what());
  }
  return info;
}

void SqliteHelper::UpdateQuranIndexList() {
  if (!dbcon_) return;
  auto& list = index_->quranIndexList;
  try {
    Statement rows(dbcon_->handle, "SELECT id, finished_ayat FROM " + Quoted(quranIndexTable));
    while (rows.Step()) {
      const int32_t id = rows.Int32(0);
      // Rows are written from the same index; an id outside it is skipped, not trusted.
      if (id < 1 || static_cast<size_t>(id) > list.size()) continue;
      list[static_cast<size_t>(id - 1)].finishedAyat = rows.Int32(1);
    }
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: reading the finished ayat failed: ") +
                       e.what());
  }
}

std::vector<AyaReadCount> SqliteHelper::CountOldReadAyat() const {
  std::vector<AyaReadCount> result;
  if (!dbcon_) return result;
  try {
    Statement rows(dbcon_->handle,
                   "SELECT sura_id, aya_num, repeat_count FROM " + Quoted(ayatProgressTable));
    while (rows.Step()) {
      if (!rows.IsInteger(0) || !rows.IsInteger(1) || !rows.IsInteger(2)) {
        engine::Log::Error(
            "progress database: a reading-history row is not three numbers; "
            "skipped");
        continue;
      }
      result.push_back({rows.Int32(0), rows.Int32(1), rows.Int32(2)});
    }
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: reading the history failed: ") + e.what());
  }
  return result;
}

std::vector<int32_t> SqliteHelper::ReadAyatOfSura(int32_t sura_id) const {
  std::vector<int32_t> result;
  if (!dbcon_) return result;
  try {
    Statement rows(dbcon_->handle, "SELECT aya_num FROM " + Quoted(ayatProgressTable) +
                                       " WHERE sura_id = ?1 AND repeat_count > 0 ORDER BY aya_num");
    rows.Bind(1, sura_id);
    while (rows.Step())
      if (rows.IsInteger(0)) result.push_back(rows.Int32(0));
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: reading the ayat read failed: ") + e.what());
  }
  return result;
}

bool SqliteHelper::RestoreHistory(const std::vector<AyaReadCount>& rows) {
  if (!dbcon_ || rows.empty()) return rows.empty();
  try {
    dbcon_->Exec("BEGIN");
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: restoring the history failed: ") + e.what());
    return false;
  }
  try {
    const std::string progress = Quoted(ayatProgressTable);
    Statement upsert(dbcon_->handle,
                     "INSERT INTO " + progress +
                         " (sura_id, aya_num, repeat_count) VALUES (?1, ?2, ?3)"
                         " ON CONFLICT(sura_id, aya_num) DO UPDATE SET repeat_count ="
                         " max(repeat_count, excluded.repeat_count)");
    for (const AyaReadCount& row : rows)
      upsert.Bind(1, row.sura).Bind(2, row.aya).Bind(3, row.repeatCount).Run();
    dbcon_->Exec("UPDATE " + Quoted(quranIndexTable) +
                 " SET finished_ayat = (SELECT count(1) FROM " + progress +
                 " p WHERE p.sura_id = " + Quoted(quranIndexTable) + ".id)");
    dbcon_->Exec("COMMIT");
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: restoring the history failed: ") + e.what());
    UndoBooking(false);
    return false;
  }
  engine::Log::Info("progress database: " + std::to_string(rows.size()) +
                    " rows of the reading history put back");
  return true;
}

std::optional<std::string> SqliteHelper::SuraName(int32_t sura_id) const {
  if (!dbcon_) return std::nullopt;
  try {
    Statement row(dbcon_->handle,
                  "SELECT sura_name FROM " + Quoted(quranIndexTable) + " WHERE id = ?1");
    row.Bind(1, sura_id);
    if (row.Step()) return row.Text(0);
  } catch (const DbError& e) {
    engine::Log::Error(std::string("progress database: reading a sura name failed: ") + e.what());
  }
  return std::nullopt;
}

}  // namespace player
