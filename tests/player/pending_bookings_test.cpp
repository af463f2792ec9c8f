// Wins whose booking failed stay in the saved state and are booked later, each once; and the
// reading positions as a last source of a lost history.
#include "player/pending_bookings.h"

#include "common/fault_vfs.h"
#include "content/quran_index.h"
#include "progress_fixture.h"

namespace player {
namespace {

using testing_support::FaultVfs;

class PendingBookings : public ::testing::Test {
 protected:
  // The fault layer is installed before the database is created and filled, so that the tests can
  // make its later file operations fail.
  void SetUp() override {
    FaultVfs::Install();
    RunToEnd(db.creatAndFillDB());
  }
  // Clears any fault still set, so it cannot reach the next test.
  void TearDown() override { FaultVfs::Clear(); }

  // Declared before db, so the folder is destroyed after the database that lives in it.
  TempFolder folder;
  content::QuranIndex index = SmallIndex();
  SqliteHelper db{folder.path() / "data", index};
  DataInGame data;
};

// The same failed win is kept twice because it was won twice, and both count later: the final list
// gives aya 1:2 a count of 2. The successful win on 3:1 also clears the backlog.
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
  // 001001 is booked, the entry that names no aya is discarded uncounted, and 002001 fails. That
  // stops the run, so 003002 keeps its place behind it for the next call.
  data.pendingBookings = {"001001", "not an aya", "002001", "003002"};
  FaultVfs::Fail(FaultVfs::Step::Sync, FaultVfs::Kind::Error, 2);
  EXPECT_EQ(BookPending(db, data), 1);
  EXPECT_EQ(data.pendingBookings, (std::vector<std::string>{"002001", "003002"}));
  EXPECT_EQ(BookPending(db, data), 2);
  EXPECT_TRUE(data.pendingBookings.empty());
  EXPECT_EQ(db.CountOldReadAyat().size(), 3u);
}

// lastAllowed decides, not current, and the position itself is left out: 002002 in FQ yields all
// of sura 1 and only 2:1. Counting Custom would wrongly add 2:2 and 2:3, and the unreadable Q1
// entry adds nothing.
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
