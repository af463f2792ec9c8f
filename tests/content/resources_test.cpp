// Finding the assets folder and reading resources by path.
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each fixture test gets its own small assets folder on disk, filled in SetUp and deleted in
// TearDown, and points a Resources object at it. The tests read files through that object and
// compare the text, or compare the failure reason with the one its throwing twin reports. The
// later tests decide which folder is searched: one named in the constructor, one from
// HEXAYA_ASSETS, or the source tree when neither is given. That variable belongs to the whole
// process, so a test that changes it affects whatever runs after it.
class AssetsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the folders of different tests apart, even when they run in parallel
    // processes.
    root = fs::temp_directory_path() /
           ("hexaya_resources_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown may have left files here, which could change what a lookup
    // finds.
    fs::remove_all(root);
    fs::create_directories(root / "quran" / "002");
    Write("quran/002/255", "\u0671\u0644\u0644\u064E\u0651\u0647\u064F");
    Write("templates/grid.json", "{}");
    Write("notes.txt", "plain");
    Write("both", "exact");
    Write("both.txt", "with extension");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // test reads it.
    std::ofstream(root / path, std::ios::binary) << text;
  }
  fs::path root;
};

TEST_F(AssetsFolder, ReadsByPathWithoutExtension) {
  Resources res = Resources::AtFolder(root);
  ASSERT_TRUE(res.found());
  EXPECT_EQ(res.ReadText("quran/002/255").value(), "\u0671\u0644\u0644\u064E\u0651\u0647\u064F");
  EXPECT_EQ(res.ReadText("templates/grid").value(), "{}");
  EXPECT_EQ(res.ReadText("notes").value(), "plain");
  EXPECT_EQ(res.ReadText("both").value(), "exact");  // the exact name wins
}

TEST_F(AssetsFolder, FailuresNameThePathAndReason) {
  Resources res = Resources::AtFolder(root);
  struct Case {
    std::string path;
    std::string reason;
  };
  // The last path is built with an explicit length of 7 to keep its NUL byte; as a plain literal
  // it would end at "quran", which is an existing directory and fails for a different reason.
  for (const Case& c :
       {Case{"quran/002/256", "not found"}, Case{"quran/002", "not a regular file"},
        Case{"../etc/passwd", "not a valid resource path"},
        Case{"/etc/passwd", "not a valid resource path"},
        Case{"quran//002/255", "not a valid resource path"},
        Case{"quran/./002/255", "not a valid resource path"}, Case{"", "not a valid resource path"},
        Case{std::string("quran\0x", 7), "not a valid resource path"}}) {
    TextResult r = res.ReadText(c.path);
    EXPECT_FALSE(r) << c.path;
    EXPECT_EQ(r.path, c.path);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.path << ": " << r.reason;
    try {
      res.ReadTextOrThrow(c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(e.reason(), r.reason);
    }
  }
}

TEST_F(AssetsFolder, ExplicitFolderWinsOverTheEnvironment) {
  ::setenv("HEXAYA_ASSETS", "/nonexistent/hexaya", 1);
  Resources res(root.string());
  EXPECT_TRUE(res.found());
  EXPECT_EQ(res.ReadText("notes").value(), "plain");
  ::unsetenv("HEXAYA_ASSETS");
}

TEST_F(AssetsFolder, NamedFolderThatIsMissingIsAnErrorNotAFallback) {
  Resources explicitMissing((root / "missing").string());
  EXPECT_FALSE(explicitMissing.found());
  EXPECT_NE(explicitMissing.searchError().find("missing"), std::string::npos);
  TextResult r = explicitMissing.ReadText("notes");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.reason, explicitMissing.searchError());

  const char* saved = std::getenv("HEXAYA_ASSETS");
  // Copied because setenv may invalidate the pointer from getenv; afterwards "saved" only tells
  // whether the variable was set.
  const std::string keep = saved ? saved : "";
  ::setenv("HEXAYA_ASSETS", (root / "gone").c_str(), 1);
  Resources fromEnv;
  EXPECT_FALSE(fromEnv.found());
  EXPECT_NE(fromEnv.searchError().find("HEXAYA_ASSETS"), std::string::npos);
  ::setenv("HEXAYA_ASSETS", root.c_str(), 1);
  EXPECT_EQ(Resources().ReadText("notes").value(), "plain");
  if (saved) {
    ::setenv("HEXAYA_ASSETS", keep.c_str(), 1);
  } else {
    ::unsetenv("HEXAYA_ASSETS");
  }
}

TEST(ResourcesSearch, FallsBackToTheSourceTreeAssets) {
  const char* saved = std::getenv("HEXAYA_ASSETS");
  const std::string keep = saved ? saved : "";
  ::unsetenv("HEXAYA_ASSETS");
  Resources res;
  ASSERT_TRUE(res.found()) << res.searchError();
  EXPECT_TRUE(res.ReadText("quran/quran_index"));
  if (saved) ::setenv("HEXAYA_ASSETS", keep.c_str(), 1);
}

}  // namespace
}  // namespace engine
