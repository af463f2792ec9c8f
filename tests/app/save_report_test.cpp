// The save reports of --report-saves, which the kill test trusts: after a start and a few won
// levels the last reported save is the record on disk, and every reported booking is in the
// progress database with its count.
#include "app/save_report.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_run_fixture.h"
#include "player/data_in_game.h"
#include "player/sqlite_helper.h"

namespace app_test {
namespace {

std::vector<nlohmann::json> Lines(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::vector<nlohmann::json> out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line(buf);
    EXPECT_FALSE(line.empty() || line.back() != '\n') << "a line is written whole: " << line;
    out.push_back(nlohmann::json::parse(line));
  }
  return out;
}

TEST_F(GameRunTest, ReportedSavesAndBookingsAreWhatTheDiskHolds) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::map<std::string, int64_t> stored;
  {
    auto run = Start();
    ASSERT_TRUE(run->built);
    hexaya::ReportSaves(run->session, out);
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        ASSERT_TRUE(run->driver->PressNext());
      }
      ASSERT_TRUE(run->driver->PlayLevel().won);
    }
    for (const auto& row : run->session.database().CountOldReadAyat())
      stored[content::QuranIndex::PosToId(row.sura, row.aya)] = row.repeatCount;
  }  // quit on the win popup
  const std::string onDisk = engine::KeyValueStore(dir / "prefs.json").GetString("Data");

  std::vector<nlohmann::json> lines = Lines(out);
  std::fclose(out);
  std::optional<nlohmann::json> lastSave;
  std::map<std::string, int64_t> booked;
  int64_t saves = 0;
  for (const auto& j : lines) {
    if (j.contains("saved")) {
      EXPECT_EQ(j["saved"], ++saves) << "saves are numbered from 1";
      lastSave = j;
    } else {
      ASSERT_TRUE(j.contains("booked")) << j.dump();
      booked[j["booked"]] = j["count"];
    }
  }
  EXPECT_EQ(booked, stored);
  EXPECT_GE(booked.size(), 3u);

  ASSERT_TRUE(lastSave);
  const player::ReadResult read = player::FromStoredText(onDisk);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(*lastSave, nlohmann::json::parse(hexaya::SavedLine(saves, *read.data)));
}

}  // namespace
}  // namespace app_test
