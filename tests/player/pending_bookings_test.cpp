// Wins whose booking failed stay in the saved state and are booked later, each once; and the
// reading positions as a last source of a lost history.
#include "player/pending_bookings.h"

#include <sqlite3.h>

#include <algorithm>

#include "common/fault_vfs.h"
#include "content/quran_index.h"
#include "progress_fixture.h"

namespace player {
namespace {

using testing_support::FaultVfs;

class PendingBookings : public ::testing::Test {
 protected:
  void SetUp() override {
    FaultVfs::Install();
    RunToEnd(db.creatAndFillDB());
  }
  void TearDown() override { FaultVfs::Clear(); }

  TempFolder folder;
  content::QuranIndex index = SmallIndex();
  SqliteHelper db{folder.path() / "data", index};
  DataInGame data;
};

TEST_F(PendingBookings, AWinBookedOnAFullDiskIsKeptAndBookedAtTheNextWin) {
  ASSERT_TRUE(BookWin(db, data, 1, 1));
  FaultVfs::FailFrom(FaultVfs::Step::Write, FaultVfs::Kind::NoSpace, 1);
  EXPECT_FALSE(BookWin(db, data, 1, 2));
  EXPECT_FALSE(BookWin(db, data, 1, 2));
  EXPECT_EQ(data.pendingBookings, (std::vector<std::string>{"001002", "001002"}));
  FaultVfs::Clear();
  EXPECT_TRUE(BookWin(db, data, 3, 1));
  EXPECT_TRUE(data.pendingBookings.empty());
  EXPECT_EQ(db.CountOldReadAyat(), (std::vector<AyaReadCount>{{1, 1, 1}, {1, 2, 2}, {3, 1, 1}}));
}

TEST_F(PendingBookings, PendingWinsAreBookedUntilOneFailsAgain) {
  data.pendingBookings = {"001001", "not an aya", "002001", "003002"};
  FaultVfs::Fail(FaultVfs::Step::Sync, FaultVfs::Kind::Error, 2);
  EXPECT_EQ(BookPending(db, data), 1);
  EXPECT_EQ(data.pendingBookings, (std::vector<std::string>{"002001", "003002"}));
  EXPECT_EQ(BookPending(db, data), 2);
  EXPECT_TRUE(data.pendingBookings.empty());
  EXPECT_EQ(db.CountOldReadAyat().size(), 3u);
}

// Counts the commits of every connection opened from now on: SQLite runs an auto extension on
// each new connection, which sets the commit hook there. The count is of commits that began;
// a hook returning 0 lets each go through.
class CommitCounter {
 public:
  CommitCounter() {
    count() = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Hook));
  }
  ~CommitCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Hook)); }
  int commits() const { return count(); }

 private:
  static int& count() {
    static int n = 0;
    return n;
  }
  static int Hook(sqlite3* db, const char**, const void*) {
    sqlite3_commit_hook(
        db,
        [](void*) {
          ++count();
          return 0;
        },
        nullptr);
    return SQLITE_OK;
  }
};

