// Checks one data folder after the game was killed: the store file and its saved record read
// back, they hold at least the last save the game reported (and no reported save went back), the
// progress database is sound, every win the game reported as booked is in it, and every aya the
// saved position has passed is booked or kept in the record to be booked.
//
// The reports of all runs so far are summed up in a small state file that this program reads and
// rewrites, so each check only reads the output of the run just killed.
//
//   crash_check --data-dir D --run-output FILE --state FILE [--store-damaged] [--broken FILE]
//               [--broken-dir DIR] [--db-removed]
//
// The kill test may damage the folder itself before a run; it says so, and the check expects
// what the game must make of it:
//   --store-damaged  prefs.json was removed or broken before the run: the saves of earlier runs
//                    are gone on purpose, and the record must come back from the last good copy
//                    (it may not fall behind it, nor become a first play)
//   --broken FILE    prefs.json was replaced by these bytes: until the game saves it may still
//                    hold them; once replaced, a copy beside it must hold them byte for byte
//   --broken-dir DIR every text the test broke the store with so far: the only copies that may
//                    be kept aside
//   --db-removed     the database was removed before the run: earlier bookings are gone
//
// Exit status 0 when everything holds, 1 on a violation (each printed on stderr), 2 on bad use.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/quran_index.h"
#include "engine/resources.h"
#include "player/data_in_game.h"
#include "player/pending_bookings.h"
#include "player/ranges.h"
#include "player/saved_state.h"
#include "player/sqlite_helper.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSuraCount = 114;

// What a save report or a stored record says about the player's progress.
struct Progress {
  int64_t hilals = 0;
  int64_t advances = 0;  // ProgressEarnReward: grows whenever the position moves on
  std::string current;   // reading position of the range in play
};

std::string Describe(const Progress& p) {
  return "hilals " + std::to_string(p.hilals) + ", advances " + std::to_string(p.advances) +
         ", current \"" + p.current + "\"";
}

// Crescents and advances only grow; between two advances the position only moves forward (the
// set-up of a group of joined ayat moves it to the group's last aya). Six-digit ids compare in
// Quran order as text.
bool Behind(const Progress& p, const Progress& floor) {
  return p.hilals < floor.hilals || p.advances < floor.advances ||
         (p.advances == floor.advances && p.current < floor.current);
}

struct Tally {
  std::optional<Progress> lastSaved;
  std::map<std::string, int64_t> booked;  // aya id -> highest repeat count reported
  // A save was reported since the test last damaged the store: the file must hold a record.
  bool reported = false;
};

struct Options {
  bool storeDamaged = false;
  fs::path broken, brokenDir;
  bool dbRemoved = false;
};

std::vector<std::string> violations;

void Violation(const std::string& what) { violations.push_back(what); }

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

json ProgressJson(const Progress& p) {
  return {{"hilals", p.hilals}, {"advances", p.advances}, {"current", p.current}};
}

Tally ReadTally(const fs::path& path) {
  Tally t;
  auto text = ReadFile(path);
  if (!text || text->empty()) return t;
  json j = json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Violation("the check's own state file " + path.string() + " is unreadable");
    return t;
  }
  if (auto it = j.find("last_saved"); it != j.end() && it->is_object())
    t.lastSaved = Progress{it->value("hilals", int64_t(0)), it->value("advances", int64_t(0)),
                           it->value("current", std::string())};
  if (auto it = j.find("booked"); it != j.end() && it->is_object())
    for (auto& [id, count] : it->items()) t.booked[id] = count.get<int64_t>();
  t.reported = j.value("reported", t.lastSaved.has_value());
  return t;
}

void WriteTally(const fs::path& path, const Tally& t) {
  json j = json::object();
  if (t.lastSaved) j["last_saved"] = ProgressJson(*t.lastSaved);
  j["booked"] = t.booked;
  j["reported"] = t.reported;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << j.dump() << "\n";
}

