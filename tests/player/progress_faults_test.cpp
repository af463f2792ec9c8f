// The progress database under a failing disk and with a damaged file: every I/O step of SQLite
// failing at each of its calls while a win is booked, while the first fill runs and while the
// connection closes; and files that are cut off, junk, zeros, hold a bad page or are a folder.
// A booking is all or nothing, what was committed before stays, the failure is logged and the
// next booking after the fault clears goes through.
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "common/fault_vfs.h"
#include "engine/log.h"
#include "player/sqlite_helper.h"
#include "progress_fixture.h"

namespace player {
namespace {

using testing_support::FaultVfs;
using Step = FaultVfs::Step;
using Kind = FaultVfs::Kind;

struct Fault {
  Step step;
  Kind kind;
};
// SQLite flushes the folder inside the flush of a file it has just created, so a failing folder
// flush is a failing sync here.
const std::vector<Fault> kFaults = {{Step::Open, Kind::Error},    {Step::Write, Kind::Short},
                                    {Step::Write, Kind::NoSpace}, {Step::Write, Kind::Error},
                                    {Step::Sync, Kind::Error},    {Step::Close, Kind::Error},
                                    {Step::Delete, Kind::Error}};

std::string Name(Fault f, int nth) {
  return std::string(FaultVfs::StepName(f.step)) + " " + FaultVfs::KindName(f.kind) + " at call " +
         std::to_string(nth);
}

// The file as another program reads it after this run: its rows, its finished counts, and
// whether SQLite finds it sound.
struct Content {
  std::map<std::pair<int, int>, int> rows;
  std::map<int, int> finished;
  int suras = 0;
  bool sound = false;
  bool operator==(const Content&) const = default;
};

std::vector<std::vector<std::string>> Query(sqlite3* db, const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      row.emplace_back(t ? t : "");
    }
    out.push_back(row);
  }
  sqlite3_finalize(stmt);
  return out;
}

Content Read(const fs::path& file) {
  Content c;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
    auto check = Query(db, "PRAGMA integrity_check");
    c.sound = check.size() == 1 && check[0][0] == "ok";
    for (auto& r : Query(db, "SELECT sura_id, aya_num, repeat_count FROM qr_ayat_progress"))
      c.rows[{std::stoi(r[0]), std::stoi(r[1])}] = std::stoi(r[2]);
    for (auto& r : Query(db, "SELECT id, finished_ayat FROM qr_index")) {
      c.finished[std::stoi(r[0])] = std::stoi(r[1]);
      ++c.suras;
    }
  }
  sqlite3_close_v2(db);
  return c;
}

// finished_ayat of every sura equals its rows: no booking was half applied.
void ExpectWhole(const Content& c) {
  EXPECT_TRUE(c.sound);
  std::map<int, int> perSura;
  for (const auto& [key, count] : c.rows) ++perSura[key.first];
  for (const auto& [sura, finished] : c.finished)
    EXPECT_EQ(finished, perSura[sura]) << "sura " << sura;
}

class ProgressFaults : public ::testing::Test {
 protected:
  void SetUp() override { FaultVfs::Install(); }
  void TearDown() override { FaultVfs::Clear(); }

  fs::path Dir() const { return folder.path() / "data"; }
  fs::path File() const { return Dir() / SqliteHelper::kDatabaseFileName; }
  std::unique_ptr<SqliteHelper> OpenDb() {
    auto db = std::make_unique<SqliteHelper>(Dir(), index);
    RunToEnd(db->creatAndFillDB());
    return db;
  }
  // Calls of a step while `work` runs, with no fault.
  template <typename F>
  int CallsDuring(Step step, F&& work) {
    const int before = FaultVfs::Calls(step);
    work();
    return FaultVfs::Calls(step) - before;
  }

  TempFolder folder;
  content::QuranIndex index = SmallIndex();
};

