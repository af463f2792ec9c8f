// What the progress database tests share: a fresh folder, a routine driven to its end by frames,
// and a small Quran index.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "content/quran_index.h"
#include "engine/routine.h"

namespace player {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("hexaya_progress_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
             std::to_string(std::random_device{}()));
    fs::remove_all(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Drives a routine frame by frame with game time; returns the number of frames it took.
inline int RunToEnd(engine::Routine routine, float frameSeconds = 1.0f / 60,
                    int maxFrames = 100000) {
  engine::RoutineRunner runner;
  const int owner = 0;
  const engine::RoutineId id = runner.Start(&owner, std::move(routine));
  double time = 0;
  int frames = 0;
  while (id != 0 && runner.IsRunning(id) && frames < maxFrames) {
    time += frameSeconds;
    runner.BeginFrame(time, static_cast<uint64_t>(++frames));
    runner.TickTime();
    runner.TickEndOfFrame();
  }
  return frames;
}

inline content::QuranIndex SmallIndex() {
  content::QuranIndex index;
  index.quranIndexList = {
      {1, 7, "الفاتحة", {}, 0},
      // Quote characters and SQL text in a name must arrive as plain text.
      {2, 3, "it's a \"name\"'); DROP TABLE qr_index; --", {}, 0},
      {3, 2, "آل عمران", {}, 0},
  };
  return index;
}

}  // namespace player