// Adds the reports of one run. A last line without its newline was cut off by the kill and was
// never reported.
void AddRunOutput(const fs::path& path, Tally& t) {
  auto text = ReadFile(path);
  if (!text) return;
  size_t start = 0;
  while (start < text->size()) {
    const size_t end = text->find('\n', start);
    if (end == std::string::npos) break;
    const std::string line = text->substr(start, end - start);
    start = end + 1;
    json j = json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    if (j.contains("saved")) {
      const Progress now{j.value("hilals", int64_t(0)), j.value("advances", int64_t(0)),
                         j.value("current", std::string())};
      if (t.lastSaved && Behind(now, *t.lastSaved))
        Violation("a reported save (" + Describe(now) + ") went back behind one already on disk (" +
                  Describe(*t.lastSaved) + ")");
      t.lastSaved = now;
      t.reported = true;
    } else if (j.contains("booked")) {
      int64_t& best = t.booked[j.value("booked", std::string())];
      best = std::max(best, j.value("count", int64_t(0)));
    }
  }
}

// The saved record of a store file, or nothing (with the violation noted).
std::optional<player::DataInGame> ReadStoreRecord(const fs::path& file, bool required) {
  auto text = ReadFile(file);
  if (!text) {
    if (required) Violation(file.filename().string() + " is missing after a reported save");
    return std::nullopt;
  }
  json store = json::parse(*text, nullptr, false);
  if (!store.is_object()) {
    Violation(file.filename().string() + " does not parse as a JSON object");
    return std::nullopt;
  }
  for (auto& [key, value] : store.items())
    if (key.find(player::SavedState::kUnreadableKeySuffix) != std::string::npos)
      Violation(file.filename().string() + " holds a record the game could not read: " + key);
  auto data = store.find(player::SavedState::kDataKey);
  if (data == store.end()) {
    if (required) Violation(file.filename().string() + " has no \"Data\" after a reported save");
    return std::nullopt;
  }
  if (!data->is_string()) {
    Violation(file.filename().string() + ": \"Data\" is not a string");
    return std::nullopt;
  }
  player::ReadResult read = player::FromStoredText(data->get<std::string>());
  if (!read) {
    Violation(file.filename().string() + ": \"Data\" does not parse: " + read.error);
    return std::nullopt;
  }
  if (!read.droppedKeys.empty())
    Violation(file.filename().string() + ": \"Data\" has values of the wrong type");
  return std::move(read.data);
}

Progress ProgressOf(const player::DataInGame& d) {
  Progress p{d.hilals, d.ProgressEarnReward, {}};
  if (d.rangesProgress)
    if (const auto* slot = d.rangesProgress->Slot(d.currentRangeName); slot && *slot)
      p.current = (*slot)->current;
  return p;
}

// What the record must not fall behind after the test damaged the store: the last good copy.
std::optional<Progress> LastGoodProgress(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir / player::SavedState::kLastGoodFileName, ec)) return std::nullopt;
  auto record = ReadStoreRecord(dir / player::SavedState::kLastGoodFileName, false);
  if (!record) return std::nullopt;
  return ProgressOf(*record);
}