// Each step of a booking failing at each of its calls: the booking reports the failure and keeps
// nothing, the file holds what was committed before, and once the fault clears the next win is
// booked. This is what a full disk did to a booking: its release failed and left the transaction
// open, and every later win went into it uncommitted.
TEST_F(ProgressFaults, AFailedBookingKeepsNothingAndTheNextOneGoesThrough) {
  int cases = 0;
  for (const Fault fault : kFaults) {
    int calls = 0;
    {
      fs::remove_all(Dir());
      auto db = OpenDb();
      db->addAyaProgress(1, 1);
      calls = CallsDuring(fault.step, [&] { db->addAyaProgress(1, 2); });
    }
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE(Name(fault, nth));
      ++cases;
      fs::remove_all(Dir());
      auto db = OpenDb();
      ASSERT_TRUE(db->addAyaProgress(1, 1));
      ASSERT_TRUE(db->addAyaProgress(2, 1));
      const Content before = Read(File());
      FaultVfs::Fail(fault.step, fault.kind, nth);
      engine::Log::Capture log;
      EXPECT_FALSE(db->addAyaProgress(1, 2));
      EXPECT_TRUE(log.Contains("booking the win of 1:2 failed"));
      FaultVfs::Clear();
      EXPECT_EQ(Read(File()), before);
      EXPECT_TRUE(db->addAyaProgress(1, 3));
      EXPECT_TRUE(db->addAyaProgress(2, 1));
      const Content after = Read(File());
      ExpectWhole(after);
      EXPECT_EQ(after.rows,
                (std::map<std::pair<int, int>, int>{{{1, 1}, 1}, {{1, 3}, 1}, {{2, 1}, 2}}));
      EXPECT_EQ(db->CountOldReadAyat().size(), 3u);
    }
  }
  EXPECT_GT(cases, 3) << "a booking writes and syncs";
}

// A disk that stays full: every booking fails and none is half kept; when space comes back the
// bookings work again on the same connection.
TEST_F(ProgressFaults, AFullDiskFailsEveryBookingUntilSpaceComesBack) {
  auto db = OpenDb();
  ASSERT_TRUE(db->addAyaProgress(1, 1));
  FaultVfs::FailFrom(Step::Write, Kind::NoSpace, 1);
  for (int aya = 2; aya <= 6; ++aya) EXPECT_FALSE(db->addAyaProgress(1, aya));
  FaultVfs::Clear();
  EXPECT_TRUE(db->addAyaProgress(3, 1));
  const Content c = Read(File());
  ExpectWhole(c);
  EXPECT_EQ(c.rows, (std::map<std::pair<int, int>, int>{{{1, 1}, 1}, {{3, 1}, 1}}));
}

// Each step failing at each of its calls during the first fill: the index is there whole or not
// at all, the failure is logged, and the next start fills it and books.
TEST_F(ProgressFaults, AFailedFirstFillLeavesAllOrNothingAndTheNextStartFills) {
  for (const Fault fault : kFaults) {
    fs::remove_all(Dir());
    const int calls = CallsDuring(fault.step, [&] { OpenDb(); });
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE(Name(fault, nth));
      fs::remove_all(Dir());
      FaultVfs::Fail(fault.step, fault.kind, nth);
      engine::Log::Capture log;
      {
        auto db = OpenDb();
        db->addAyaProgress(1, 1);
      }
      FaultVfs::Clear();
      const Content c = Read(File());
      if (c.suras != 3) {
        EXPECT_EQ(c.suras, 0) << "a fill is one transaction";
        EXPECT_TRUE(log.Contains("progress database")) << "the failure is logged";
      }
      auto db = OpenDb();
      EXPECT_TRUE(db->addAyaProgress(2, 2));
      db.reset();
      const Content again = Read(File());
      EXPECT_EQ(again.suras, 3);
      ExpectWhole(again);
    }
  }
}

// Each step failing at each of its calls while the connection closes (the log is folded into the
// file and removed): every committed booking is still there at the next start.
TEST_F(ProgressFaults, AFailedCloseLosesNoCommittedBooking) {
  for (const Fault fault : kFaults) {
    fs::remove_all(Dir());
    auto probe = OpenDb();
    probe->addAyaProgress(1, 1);
    const int calls = CallsDuring(fault.step, [&] { probe.reset(); });
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE(Name(fault, nth));
      fs::remove_all(Dir());
      auto db = OpenDb();
      ASSERT_TRUE(db->addAyaProgress(1, 1));
      ASSERT_TRUE(db->addAyaProgress(3, 2));
      FaultVfs::Fail(fault.step, fault.kind, nth);
      db.reset();
      FaultVfs::Clear();
      auto next = OpenDb();
      EXPECT_EQ(next->CountOldReadAyat().size(), 2u);
      next.reset();
      ExpectWhole(Read(File()));
    }
  }
}

