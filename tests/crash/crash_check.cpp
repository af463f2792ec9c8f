// Checks one data folder after the game was killed: the store file and its saved record read
// back, they hold at least the last save the game reported, the progress database is sound, and
// every win the game reported as booked is in it.
//
// The reports of all runs so far are summed up in a small state file that this program reads and
// rewrites, so each check only reads the output of the run just killed.
//
//   crash_check --data-dir D --run-output FILE --state FILE
//
// Exit status 0 when everything holds, 1 on a violation (each printed on stderr), 2 on bad use.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "player/data_in_game.h"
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

struct Tally {
  std::optional<Progress> lastSaved;
  std::map<std::string, int64_t> booked;  // aya id -> highest repeat count reported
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
  return t;
}

void WriteTally(const fs::path& path, const Tally& t) {
  json j = json::object();
  if (t.lastSaved) j["last_saved"] = ProgressJson(*t.lastSaved);
  j["booked"] = t.booked;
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
      t.lastSaved = Progress{j.value("hilals", int64_t(0)), j.value("advances", int64_t(0)),
                             j.value("current", std::string())};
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

std::string Describe(const Progress& p) {
  return "hilals " + std::to_string(p.hilals) + ", advances " + std::to_string(p.advances) +
         ", current \"" + p.current + "\"";
}

void CheckStore(const fs::path& dir, const Tally& t) {
  const fs::path prefs = dir / "prefs.json";
  std::optional<player::DataInGame> record = ReadStoreRecord(prefs, t.lastSaved.has_value());
  if (record && t.lastSaved) {
    // The file holds the last reported save or a later one (written, not yet reported).
    // Crescents and advances only grow; between two advances the position only moves forward
    // (the set-up of a group of joined ayat moves it to the group's last aya). Six-digit ids
    // compare in Quran order as text.
    const Progress file = ProgressOf(*record);
    const Progress& rep = *t.lastSaved;
    const bool behind = file.hilals < rep.hilals || file.advances < rep.advances ||
                        (file.advances == rep.advances && file.current < rep.current);
    if (behind)
      Violation("the saved record (" + Describe(file) + ") is behind the last reported save (" +
                Describe(rep) + ")");
  }
  ReadStoreRecord(dir / player::SavedState::kLastGoodFileName, false);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().filename().string().find(".broken-") != std::string::npos)
      Violation("a store file was found unreadable and kept aside: " +
                entry.path().filename().string());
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

void CheckDatabase(const fs::path& dir, const Tally& t) {
  const fs::path file = dir / player::SqliteHelper::kDatabaseFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (!t.booked.empty()) Violation("the progress database is missing after reported bookings");
    return;
  }
  Db db;
  if (sqlite3_open_v2(file.c_str(), &db.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    Violation("the progress database cannot be opened: " + std::string(sqlite3_errmsg(db.handle)));
    return;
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
  if (!tables) return;
  const std::string count = (*tables)[0][0];
  if (count == "0") {
    if (!t.booked.empty()) Violation("the progress tables are missing after reported bookings");
    return;
  }
  if (count != "2") {
    Violation("only one of the two progress tables exists");
    return;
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

  std::map<std::string, int64_t> stored;
  if (auto rows = Query(db.handle,
                        "SELECT printf('%03d%03d', sura_id, aya_num), repeat_count "
                        "FROM qr_ayat_progress"))
    for (const auto& r : *rows) stored[r[0]] = std::stoll(r[1]);
  int lost = 0;
  for (const auto& [id, reported] : t.booked) {
    auto it = stored.find(id);
    const int64_t have = it == stored.end() ? 0 : it->second;
    if (have < reported && ++lost <= 10)
      Violation("booked win lost: " + id + " reported with count " + std::to_string(reported) +
                ", database has " + std::to_string(have));
  }
  if (lost > 10) Violation(std::to_string(lost - 10) + " more booked wins lost");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir, runOutput, state;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--data-dir")
      dir = argv[i + 1];
    else if (a == "--run-output")
      runOutput = argv[i + 1];
    else if (a == "--state")
      state = argv[i + 1];
  }
  if (dir.empty() || state.empty() || argc % 2 == 0) {
    std::cerr << "usage: crash_check --data-dir D --state FILE [--run-output FILE]\n";
    return 2;
  }
  Tally tally = ReadTally(state);
  if (!runOutput.empty()) AddRunOutput(runOutput, tally);
  CheckStore(dir, tally);
  CheckDatabase(dir, tally);
  WriteTally(state, tally);
  for (const auto& v : violations) std::cerr << "violation: " << v << "\n";
  return violations.empty() ? 0 : 1;
}
