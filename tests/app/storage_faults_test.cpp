// The whole game on a disk that fails: every step of a save of the state and of a win booking
// failing while a level is played, a full disk, a data folder that cannot be written or is a
// file, a damaged progress database. The player is told (once for each trouble), play goes on,
// nothing is half written, and what could not be written is written once the fault clears.
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "common/fault_file_ops.h"
#include "common/fault_vfs.h"
#include "engine/log.h"
#include "game_run_fixture.h"
#include "player/sqlite_helper.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultFileOps;
using testing_support::FaultVfs;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows of the reading history as another program reads them, and whether every sura's
// finished count equals its rows.
struct History {
  std::map<std::string, int> rows;  // "SSSAAA" -> repeat count
  bool whole = true;
};
History ReadHistory(const fs::path& dir) {
  History h;
  sqlite3* db = nullptr;
  const fs::path file = dir / player::SqliteHelper::kDatabaseFileName;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT printf('%03d%03d', sura_id, aya_num), repeat_count FROM "
                       "qr_ayat_progress",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      h.rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "SELECT count(1) FROM qr_index i WHERE i.finished_ayat <> (SELECT count(1) "
                       "FROM qr_ayat_progress p WHERE p.sura_id = i.id)",
                       -1, &st, nullptr);
    h.whole = st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return h;
}

class StorageFaults : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    FaultVfs::Install();
  }
  void TearDown() override {
    FaultVfs::Clear();
    GameRunTest::TearDown();
  }

  // Plays the level in play to its win and goes on to the next.
  void WinLevel(GameRun& run) {
    const std::string id = run.driver->LevelInPlay();
    ASSERT_TRUE(run.driver->PlayLevel().won) << id;
    const content::LevelData* level = run.session.GetCurrentLevelData();
    ASSERT_NE(level, nullptr);
    if (level->joinedAyat.empty()) won.push_back(id);
    for (int aya : level->joinedAyat)
      won.push_back(content::QuranIndex::PosToId(level->cuAya.first, aya));
    ASSERT_TRUE(run.driver->PressNext()) << "play goes on after " << id;
  }
  // Every aya of the levels won, with the times it was won.
  std::map<std::string, int> WonAyat() const {
    std::map<std::string, int> out;
    for (const auto& id : won) ++out[id];
    return out;
  }

  std::vector<std::string> won;
};

// One fault at a time, from the store's seam or SQLite's, failing every call of its step while a
// level is played and won: the player is told once, the level is won and the next one starts, the
// store file stays as it was, and once the fault clears the next win books both and the next save
// writes the latest state.
TEST_F(StorageFaults, EveryFailingStepIsToldOnceAndMadeGoodWhenItClears) {
  struct Case {
    std::string name;
    std::function<void(FaultFileOps&)> fail;
    bool storeKeptByteForByte;
  };
  std::vector<Case> cases;
  for (const FaultFileOps::Fault f : FaultFileOps::AllFaults())
    cases.push_back(
        {"store: " + FaultFileOps::Name(f), [f](FaultFileOps& ops) { ops.FailFrom(f); },
         f.step != FaultFileOps::Step::OpenFolder && f.step != FaultFileOps::Step::FsyncFolder});
  for (auto [step, kind] : {std::pair{FaultVfs::Step::Write, FaultVfs::Kind::Short},
                            std::pair{FaultVfs::Step::Write, FaultVfs::Kind::NoSpace},
                            std::pair{FaultVfs::Step::Sync, FaultVfs::Kind::Error}})
    cases.push_back(
        {std::string("database: ") + FaultVfs::StepName(step) + " " + FaultVfs::KindName(kind),
         [step, kind](FaultFileOps&) { FaultVfs::FailFrom(step, kind, 1); }, false});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    won.clear();
    FaultFileOps ops;
    {
      auto run = Start(&ops);
      run->ToMenu();
      ASSERT_TRUE(run->driver->PressPlay());
      WinLevel(*run);
      const std::string storeBefore = Bytes(dir / "prefs.json");
      engine::Log::Capture log;
      c.fail(ops);
      WinLevel(*run);
      if (c.storeKeptByteForByte) {
        EXPECT_EQ(Bytes(dir / "prefs.json"), storeBefore);
      }
      EXPECT_FALSE(log.lines().empty()) << "the failure is logged";
      EXPECT_EQ(run->session.messagesTold().size(), 1u) << "told once";
      EXPECT_GT(run->session.saveErrors(), 0);
      ops.Clear();
      FaultVfs::Clear();
      WinLevel(*run);
      EXPECT_EQ(run->session.messagesTold().size(), 1u);
      EXPECT_TRUE(run->session.GetDataInGame().pendingBookings.empty());
      const int32_t hilals = run->session.GetDataInGame().hilals;
      EXPECT_EQ(engine::KeyValueStore(dir / "prefs.json").GetString("Data"),
                player::ToStoredText(run->session.GetDataInGame()))
          << "the save after the fault cleared is on disk";
      EXPECT_GT(hilals, 0);
    }
    const History h = ReadHistory(dir);
    EXPECT_TRUE(h.whole);
    EXPECT_EQ(h.rows, WonAyat()) << "every win booked once";
  }
}

