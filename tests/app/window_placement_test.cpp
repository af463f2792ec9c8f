// The window's placement kept in the saved settings: written and read back, and a stored value
// that cannot be used leaves the window centred with a reason, and the store untouched.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/kvstore.h"

namespace {

// Each test works in its own temporary directory. The random number in the name keeps runs at the
// same time from sharing a settings file.
class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("hexaya-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // With an error code passed, a failed removal does not throw out of the clean-up.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

TEST_F(WindowPlacementTest, APlacementWrittenIsReadBackByTheNextRun) {
  // The four numbers all differ, so two fields swapped in writing or reading would fail the
  // comparison.
  const engine::WindowPlacement placed{150, 320, 800, 700, true};
  {
    engine::KeyValueStore store(dir / hexaya::kWindowSettingsFile);
    EXPECT_FALSE(hexaya::ReadWindowPlacement(store).has_value());  // a first run: centred
    hexaya::WriteWindowPlacement(store, placed);
    ASSERT_TRUE(store.Save());
  }
  // The first store was saved and has gone out of scope, so this one can know the placement only
  // from the file.
  engine::KeyValueStore again(dir / hexaya::kWindowSettingsFile);
  std::string why;
  const auto read = hexaya::ReadWindowPlacement(again, &why);
  ASSERT_TRUE(read.has_value()) << why;
  EXPECT_EQ(*read, placed);
  EXPECT_TRUE(why.empty());
}

TEST_F(WindowPlacementTest, AStoredValueThatCannotBeUsedIsToldAndLeftAlone) {
  // In order: no JSON, JSON that is not an object, a missing height, a zero width, a number given
  // as text, and a height beyond the 32-bit range.
  const char* broken[] = {
      "not json",
      "[1, 2]",
      R"({"x": 1, "y": 2, "width": 300})",
      R"({"x": 1, "y": 2, "width": 0, "height": 400})",
      R"({"x": "1", "y": 2, "width": 300, "height": 400})",
      R"({"x": 1, "y": 2, "width": 300, "height": 99999999999})",
  };
  for (const char* text : broken) {
    engine::KeyValueStore store(dir / hexaya::kWindowSettingsFile);
    store.SetString(hexaya::kWindowPlacementKey, text);
    std::string why;
    EXPECT_FALSE(hexaya::ReadWindowPlacement(store, &why).has_value()) << text;
    EXPECT_NE(why.find("centred"), std::string::npos) << text;
    EXPECT_EQ(store.GetString(hexaya::kWindowPlacementKey), text);
  }
}

}  // namespace