// The record of prefs.json when it reads well, for the checks that follow.
std::optional<player::DataInGame> CheckStore(const fs::path& dir, const Tally& t,
                                             const Options& o) {
  const fs::path prefs = dir / "prefs.json";
  const std::optional<std::string> brokenBytes =
      o.broken.empty() ? std::nullopt : ReadFile(o.broken);
  const std::optional<std::string> onDisk = ReadFile(prefs);
  const bool stillBroken = brokenBytes && onDisk && *onDisk == *brokenBytes;
  std::optional<player::DataInGame> record;
  if (stillBroken) {
    // Killed before the first save: nothing replaced the broken file yet.
    if (t.reported) Violation("a save was reported but prefs.json still holds the broken text");
  } else {
    record = ReadStoreRecord(prefs, t.reported);
  }
  if (brokenBytes && !stillBroken) {
    bool kept = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (const std::string name = entry.path().filename().string();
          name.rfind("prefs.json.broken-", 0) == 0 && !name.ends_with(".tmp"))
        kept = kept || ReadFile(entry.path()) == brokenBytes;
    if (!kept) Violation("the broken prefs.json was replaced without a copy of it kept aside");
  }
  if (!record && !onDisk && t.lastSaved && o.storeDamaged) {
    // Killed before the first save after prefs.json went: the last good copy must still be
    // there to recover from.
    if (!LastGoodProgress(dir)) Violation("prefs.json and its last good copy are both gone");
  }
  if (record && t.lastSaved) {
    // The file holds the last reported save or a later one (written, not yet reported).
    const Progress file = ProgressOf(*record);
    const Progress& rep = *t.lastSaved;
    if (Behind(file, rep))
      Violation("the saved record (" + Describe(file) + ") is behind the last reported save (" +
                Describe(rep) + ")");
  }
  ReadStoreRecord(dir / player::SavedState::kLastGoodFileName, false);
  // The texts the test broke the store with are the only ones that may be kept aside.
  std::vector<std::string> expected;
  std::error_code ec;
  if (!o.brokenDir.empty())
    for (const auto& entry : fs::directory_iterator(o.brokenDir, ec))
      if (auto bytes = ReadFile(entry.path())) expected.push_back(*bytes);
  std::map<std::string, int> copies;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos)
      Violation("a record the game could not read was kept: " + name);
    // A temporary file is a copy cut off by the kill, not one kept; the next copy removes it.
    if (name.find(".broken-") == std::string::npos || name.ends_with(".tmp")) continue;
    const std::optional<std::string> bytes =
        name.rfind("prefs.json.broken-", 0) == 0 ? ReadFile(entry.path()) : std::nullopt;
    if (!bytes || std::find(expected.begin(), expected.end(), *bytes) == expected.end())
      Violation("a file was found unreadable and kept aside: " + name);
    else if (++copies[*bytes] > 1)
      Violation("the same broken store was kept aside twice: " + name);
  }
  return record;
}

struct Db {
  sqlite3* handle = nullptr;
  ~Db() { sqlite3_close_v2(handle); }
};

// Runs a query and returns its rows as text columns; nothing (noted) on an error.
std::optional<std::vector<std::vector<std::string>>> Query(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    Violation("database query failed: " + std::string(sqlite3_errmsg(db)) + " (" + sql + ")");
    return std::nullopt;
  }
  std::vector<std::vector<std::string>> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      row.emplace_back(text ? text : "");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Violation("database query failed: " + std::string(sqlite3_errmsg(db)));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return std::nullopt;
  return rows;
}

// The booked ayat ("SSSAAA" -> repeat count) when the database reads well.
using Booked = std::map<std::string, int64_t>;
std::optional<Booked> CheckDatabase(const fs::path& dir, const Tally& t) {
  const fs::path file = dir / player::SqliteHelper::kDatabaseFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (!t.booked.empty()) Violation("the progress database is missing after reported bookings");
    return Booked{};
  }
  Db db;
  if (sqlite3_open_v2(file.c_str(), &db.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    Violation("the progress database cannot be opened: " + std::string(sqlite3_errmsg(db.handle)));
    return std::nullopt;
  }
  // Leave the write-ahead log as the kill left it: the game's next start must recover it.
  sqlite3_db_config(db.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.handle, 2000);

  if (auto rows = Query(db.handle, "PRAGMA integrity_check")) {
    if (rows->empty() || (*rows)[0].empty() || (*rows)[0][0] != "ok")
      Violation("PRAGMA integrity_check: " +
                (rows->empty() || (*rows)[0].empty() ? std::string("no answer") : (*rows)[0][0]));
  }
  auto tables = Query(db.handle,
                      "SELECT count(1) FROM sqlite_master WHERE type='table' AND name IN "
                      "('qr_index','qr_ayat_progress')");
  if (!tables) return std::nullopt;
  const std::string count = (*tables)[0][0];
  if (count == "0") {
    if (!t.booked.empty()) Violation("the progress tables are missing after reported bookings");
    return Booked{};
  }
  if (count != "2") {
    Violation("only one of the two progress tables exists");
    return std::nullopt;
  }
  // The first fill is one transaction: all the suras or none.
  if (auto rows = Query(db.handle, "SELECT count(1) FROM qr_index");
      rows && (*rows)[0][0] != std::to_string(kSuraCount))
    Violation("qr_index holds " + (*rows)[0][0] + " suras, not " + std::to_string(kSuraCount));
  if (auto rows = Query(db.handle,
                        "SELECT i.id, i.finished_ayat, (SELECT count(1) FROM qr_ayat_progress p "
                        "WHERE p.sura_id = i.id) AS n FROM qr_index i WHERE i.finished_ayat <> n"))
    for (const auto& r : *rows)
      Violation("sura " + r[0] + ": finished_ayat " + r[1] + " but " + r[2] + " ayat booked");

  Booked stored;
  if (auto rows = Query(db.handle,
                        "SELECT printf('%03d%03d', sura_id, aya_num), repeat_count "
                        "FROM qr_ayat_progress"))
    for (const auto& r : *rows) stored[r[0]] = std::stoll(r[1]);
  int lost = 0;
  for (const auto& [id, count] : t.booked) {
    auto it = stored.find(id);
    const int64_t have = it == stored.end() ? 0 : it->second;
    if (have < count && ++lost <= 10)
      Violation("booked win lost: " + id + " reported with count " + std::to_string(count) +
                ", database has " + std::to_string(have));
  }
  if (lost > 10) Violation(std::to_string(lost - 10) + " more booked wins lost");
  return stored;
}