// A full disk for a while: the wins of that time are kept in the saved state, and a later start
// books them even when no level is won then.
TEST_F(StorageFaults, WinsKeptOnAFullDiskAreBookedAtTheNextStart) {
  {
    auto run = Start();
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    FaultVfs::FailFrom(FaultVfs::Step::Write, FaultVfs::Kind::NoSpace, 1);
    WinLevel(*run);
    WinLevel(*run);
    EXPECT_EQ(run->session.GetDataInGame().pendingBookings.size(), won.size());
    EXPECT_EQ(run->session.failedBookings().size(), won.size());
    FaultVfs::Clear();
  }
  EXPECT_TRUE(ReadHistory(dir).rows.empty());
  {
    auto run = Start();
    run->ToMenu();
    EXPECT_TRUE(run->session.GetDataInGame().pendingBookings.empty());
  }
  EXPECT_EQ(ReadHistory(dir).rows, WonAyat());
}

// A data folder the game cannot write in: the player is told where at start and once more at the
// first win, and play goes on. Read-only is played through the seams (the tests may run as
// root); a file in place of the folder is real.
TEST_F(StorageFaults, AFolderThatCannotBeWrittenIsToldAtStartAndAtTheFirstWin) {
  for (const bool fileInPlace : {false, true}) {
    SCOPED_TRACE(fileInPlace ? "a file in place of the folder" : "a read-only folder");
    fs::remove_all(dir);
    fs::create_directories(dir);
    won.clear();
    FaultFileOps ops;
    fs::path data = dir;
    if (fileInPlace) {
      data = dir / "data";
      std::ofstream(data) << "not a folder";
    } else {
      ops.FailFrom({FaultFileOps::Step::Open, FaultFileOps::Kind::ReadOnly});
      FaultVfs::FailFrom(FaultVfs::Step::Open, FaultVfs::Kind::Error, 1);
    }
    GameRun run(data, &ops);
    run.ToMenu();
    ASSERT_EQ(run.session.messagesTold().size(), 1u);
    EXPECT_NE(run.session.messagesTold()[0].find(data.string()), std::string::npos)
        << "where it cannot write";
    ASSERT_TRUE(run.driver->PressPlay());
    WinLevel(run);
    ASSERT_EQ(run.session.messagesTold().size(), 2u) << "once more at the win";
    EXPECT_NE(run.session.messagesTold()[1].find(data.string()), std::string::npos);
    WinLevel(run);
    EXPECT_EQ(run.session.messagesTold().size(), 2u) << "and not again";
    FaultVfs::Clear();
  }
}

// The same with a real read-only folder, where the permissions hold (not for root).
TEST_F(StorageFaults, ARealReadOnlyFolderIsToldAtStart) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in read-only folders";
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  {
    GameRun run(dir);
    run.ToMenu();
    EXPECT_EQ(run.session.messagesTold().size(), 1u);
  }
  fs::permissions(dir, fs::perms::owner_all);
}

// A progress database that is junk: kept aside, rebuilt, the player told; the reading position
// of the saved state gives back the ayat read in order, and wins are booked again.
TEST_F(StorageFaults, ADamagedDatabaseIsRebuiltFromTheReadingPosition) {
  std::string position;
  {
    auto run = Start();
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    WinLevel(*run);
    WinLevel(*run);
    position = run->Position();
  }
  const fs::path file = dir / player::SqliteHelper::kDatabaseFileName;
  for (const char* log : {"-wal", "-shm"}) fs::remove(file.string() + log);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(10000, '\0');
  {
    auto run = Start();
    ASSERT_TRUE(run->driver->WaitForStart());
    run->driver->Frames(2);
    EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNoticePopup));
    ASSERT_EQ(run->session.messagesTold().size(), 1u);
    run->ToMenu();
    EXPECT_EQ(ReadHistory(dir).rows, WonAyat()) << "the ayat before " << position;
    ASSERT_TRUE(run->driver->PressPlay());
    WinLevel(*run);
  }
  EXPECT_EQ(ReadHistory(dir).rows, WonAyat());
  int kept = 0;
  for (const auto& e : fs::directory_iterator(dir))
    kept += e.path().filename().string().rfind("qr_Database.broken-", 0) == 0 &&
            Bytes(e.path()) == std::string(10000, '\0');
  EXPECT_EQ(kept, 1);
}

// The solver's summary counts what could not be saved and names the levels whose win was not
// booked; its run then fails.
TEST_F(StorageFaults, TheSolverCountsSaveErrorsAndNamesTheUnbookedLevels) {
  GameRun run(dir);
  FaultVfs::FailFrom(FaultVfs::Step::Write, FaultVfs::Kind::NoSpace, 1);
  hexaya::SolveAllOptions options;
  options.from = "001002";
  options.to = "001007";  // the last ayat of the first sura, some of them joined in one level
  const hexaya::SolveAllSummary summary = hexaya::RunSolveAll(*run.scene, run.session, options);
  FaultVfs::Clear();
  ASSERT_GE(summary.levelsWon, 2);
  EXPECT_EQ(summary.levelsWon, summary.levelsPlayed);
  EXPECT_GE(summary.saveErrors, summary.levelsWon);
  ASSERT_EQ(summary.failures.size(), size_t(summary.levelsWon)) << "each won level is named";
  EXPECT_EQ(summary.failures[0].id, "001002");
  EXPECT_NE(summary.failures[0].why.find("not be booked"), std::string::npos);
  const auto json = nlohmann::json::parse(hexaya::SummaryJson(summary));
  EXPECT_EQ(json["save_errors"], summary.saveErrors);
  EXPECT_EQ(json["failures"].size(), summary.failures.size());
}

}  // namespace
}  // namespace app_test
