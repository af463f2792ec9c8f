// The still of the verse display and hint rows: it is written and shows the display's colours
// where the displays sit. HEXAYA_SHOT_DIR keeps the pictures for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/platform/run_loop.h"
#include "level/VerseShot.h"

namespace {

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("HEXAYA_SHOT_DIR");
  return (std::filesystem::path(dir && *dir ? dir : testing::TempDir()) / name).string();
}

// Share of the pixels of a horizontal band (rows y0..y1) close to a colour.
double BandShare(const engine::Bitmap& b, int y0, int y1, int r, int g, int bl) {
  long hits = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < b.width; ++x, ++all) {
      const uint8_t* p = b.At(x, y);
      if (std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - bl) < 40) ++hits;
    }
  return all ? double(hits) / double(all) : 0;
}

TEST(VerseShot, ShowsWordsSlotsAndHintTiles) {
  level::VerseShotOptions options;
  options.path = ShotPath("verse_shot_002255.png");
  options.level = "002255";
  options.seed = 7;
  std::ostringstream err;
  ASSERT_EQ(level::RunVerseShot(options, err), 0) << err.str();
  engine::Bitmap png;
  ASSERT_TRUE(engine::ReadImageFile(options.path, png));
  ASSERT_EQ(png.width, 540);
  // Cream text in the verse band (top), cream revealed tiles in the hint band.
  EXPECT_GT(BandShare(png, 60, 280, 245, 233, 215), 0.004);
  EXPECT_GT(BandShare(png, 300, 420, 245, 233, 215), 0.005);
}

TEST(VerseShot, FullTextAfterTheLastPart) {
  level::VerseShotOptions options;
  options.path = ShotPath("verse_shot_002255_full.png");
  options.level = "002255";
  options.fullText = true;
  options.seed = 7;
  std::ostringstream err;
  ASSERT_EQ(level::RunVerseShot(options, err), 0) << err.str();
}

// For a look only (run with --gtest_also_run_disabled_tests): a full-size still of
// HEXAYA_SHOT_LEVEL, 2:255 by default.
TEST(VerseShot, DISABLED_Large) {
  level::VerseShotOptions options;
  options.path = ShotPath("verse_shot_large.png");
  options.level = std::getenv("HEXAYA_SHOT_LEVEL") ? std::getenv("HEXAYA_SHOT_LEVEL") : "002255";
  options.width = 1080;
  options.height = 1920;
  options.seed = 7;
  std::ostringstream err;
  ASSERT_EQ(level::RunVerseShot(options, err), 0) << err.str();
}

TEST(VerseShot, UnknownLevelIsAnError) {
  level::VerseShotOptions options;
  options.path = ShotPath("never.png");
  options.level = "999999";
  std::ostringstream err;
  EXPECT_EQ(level::RunVerseShot(options, err), 1);
  EXPECT_NE(err.str().find("999999"), std::string::npos);
}

}  // namespace
