// The key-value store: values survive a reload, a save that fails or dies midway leaves the
// old file whole, and a file that cannot be read is kept aside, never overwritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/kvstore.h"
#include "engine/log.h"

using engine::KeyValueStore;
using Step = KeyValueStore::SaveStep;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hexaya-kv-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Writes a first version holding Data=old.
  void SaveOld() {
    KeyValueStore s(file);
    s.SetString("Data", "old");
    ASSERT_TRUE(s.Save());
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    return out;
  }

  fs::path dir, file;
};

TEST_F(KeyValueStoreTest, ValuesSurviveAReload) {
  {
    KeyValueStore s(file);
    EXPECT_FALSE(s.HasKey("Data"));
    s.SetString("Data", "{\"coins\":3}");
    s.SetString("arabic", "بِسْمِ اللَّهِ");
    s.SetInt("WIN_GAME_2", 1);
    s.SetInt("min", INT_MIN);
    s.SetInt("max", INT_MAX);
    s.SetString("gone", "x");
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.dirty());
  }
  KeyValueStore s(file);
  EXPECT_EQ(s.GetString("Data"), "{\"coins\":3}");
  EXPECT_EQ(s.GetString("arabic"), "بِسْمِ اللَّهِ");
  EXPECT_EQ(s.GetInt("WIN_GAME_2"), 1);
  EXPECT_EQ(s.GetInt("min"), INT_MIN);
  EXPECT_EQ(s.GetInt("max"), INT_MAX);
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_TRUE(s.HasKey("Data"));
}

TEST_F(KeyValueStoreTest, ChangesNotSavedExplicitlyAreSavedOnDestruction) {
  { KeyValueStore(file).SetInt("n", 7); }
  EXPECT_EQ(KeyValueStore(file).GetInt("n"), 7);
}

TEST_F(KeyValueStoreTest, EachKeyHoldsOneTypeAndTheOtherGetterGivesTheDefault) {
  Write(file, R"({"s":"12","i":12,"f":1.5,"b":true,"big":4294967296,"neg":-3})");
  KeyValueStore s(file);
  EXPECT_EQ(s.GetInt("s", -1), -1);
  EXPECT_EQ(s.GetString("i", "none"), "none");
  EXPECT_EQ(s.GetInt("f", -1), -1);
  EXPECT_EQ(s.GetInt("b", -1), -1);
  EXPECT_EQ(s.GetInt("big", -1), -1);  // out of int range
  EXPECT_EQ(s.GetInt("neg"), -3);
  EXPECT_EQ(s.GetInt("missing", 5), 5);
  EXPECT_EQ(s.GetString("missing", "d"), "d");
  s.SetInt("s", 4);  // a set replaces the type too
  EXPECT_EQ(s.GetInt("s"), 4);
  EXPECT_EQ(s.GetString("s", "none"), "none");
}

TEST_F(KeyValueStoreTest, DeleteAllEmptiesTheFile) {
  SaveOld();
  {
    KeyValueStore s(file);
    s.SetInt("WIN_GAME_1", 1);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Data"));
    ASSERT_TRUE(s.Save());
  }
  KeyValueStore s(file);
  EXPECT_FALSE(s.HasKey("Data"));
  EXPECT_FALSE(s.HasKey("WIN_GAME_1"));
}

// A failure at any step up to the rename leaves the previous file as it was and no
// temporary file behind; the store stays dirty and a later save goes through.
TEST_F(KeyValueStoreTest, AFailedSaveLeavesTheOldFileWhole) {
  for (Step failing :
       {Step::CreateFolder, Step::OpenTemp, Step::WriteTemp, Step::SyncTemp, Step::Rename}) {
    SCOPED_TRACE(int(failing));
    SaveOld();
    const std::string before = Read(file);
    KeyValueStore s(file);
    s.SetString("Data", std::string(100000, 'n'));
    s.SetStepHookForTesting([&](Step st) { return st != failing; });
    engine::Log::Capture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("cannot save"));
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Files(), std::vector<fs::path>{"prefs.json"});
    EXPECT_TRUE(s.dirty());
    s.SetStepHookForTesting(nullptr);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(KeyValueStore(file).GetString("Data"), std::string(100000, 'n'));
  }
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeFlushedIsReportedButTheNewContentIsInPlace) {
  SaveOld();
  KeyValueStore s(file);
  s.SetString("Data", "new");
  s.SetStepHookForTesting([](Step st) { return st != Step::SyncFolder; });
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(KeyValueStore(file).GetString("Data"), "new");
}

