// The cache folder of downloaded files: whole entries only, names that stay inside it, and the
// least recently used entries removed first once it passes its cap.
#include "engine/file_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

using engine::FileCache;
namespace fs = std::filesystem;

namespace {

// Runs FileCache on real files in a temporary folder whose random name keeps test runs apart.
// SetUp only picks the path; the folder itself comes into being through the cache. Names() reads
// the folder straight from disk, so the tests compare what is really left there with what the
// cache reports. TearDown uses the error_code overload, so a failed removal does not throw.
class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("hexaya-cache-" + std::to_string(rd()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so sorting is what lets tests compare whole
    // lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
};

}  // namespace

TEST_F(FileCacheTest, AStoredEntryReadsBackWhole) {
  FileCache cache(dir / "recitation", 1000);
  EXPECT_FALSE(cache.Contains("a.ogg"));
  EXPECT_FALSE(cache.Read("a.ogg"));
  ASSERT_TRUE(cache.Store("a.ogg", std::string(300, 'a')));
  EXPECT_TRUE(cache.Contains("a.ogg"));
  EXPECT_EQ(cache.Read("a.ogg"), std::string(300, 'a'));
  EXPECT_EQ(cache.TotalBytes(), 300u);
  EXPECT_EQ(fs::status(dir / "recitation" / "a.ogg").permissions() & fs::perms::others_read,
            fs::perms::none);
  cache.Remove("a.ogg");
  EXPECT_FALSE(cache.Contains("a.ogg"));
}

TEST_F(FileCacheTest, NamesThatCouldLeaveTheFolderAreRefused) {
  FileCache cache(dir, 1000);
  // Covers the empty name, path separators, a leading dot, the temporary-file pattern, a space and
  // a non-ASCII letter.
  for (const char* bad : {"", "../x", "a/b", ".hidden", "x.ogg.tmp-1-2", "a b", "\xd8\xa7"}) {
    EXPECT_FALSE(FileCache::IsEntryName(bad)) << bad;
    std::string why;
    EXPECT_FALSE(cache.Store(bad, "x", &why)) << bad;
    EXPECT_FALSE(cache.Contains(bad));
  }
  EXPECT_TRUE(FileCache::IsEntryName("002255-0a1b2c3d.ogg"));
  // This is where "../x" would have landed.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "x"));
}

TEST_F(FileCacheTest, PastItsCapTheLeastRecentlyUsedEntriesGoFirst) {
  FileCache cache(dir, 1000);
  ASSERT_TRUE(cache.Store("a", std::string(400, 'a')));
  ASSERT_TRUE(cache.Store("b", std::string(400, 'b')));
  ASSERT_TRUE(cache.Read("a"));  // a is now the more recently used
  // 3 x 400 = 1200 is over 1000, so one entry must go: b, because reading a made it newer.
  ASSERT_TRUE(cache.Store("c", std::string(400, 'c')));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
  // 800 + 700 = 1500; dropping one entry still leaves 1100, so both go.
  ASSERT_TRUE(cache.Store("d", std::string(700, 'd')));
  EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));
  EXPECT_LE(cache.TotalBytes(), 1000u);
  // A later run on the same folder knows the order from the files alone.
  FileCache again(dir, 1000);
  ASSERT_TRUE(again.Store("e", std::string(200, 'e')));
  // d and e make 900 and fit; f brings 1100, so d, the oldest, goes.
  ASSERT_TRUE(again.Store("f", std::string(200, 'f')));
  EXPECT_EQ(Names(), (std::vector<std::string>{"e", "f"}));
}

TEST_F(FileCacheTest, AnEntryLargerThanTheCapIsNotKeptAndTakesNothingWithIt) {
  FileCache cache(dir, 1000);
  ASSERT_TRUE(cache.Store("a", std::string(400, 'a')));
  std::string why;
  // One byte over the cap. It must be refused before anything is evicted, or a would be lost for
  // nothing.
  EXPECT_FALSE(cache.Store("big", std::string(1001, 'x'), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(FileCacheTest, LeftoversOfAnInterruptedStoreAreCleanedOnceStale) {
  FileCache cache(dir, 1000);
  ASSERT_TRUE(cache.Store("a", "x"));
  std::ofstream(dir / "b.tmp-1-0") << "half";
  std::ofstream(dir / "c.tmp-2-0") << "in progress";
  // Two hours old counts as abandoned; c's file, just written, may belong to a store still
  // running.
  fs::last_write_time(dir / "b.tmp-1-0", fs::file_time_type::clock::now() - std::chrono::hours(2));
  ASSERT_TRUE(cache.Store("d", "y"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c.tmp-2-0", "d"}));
  // One byte each for a and d.
  EXPECT_EQ(cache.TotalBytes(), 2u) << "temporary files are no entries";
}