// A won level is one transaction with one commit (and so one flush of the log to the disk),
// whatever the number of its ayat and of the wins kept from before.
TEST(WinBooking, AWinIsOneCommitWhateverTheNumberOfItsAyat) {
  struct Case {
    const char* name;
    std::vector<std::string> pending;
    int32_t sura;
    std::vector<int32_t> ayat;
    std::vector<AyaReadCount> after;
  };
  const Case cases[] = {
      {"one aya", {}, 1, {1}, {{1, 1, 1}}},
      {"three ayat, first wins", {}, 1, {2, 3, 4}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
      {"three ayat, two of them won before",
       {"001002", "001003"},
       1,
       {2, 3, 4},
       {{1, 2, 2}, {1, 3, 2}, {1, 4, 1}}},
      {"three ayat after wins kept from before in other suras",
       {"002001", "junk", "003002"},
       1,
       {5, 6, 7},
       {{2, 1, 1}, {3, 2, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}}},
  };
  FaultVfs::Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    content::QuranIndex index = SmallIndex();
    CommitCounter counter;
    SqliteHelper db{folder.path() / "data", index};
    RunToEnd(db.creatAndFillDB());
    DataInGame data;
    data.pendingBookings = c.pending;
    const int commitsBefore = counter.commits();
    const int syncsBefore = FaultVfs::Calls(FaultVfs::Step::Sync);
    ASSERT_TRUE(BookWin(db, data, c.sura, c.ayat));
    EXPECT_EQ(counter.commits() - commitsBefore, 1);
    EXPECT_EQ(FaultVfs::Calls(FaultVfs::Step::Sync) - syncsBefore, 1);
    EXPECT_TRUE(data.pendingBookings.empty());
    auto rows = db.CountOldReadAyat();
    std::sort(rows.begin(), rows.end(), [](const AyaReadCount& a, const AyaReadCount& b) {
      return std::pair(a.sura, a.aya) < std::pair(b.sura, b.aya);
    });
    auto expected = c.after;
    std::sort(expected.begin(), expected.end(), [](const AyaReadCount& a, const AyaReadCount& b) {
      return std::pair(a.sura, a.aya) < std::pair(b.sura, b.aya);
    });
    EXPECT_EQ(rows, expected);
  }
  FaultVfs::Clear();
}

// A write failing at any of its calls during a win of three ayat: none of the three is in the
// file, they and the wins kept before stay pending, and the next win books them all.
TEST_F(PendingBookings, AFailedWinOfThreeAyatKeepsNoneOfThemAndAllAreBookedLater) {
  int calls = 0;
  {
    DataInGame probe{};
    SqliteHelper other{folder.path() / "probe", index};
    RunToEnd(other.creatAndFillDB());
    const int before = FaultVfs::Calls(FaultVfs::Step::Write);
    BookWin(other, probe, 1, {2, 3, 4});
    calls = FaultVfs::Calls(FaultVfs::Step::Write) - before;
  }
  ASSERT_GT(calls, 0);
  ASSERT_TRUE(BookWin(db, data, 1, 1));
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("write failing at call " + std::to_string(nth));
    const auto before = db.CountOldReadAyat();
    data.pendingBookings = {"003001"};
    FaultVfs::Fail(FaultVfs::Step::Write, FaultVfs::Kind::NoSpace, nth);
    EXPECT_FALSE(BookWin(db, data, 1, {2, 3, 4}));
    FaultVfs::Clear();
    EXPECT_EQ(db.CountOldReadAyat(), before);
    EXPECT_EQ(data.pendingBookings,
              (std::vector<std::string>{"003001", "001002", "001003", "001004"}));
    data.pendingBookings = {};
  }
  data.pendingBookings = {"003001", "001002", "001003", "001004"};
  EXPECT_TRUE(BookWin(db, data, 2, {1}));
  EXPECT_TRUE(data.pendingBookings.empty());
  EXPECT_EQ(db.CountOldReadAyat(),
            (std::vector<AyaReadCount>{
                {1, 1, 1}, {3, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 1, 1}}));
}

TEST(HistoryFromPositions, AyatBeforeTheFurthestPositionOfEachRangeButTheCustomOne) {
  const content::QuranIndex index = SmallIndex();  // suras of 7, 3 and 2 ayat
  RangesData ranges;
  ranges.FQ.suraList = {1, 3};
  ranges.Q2.suraList = {3, 3};
  ranges.Custom.suraList = {1, 3};
  DataInGame data;
  data.rangesProgress.emplace();
  data.rangesProgress->FQ = RangeProgress{"001002", "002002"};
  data.rangesProgress->Q2 = RangeProgress{"003002", "003002"};
  data.rangesProgress->Custom = RangeProgress{"003002", "003002"};
  data.rangesProgress->Q1 = RangeProgress{"", "junk"};
  std::vector<AyaReadCount> expected;
  for (int aya = 1; aya <= 7; ++aya) expected.push_back({1, aya, 1});
  expected.push_back({2, 1, 1});
  expected.push_back({3, 1, 1});
  EXPECT_EQ(HistoryFromPositions(data, ranges, index), expected);
  EXPECT_TRUE(HistoryFromPositions(DataInGame{}, ranges, index).empty());
}

}  // namespace
}  // namespace player