// The solver plays the whole Quran in order from where the record stands, so every aya its
// position has passed was won: each must be booked, or kept in the record to be booked.
void CheckPassedAyat(const player::DataInGame& record, const Booked& booked) {
  static content::QuranIndex index;
  static player::RangesData ranges;
  static bool loaded = false;
  if (!loaded) {
    try {
      index.loadQuranIndex(engine::Resources::Default());
      ranges = player::LoadRangesData(engine::Resources::Default(), index);
    } catch (const std::exception& e) {
      Violation(std::string("the checker cannot read the Quran index: ") + e.what());
      return;
    }
    loaded = true;
  }
  std::multiset<std::string> pending(record.pendingBookings.begin(), record.pendingBookings.end());
  int missing = 0;
  std::string first;
  for (const player::AyaReadCount& aya : player::HistoryFromPositions(record, ranges, index)) {
    const std::string id = content::QuranIndex::PosToId(aya.sura, aya.aya);
    if (booked.count(id) || pending.count(id)) continue;
    if (++missing == 1) first = id;
  }
  if (missing > 0)
    Violation(std::to_string(missing) + " ayat the saved position has passed are neither booked " +
              "nor kept to be booked (first " + first + ")");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir, runOutput, state;
  Options o;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--store-damaged") {
      o.storeDamaged = true;
    } else if (a == "--db-removed") {
      o.dbRemoved = true;
    } else if (!hasValue) {
      bad = true;
    } else if (a == "--data-dir") {
      dir = argv[++i];
    } else if (a == "--run-output") {
      runOutput = argv[++i];
    } else if (a == "--state") {
      state = argv[++i];
    } else if (a == "--broken") {
      o.broken = argv[++i];
    } else if (a == "--broken-dir") {
      o.brokenDir = argv[++i];
    } else {
      bad = true;
    }
  }
  if (dir.empty() || state.empty() || bad) {
    std::cerr << "usage: crash_check --data-dir D --state FILE [--run-output FILE]"
                 " [--store-damaged] [--broken FILE] [--broken-dir DIR] [--db-removed]\n";
    return 2;
  }
  Tally tally = ReadTally(state);
  if (o.storeDamaged) {
    // The saves of earlier runs were destroyed by the test: the last good copy is the floor.
    tally.lastSaved = LastGoodProgress(dir);
    tally.reported = false;
  }
  if (o.dbRemoved) tally.booked.clear();
  if (!runOutput.empty()) AddRunOutput(runOutput, tally);
  const std::optional<player::DataInGame> record = CheckStore(dir, tally, o);
  const std::optional<Booked> booked = CheckDatabase(dir, tally);
  if (record && booked && !o.dbRemoved) CheckPassedAyat(*record, *booked);
  WriteTally(state, tally);
  for (const auto& v : violations) std::cerr << "violation: " << v << "\n";
  return violations.empty() ? 0 : 1;
}
