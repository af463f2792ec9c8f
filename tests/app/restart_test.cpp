// Quitting and starting again on the same data folder: the reading position, the progress
// database and the crescents all carry over.
#include <algorithm>
#include <set>
#include <utility>

#include "game_run_fixture.h"
#include "player/sqlite_helper.h"

namespace app_test {
namespace {

using AyaSet = std::set<std::pair<int, int>>;

// Every aya a level record covers: the group for joined ayat, else its own aya.
void AddAyat(const content::LevelData& level, AyaSet& out) {
  if (level.joinedAyat.empty()) {
    out.insert({level.cuAya.first, level.cuAya.second});
    return;
  }
  for (int aya : level.joinedAyat) out.insert({level.cuAya.first, aya});
}

TEST_F(GameRunTest, ThreeLevelsPlayedAreThereAfterARestart) {
  std::vector<std::string> played;
  AyaSet ayat;
  int64_t letters = 0;
  std::string positionAtQuit;
  {
    auto run = Start();
    ASSERT_TRUE(run->built);
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        ASSERT_TRUE(run->driver->PressNext());
      }
      played.push_back(run->driver->LevelInPlay());
      const level::LevelBot::Result result = run->driver->PlayLevel();
      ASSERT_TRUE(result.won) << played.back() << ": " << result.failure;
      const content::LevelData* level = run->game().GetCurrentLevelData();
      letters += level->lettersCount;
      AddAyat(*level, ayat);
    }
    positionAtQuit = run->Position();
  }  // quit on the win popup of the third level

  ASSERT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 3u);
  auto run = Start();
  run->ToMenu();
  EXPECT_EQ(run->session.GetDataInGame().hilals, letters);
  EXPECT_EQ(run->Position(), positionAtQuit);

  // The database holds exactly the ayat of the three levels, each read once.
  AyaSet booked;
  for (const player::AyaReadCount& row : run->session.database().CountOldReadAyat()) {
    EXPECT_EQ(row.repeatCount, 1) << row.sura << ":" << row.aya;
    booked.insert({row.sura, row.aya});
  }
  EXPECT_EQ(booked, ayat);

  // Play continues at the fourth level, after the third.
  ASSERT_TRUE(run->driver->PressPlay());
  const std::string fourth = run->driver->LevelInPlay();
  EXPECT_EQ(fourth, positionAtQuit);
  EXPECT_GT(IdValue(fourth), IdValue(played.back()));
  EXPECT_EQ(std::count(played.begin(), played.end(), fourth), 0);
}

TEST_F(GameRunTest, ALevelLeftUnfinishedIsPlayedAgainAndNotBooked) {
  std::string first;
  {
    auto run = Start();
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    first = run->driver->LevelInPlay();
    run->driver->Frames(40);  // quit mid-level
  }
  auto run = Start();
  run->ToMenu();
  EXPECT_TRUE(run->session.database().CountOldReadAyat().empty());
  EXPECT_EQ(run->session.GetDataInGame().hilals, 0);
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_EQ(run->driver->LevelInPlay(), first);
}

}  // namespace
}  // namespace app_test
