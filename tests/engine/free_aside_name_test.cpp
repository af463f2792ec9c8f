// Where a damaged file is kept: a name nothing holds yet, so a second damaged file found within
// the same second (or a link left at the name) never takes the place of the first one kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/file_ops.h"

namespace fs = std::filesystem;

namespace {

struct AsideCase {
  const char* name;
  std::vector<std::string> taken;  // suffixes after "prefs.json.broken-STAMP" already there
  bool dangling;                   // the first one is a link to nothing
  std::string expected;
};

class FreeAsideNameTest : public ::testing::TestWithParam<AsideCase> {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("hexaya-aside-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_P(FreeAsideNameTest, TakesTheFirstNameNothingHolds) {
  const AsideCase& c = GetParam();
  const fs::path file = dir / "prefs.json";
  const std::string base = "prefs.json.broken-20261225-010203";
  for (size_t i = 0; i < c.taken.size(); ++i) {
    const fs::path taken = dir / (base + c.taken[i]);
    if (i == 0 && c.dangling)
      fs::create_symlink(dir / "nowhere", taken);
    else
      std::ofstream(taken) << "kept";
  }
  EXPECT_EQ(engine::FreeAsideName(file, ".broken-", "20261225-010203"), dir / (base + c.expected));
}

INSTANTIATE_TEST_SUITE_P(Names, FreeAsideNameTest,
                         ::testing::Values(AsideCase{"NothingThere", {}, false, ""},
                                           AsideCase{"OneKeptThisSecond", {""}, false, "-2"},
                                           AsideCase{"ADanglingLinkCounts", {""}, true, "-2"},
                                           AsideCase{"TwoKept", {"", "-2"}, false, "-3"},
                                           AsideCase{"AGapIsFilled", {"", "-3"}, false, "-2"}),
                         [](const ::testing::TestParamInfo<AsideCase>& c) {
                           return std::string(c.param.name);
                         });

TEST(FreeAsideName, WithoutAStampTakesTheLocalTime) {
  const fs::path got = engine::FreeAsideName("/nonexistent/prefs.json", ".broken-");
  const std::string name = got.filename().string();
  ASSERT_EQ(name.rfind("prefs.json.broken-", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("prefs.json.broken-YYYYMMDD-HHMMSS").size()) << name;
}

}  // namespace
