// The progress database: the first fill and later starts, win bookings and their counts, the
// statistics, names kept intact, and a database that cannot be used.
#include "player/sqlite_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "progress_fixture.h"

namespace player {
namespace {

namespace fs = std::filesystem;

class ProgressDatabase : public ::testing::Test {
 protected:
  void OpenFresh() { frames = RunToEnd(db.creatAndFillDB()); }

  // Finished ayat per sura as the levels screen reads them.
  std::vector<int32_t> Finished() {
    // The -1 marks rows that UpdateQuranIndexList() did not write, so a skipped sura shows as -1
    // and cannot pass with an old count.
    for (auto& sura : index.quranIndexList) sura.finishedAyat = -1;
    db.UpdateQuranIndexList();
    std::vector<int32_t> out;
    for (const auto& sura : index.quranIndexList) out.push_back(sura.finishedAyat);
    return out;
  }

  TempFolder folder;
  content::QuranIndex index = SmallIndex();
  // Built on the folder and the index, so it must stay declared after both. Constructing it opens
  // nothing; that happens in creatAndFillDB().
  SqliteHelper db{folder.path() / "data", index};
  int frames = 0;
};

TEST_F(ProgressDatabase, FirstStartCreatesTheFileAndFillsOneSuraPerStep) {
  OpenFresh();
  ASSERT_TRUE(db.isOpen());
  EXPECT_TRUE(fs::exists(folder.path() / "data" / "qr_Database"));
  // The connection text is the plain path behind "URI=file:", with the folder given to the
  // constructor and a fixed file name.
  EXPECT_EQ(db.connection(), "URI=file:" + (folder.path() / "data" / "qr_Database").string());
  // One wait per sura row, so at least one frame each.
  EXPECT_GE(frames, static_cast<int>(index.quranIndexList.size()));
  EXPECT_FALSE(db.filling());
  EXPECT_EQ(Finished(), (std::vector<int32_t>{0, 0, 0}));
  for (const auto& sura : index.quranIndexList) {
    EXPECT_EQ(db.SuraName(sura.sura_num), sura.sura_name) << sura.sura_num;
  }
}

TEST_F(ProgressDatabase, FillSpansFramesInsideOneTransaction) {
  engine::RoutineRunner runner;
  // Only the address matters: the runner uses it as the key under which the routine is started and
  // can be stopped.
  const int owner = 0;
  // Start() runs the routine up to its first wait, so the transaction is open before any frame has
  // begun. With three suras and a wait for each, one more frame cannot finish it.
  const auto id = runner.Start(&owner, db.creatAndFillDB());
  ASSERT_NE(id, 0u);
  // Between frames the rows are not committed yet.
  EXPECT_TRUE(db.filling());
  runner.BeginFrame(1.0 / 60, 1);
  runner.TickTime();
  EXPECT_TRUE(runner.IsRunning(id));
  EXPECT_TRUE(db.filling());
}

TEST_F(ProgressDatabase, FirstAndRepeatedWinsOfAnAya) {
  OpenFresh();
  db.addAyaProgress(1, 2);
  EXPECT_EQ(db.CountOldReadAyat(), (std::vector<AyaReadCount>{{1, 2, 1}}));
  EXPECT_EQ(Finished(), (std::vector<int32_t>{1, 0, 0}));

  db.addAyaProgress(1, 2);
  EXPECT_EQ(db.CountOldReadAyat(), (std::vector<AyaReadCount>{{1, 2, 2}}));
  EXPECT_EQ(Finished(), (std::vector<int32_t>{1, 0, 0})) << "a repeat is not a new aya";

  // The ayat of a joined level are booked one by one.
  db.addAyaProgress(1, 4);
  db.addAyaProgress(1, 5);
  EXPECT_EQ(Finished(), (std::vector<int32_t>{3, 0, 0}));
  const auto stats = db.getAchievments();
  // Ayat 2, 4 and 5 make three distinct ones. Aya 2 was won twice, so the count with repeats is 4.
  EXPECT_EQ(stats.doneAyatCount, 3);
  EXPECT_EQ(stats.doneAyatCountWithRepeat, 4);
}

TEST_F(ProgressDatabase, FinishedCountsAlwaysEqualTheDistinctAyatWon) {
  OpenFresh();
  // A fixed seed repeats the same draws on each run. The expected values are counted from those
  // draws, so they hold for whatever sequence the library produces.
  std::mt19937 gen(7);
  std::map<std::pair<int, int>, int> wins;
  for (int i = 0; i < 200; ++i) {
    const int sura = std::uniform_int_distribution<int>(1, 3)(gen);
    const int aya =
        std::uniform_int_distribution<int>(1, index.quranIndexList[sura - 1].ayat_count)(gen);
    db.addAyaProgress(sura, aya);
    ++wins[{sura, aya}];
  }
  std::vector<int32_t> distinct(3, 0);
  // The map has one entry per aya however often it was won, so counting entries gives the distinct
  // ayat of a sura.
  for (const auto& [pos, count] : wins) ++distinct[pos.first - 1];
  EXPECT_EQ(Finished(), distinct);

  std::map<std::pair<int, int>, int> stored;
  for (const auto& row : db.CountOldReadAyat()) stored[{row.sura, row.aya}] = row.repeatCount;
  EXPECT_EQ(stored, wins);
  const auto stats = db.getAchievments();
  EXPECT_EQ(stats.doneAyatCount, static_cast<int32_t>(wins.size()));
  EXPECT_EQ(stats.doneAyatCountWithRepeat, 200);
}

TEST_F(ProgressDatabase, ASuraIsCompletedWhenEachOfItsAyatWasWon) {
  OpenFresh();
  // Sura 3 of the small index has two ayat. Two wins of the first must not pass for both, which
  // they would if wins were counted instead of ayat.
  db.addAyaProgress(3, 1);
  db.addAyaProgress(3, 1);
  EXPECT_EQ(db.getAchievments().completedSuraCount, 0) << "repeats of one aya complete nothing";
  db.addAyaProgress(3, 2);
  EXPECT_EQ(db.getAchievments().completedSuraCount, 1);
  for (int aya = 1; aya <= 3; ++aya) db.addAyaProgress(2, aya);
  EXPECT_EQ(db.getAchievments().completedSuraCount, 2);
}

TEST_F(ProgressDatabase, StatisticsOfAnEmptyHistoryCarryTheUsageCounters) {
  OpenFresh();
  // The three usage counters are passed in and come back unchanged beside the zeros from the
  // database. The last field is the same for a database that was never opened.
  const auto stats = db.getAchievments({3600, 12, 4});
  EXPECT_EQ(stats, (AchievementInformations{0, 0, 0, 3600, 12, 4, 6236}));
}

TEST_F(ProgressDatabase, ALaterStartKeepsProgressAndDoesNotFillAgain) {
  OpenFresh();
  db.addAyaProgress(1, 1);
  db.addAyaProgress(2, 3);
  {
    // A second connection to the same file while db is still open. It sees both bookings, since
    // each was committed when it was made.
    SqliteHelper again(folder.path() / "data", index);
    EXPECT_EQ(RunToEnd(again.creatAndFillDB()), 0) << "ends at once, no fill steps";
    EXPECT_EQ(again.CountOldReadAyat().size(), 2u);
    again.addAyaProgress(1, 1);
    // One win each for 1:1 and 2:3 from the first helper plus the repeat of 1:1 here gives 3.
    EXPECT_EQ(again.getAchievments().doneAyatCountWithRepeat, 3);
    for (auto& sura : index.quranIndexList) sura.finishedAyat = -1;
    again.UpdateQuranIndexList();
    EXPECT_EQ(index.quranIndexList[0].finishedAyat, 1);
    EXPECT_EQ(index.quranIndexList[1].finishedAyat, 1);
  }
}

TEST_F(ProgressDatabase, SurasMissingFromAnEarlierFillAreAddedKeepingProgress) {
  // An index without the last sura fills two rows. The next start with the full index has to add
  // the third and leave the win of 2:1 alone.
  content::QuranIndex shorter = SmallIndex();
  shorter.quranIndexList.pop_back();
  {
    SqliteHelper before(folder.path() / "data", shorter);
    RunToEnd(before.creatAndFillDB());
    before.addAyaProgress(2, 1);
  }
  OpenFresh();
  EXPECT_EQ(db.SuraName(3), "آل عمران");
  EXPECT_EQ(Finished(), (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(ProgressDatabase, AFillCutOffMidwayIsRedoneAtTheNextStart) {
  {
    engine::RoutineRunner runner;
    const int owner = 0;
    runner.Start(&owner, db.creatAndFillDB());
    runner.BeginFrame(1.0 / 60, 1);
    runner.TickTime();
    // Destroys the routine at its wait, inside the transaction. filling() being false afterwards
    // shows that the transaction was ended as well; left open, it would block the second
    // connection's writes.
    runner.StopAll(&owner);  // the game quit during the first fill
  }
  EXPECT_FALSE(db.filling());
  SqliteHelper again(folder.path() / "data", index);
  RunToEnd(again.creatAndFillDB());
  for (const auto& sura : index.quranIndexList) {
    EXPECT_EQ(again.SuraName(sura.sura_num), sura.sura_name) << sura.sura_num;
  }
  // Winning both ayat completes the sura only if the refilled row holds its right number of ayat,
  // so this checks more than the names.
  again.addAyaProgress(3, 1);
  again.addAyaProgress(3, 2);
  EXPECT_EQ(again.getAchievments().completedSuraCount, 1);
}

TEST_F(ProgressDatabase, WinsOfAyatOutsideTheIndexAreKeptWithoutCompletingAnything) {
  OpenFresh();
  // No sura 99 is in the index, so there is no finished count to raise, but the win itself is
  // still stored and read back.
  db.addAyaProgress(99, 1);
  EXPECT_EQ(db.CountOldReadAyat(), (std::vector<AyaReadCount>{{99, 1, 1}}));
  EXPECT_EQ(Finished(), (std::vector<int32_t>{0, 0, 0}));
}

// A database that cannot be used is logged; every operation still returns and play goes on.
class UnusableDatabase : public ::testing::Test {
 protected:
  void ExpectPlayGoesOn(SqliteHelper& db) {
    db.addAyaProgress(1, 1);
    db.addAyaProgressToSura(1);
    EXPECT_EQ(db.getAchievments({10, 2, 1}), (AchievementInformations{0, 0, 0, 10, 2, 1, 6236}));
    EXPECT_TRUE(db.CountOldReadAyat().empty());
    // 5 is a value the database could not have given. It must stay, because a failed read should
    // leave the index as it was rather than set it to zero.
    index.quranIndexList[0].finishedAyat = 5;
    db.UpdateQuranIndexList();
    EXPECT_EQ(index.quranIndexList[0].finishedAyat, 5);
  }

  TempFolder folder;
  content::QuranIndex index = SmallIndex();
};

TEST_F(UnusableDatabase, DataFolderThatIsAFile) {
  fs::create_directories(folder.path());
  const fs::path blocker = folder.path() / "data";
  // A plain file takes the place of the folder, so the folder cannot be created and opening fails
  // whatever rights the test runs with.
  std::ofstream(blocker) << "not a folder";
  SqliteHelper db(blocker, index);
  engine::Log::Capture log;
  EXPECT_EQ(RunToEnd(db.creatAndFillDB()), 0);
  EXPECT_FALSE(db.isOpen());
  EXPECT_TRUE(log.Contains("cannot be opened")) << "the failure is logged";
  EXPECT_TRUE(log.Contains(blocker.string()));
  ExpectPlayGoesOn(db);
}

TEST_F(UnusableDatabase, OperationsBeforeTheDatabaseIsOpenedDoNothing) {
  SqliteHelper db(folder.path() / "never", index);
  engine::Log::Capture log;
  ExpectPlayGoesOn(db);
  EXPECT_TRUE(log.Contains("not recorded"));
  // Neither the constructor nor the failed operations create anything on disk.
  EXPECT_FALSE(fs::exists(folder.path() / "never"));
}

// The kill test trusts these reports: a booking is told only once it is in the file.
TEST_F(ProgressDatabase, CommittedBookingsAreToldWithTheRepeatCount) {
  std::vector<AyaReadCount> told;
  db.OnBooked = [&](int32_t sura, int32_t aya, int32_t count) {
    told.push_back({sura, aya, count});
  };

  // Inside the open fill transaction nothing is committed, so nothing is told.
  engine::RoutineRunner runner;
  const int owner = 0;
  const auto id = runner.Start(&owner, db.creatAndFillDB());
  ASSERT_TRUE(db.filling());
  // Booked inside the open transaction: it is not told now, but it is committed with the fill and
  // counts later.
  db.addAyaProgress(1, 1);
  EXPECT_TRUE(told.empty());
  for (uint64_t frame = 1; runner.IsRunning(id) && frame < 1000; ++frame) {
    runner.BeginFrame(static_cast<double>(frame) / 60, frame);
    runner.TickTime();
    runner.TickEndOfFrame();
  }
  ASSERT_FALSE(db.filling());

  db.addAyaProgress(1, 2);
  db.addAyaProgress(1, 2);
  db.addAyaProgress(1, 1);
  // The last entry says 2 for aya 1:1 although it is the first report of it, because the win
  // booked during the fill is included.
  EXPECT_EQ(told, (std::vector<AyaReadCount>{{1, 2, 1}, {1, 2, 2}, {1, 1, 2}}));
  // What was told is what a fresh connection reads.
  SqliteHelper reader(folder.path() / "data", index);
  // The file is already filled, so this just opens it. Reading through a second connection leaves
  // out whatever the first one had not committed.
  RunToEnd(reader.creatAndFillDB());
  std::map<std::pair<int, int>, int> stored;
  for (const auto& row : reader.CountOldReadAyat()) stored[{row.sura, row.aya}] = row.repeatCount;
  EXPECT_EQ(stored, (std::map<std::pair<int, int>, int>{{{1, 1}, 2}, {{1, 2}, 2}}));
}

}  // namespace
}  // namespace player