// ---- damaged files ----

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DamagedDatabase : public ProgressFaults {
 protected:
  // A file with a reading history, folded into the database file itself.
  void MakeHistory() {
    auto db = OpenDb();
    for (int aya = 1; aya <= 7; ++aya) db->addAyaProgress(1, aya);
    db->addAyaProgress(1, 1);
    db->addAyaProgress(3, 2);
  }
  std::vector<fs::path> KeptAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Dir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind(std::string("qr_Database") + SqliteHelper::kDamagedTag, 0) == 0 &&
          name.find("-shm") == std::string::npos && name.find("-wal") == std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }
};

// Cut off, junk, zeros, a bad page, a folder in its place: each is found at start, kept aside as
// it was, replaced by a new database with the rows it still yields, and reported once; bookings
// work again.
TEST_F(DamagedDatabase, IsKeptAsideAndRebuiltWithWhatItStillHolds) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    bool historyReadable;  // the progress rows survive the damage
  };
  const std::vector<Case> cases = {
      {"cut off", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, false},
      {"junk",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(8192, 'x'); },
       false},
      {"zeros",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(8192, '\0'); },
       false},
      {"bad page",
       [](const fs::path& f) {
         // Page 2 is the sura table; the progress table after it stays readable.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(4096);
         io << std::string(4096, '\x5a');
       },
       true},
      {"folder",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directories(f / "inside");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Dir());
    MakeHistory();
    c.damage(File());
    const bool folder = fs::is_directory(File());
    const std::string damaged = folder ? "" : Bytes(File());

    engine::Log::Capture log;
    auto db = OpenDb();
    std::optional<DatabaseDamage> damage = db->TakeDamage();
    ASSERT_TRUE(damage.has_value());
    EXPECT_FALSE(db->TakeDamage().has_value()) << "reported once";
    EXPECT_TRUE(log.Contains("is damaged"));
    ASSERT_EQ(KeptAside(), std::vector<fs::path>{damage->keptAt});
    if (folder)
      EXPECT_TRUE(fs::is_directory(damage->keptAt / "inside"));
    else
      EXPECT_EQ(Bytes(damage->keptAt), damaged) << "kept as it was";

    if (c.historyReadable) {
      EXPECT_EQ(damage->salvaged.size(), 8u);
      EXPECT_EQ(db->CountOldReadAyat().size(), 8u);
    }
    EXPECT_TRUE(db->addAyaProgress(2, 3));
    db.reset();
    const Content after = Read(File());
    EXPECT_EQ(after.suras, 3);
    ExpectWhole(after);
    if (c.historyReadable) {
      EXPECT_EQ(after.rows.at({1, 1}), 2);
    }

    auto next = OpenDb();
    EXPECT_FALSE(next->TakeDamage().has_value()) << "the new file is sound";
  }
}

TEST_F(DamagedDatabase, ASoundFileIsLeftAsItIs) {
  MakeHistory();
  auto db = OpenDb();
  EXPECT_FALSE(db->TakeDamage().has_value());
  EXPECT_TRUE(KeptAside().empty());
  EXPECT_EQ(db->CountOldReadAyat().size(), 8u);
}

// A history put back after a rebuild raises rows to their counts and keeps the finished counts
// equal to the rows.
TEST_F(DamagedDatabase, ARestoredHistoryKeepsTheFinishedCountsTrue) {
  auto db = OpenDb();
  db->addAyaProgress(1, 1);
  ASSERT_TRUE(db->RestoreHistory({{1, 1, 3}, {1, 2, 1}, {3, 1, 1}, {3, 2, 2}}));
  EXPECT_EQ(db->getAchievments().completedSuraCount, 1);
  db.reset();
  const Content c = Read(File());
  ExpectWhole(c);
  EXPECT_EQ(c.rows.at({1, 1}), 3);
  EXPECT_EQ(c.rows.size(), 4u);
}

}  // namespace
}  // namespace player