// The process dies at a step of the save (in a child process): the file then holds the old
// content before the rename and the new after it, and the next run reads it.
TEST_F(KeyValueStoreTest, ACrashDuringASaveLeavesTheOldOrTheNewContent) {
  struct Case {
    Step crashAt;
    const char* expected;
  };
  for (Case c :
       {Case{Step::OpenTemp, "old"}, Case{Step::WriteTemp, "old"}, Case{Step::SyncTemp, "old"},
        Case{Step::Rename, "old"}, Case{Step::SyncFolder, "new"}}) {
    SCOPED_TRACE(int(c.crashAt));
    SaveOld();
    EXPECT_EXIT(
        {
          KeyValueStore s(file);
          s.SetString("Data", "new");
          s.SetStepHookForTesting([&](Step st) {
            if (st == c.crashAt) _exit(3);
            return true;
          });
          s.Save();
          _exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    KeyValueStore after(file);
    EXPECT_EQ(after.GetString("Data"), c.expected);
    EXPECT_TRUE(after.brokenFileKeptAt().empty());
    after.SetString("Data", "later");
    EXPECT_TRUE(after.Save());  // a temporary file left by the crash is no obstacle
  }
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
  for (std::string broken : {"{\"Data\": \"trunc", "", "not json", "[1, 2]", "\"text\"", "42"}) {
    SCOPED_TRACE(broken);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(file, broken);
    engine::Log::Capture log;
    KeyValueStore s(file);
    EXPECT_FALSE(s.HasKey("Data"));
    ASSERT_FALSE(s.brokenFileKeptAt().empty());
    EXPECT_EQ(s.brokenFileKeptAt().parent_path(), dir);
    EXPECT_NE(s.brokenFileKeptAt().filename().string().find("prefs.json.broken-"),
              std::string::npos);
    EXPECT_EQ(Read(s.brokenFileKeptAt()), broken);
    EXPECT_TRUE(log.Contains(s.brokenFileKeptAt().string()));

    s.SetString("Data", "fresh");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Read(s.brokenFileKeptAt()), broken);
    EXPECT_EQ(KeyValueStore(file).GetString("Data"), "fresh");
  }
}

TEST_F(KeyValueStoreTest, TwoBrokenFilesInTheSameSecondAreBothKept) {
  Write(file, "first");
  fs::path a = KeyValueStore(file).brokenFileKeptAt();
  Write(file, "second");
  fs::path b = KeyValueStore(file).brokenFileKeptAt();
  ASSERT_NE(a, b);
  EXPECT_EQ(Read(a), "first");
  EXPECT_EQ(Read(b), "second");
}

TEST_F(KeyValueStoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
  fs::create_directories(file / "inner");
  KeyValueStore s(file);
  EXPECT_FALSE(s.brokenFileKeptAt().empty());
  EXPECT_TRUE(fs::is_directory(s.brokenFileKeptAt() / "inner"));
  s.SetInt("n", 1);
  EXPECT_TRUE(s.Save());
}

TEST_F(KeyValueStoreTest, AStringThatIsNotUtf8FailsTheSaveAndKeepsTheFile) {
  SaveOld();
  const std::string before = Read(file);
  KeyValueStore s(file);
  s.SetString("Data", "\xff\xfe");
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(Read(file), before);
  s.SetString("Data", "ok");
  EXPECT_TRUE(s.Save());
}

TEST_F(KeyValueStoreTest, TheDataFolderIsCreatedOnSave) {
  fs::path nested = dir / "a" / "b" / "prefs.json";
  KeyValueStore s(nested);
  s.SetInt("n", 2);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(KeyValueStore(nested).GetInt("n"), 2);
}

}  // namespace
