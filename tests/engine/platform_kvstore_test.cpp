// The key-value store: values survive a reload, a save that fails or dies midway leaves the
// old file whole, and a file that cannot be read is kept aside, never overwritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/fault_file_ops.h"
#include "engine/kvstore.h"
#include "engine/log.h"

using engine::KeyValueStore;
using testing_support::FaultFileOps;
using Step = FaultFileOps::Step;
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

// Every step of a save failing in each way it can, at the first and at a later save: the old file
// stays byte for byte (after a rename only the folder flush is left, and then the new content is
// whole), the failure is logged, nothing is left behind, and once the fault clears the next save
// goes through.
TEST_F(KeyValueStoreTest, AFailedStepLeavesThePreviousFileByteForByte) {
  for (const FaultFileOps::Fault fault : FaultFileOps::AllFaults()) {
    for (int nth : {1, 2}) {
      SCOPED_TRACE(FaultFileOps::Name(fault) + " at save " + std::to_string(nth));
      fs::remove_all(dir);
      fs::create_directories(dir);
      SaveOld();
      FaultFileOps ops;
      KeyValueStore s(file, &ops);
      for (int i = 1; i < nth; ++i) {
        s.SetString("Data", "step " + std::to_string(i));
        ASSERT_TRUE(s.Save());
      }
      const std::string before = Read(file);
      ops.Fail(fault, 1);
      s.SetString("Data", std::string(100000, 'n'));
      engine::Log::Capture log;
      EXPECT_FALSE(s.Save());
      EXPECT_EQ(ops.failures(), 1);
      EXPECT_TRUE(log.Contains("cannot save"));
      const bool afterRename = fault.step == Step::OpenFolder || fault.step == Step::FsyncFolder;
      if (afterRename)
        EXPECT_EQ(KeyValueStore(file).GetString("Data"), std::string(100000, 'n'));
      else
        EXPECT_EQ(Read(file), before);
      EXPECT_EQ(Files(), std::vector<fs::path>{"prefs.json"});
      EXPECT_TRUE(s.dirty()) << "the next save tries again";
      ops.Clear();
      s.SetString("Data", "later");
      EXPECT_TRUE(s.Save());
      EXPECT_EQ(KeyValueStore(file).GetString("Data"), "later");
    }
  }
}

// A disk that takes part of a write and then the rest: a short write is not an error.
TEST_F(KeyValueStoreTest, AShortWriteThatGoesOnIsCompleted) {
  struct HalfWrites : engine::FileOps {
    ssize_t Write(int fd, const void* data, size_t size) override {
      return engine::FileOps::Write(fd, data, size > 1 ? size / 2 : size);
    }
  } ops;
  KeyValueStore s(file, &ops);
  s.SetString("Data", std::string(5000, 'w'));
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(KeyValueStore(file).GetString("Data"), std::string(5000, 'w'));
}

// The process dies at a step of the save (in a child process): the file then holds the old
// content before the rename and the new after it, and the next run reads it.
TEST_F(KeyValueStoreTest, ACrashDuringASaveLeavesTheOldOrTheNewContent) {
  struct DieAt : engine::FileOps {
    Step at;
    explicit DieAt(Step s) : at(s) {}
    void Check(Step s) {
      if (s == at) _exit(3);
    }
    int Open(const char* p, int f, mode_t m) override {
      Check(Step::Open);
      return FileOps::Open(p, f, m);
    }
    ssize_t Write(int fd, const void* d, size_t n) override {
      Check(Step::Write);
      return FileOps::Write(fd, d, n);
    }
    int Fsync(int fd) override {
      Check(Step::Fsync);
      return FileOps::Fsync(fd);
    }
    int Rename(const char* a, const char* b) override {
      Check(Step::Rename);
      return FileOps::Rename(a, b);
    }
    int FsyncFolder(int fd) override {
      Check(Step::FsyncFolder);
      return FileOps::FsyncFolder(fd);
    }
  };
  struct Case {
    Step crashAt;
    const char* expected;
  };
  for (Case c : {Case{Step::Open, "old"}, Case{Step::Write, "old"}, Case{Step::Fsync, "old"},
                 Case{Step::Rename, "old"}, Case{Step::FsyncFolder, "new"}}) {
    SCOPED_TRACE(int(c.crashAt));
    SaveOld();
    EXPECT_EXIT(
        {
          DieAt ops(c.crashAt);
          KeyValueStore s(file, &ops);
          s.SetString("Data", "new");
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

// Hostile or damaged files: cut off, empty, not JSON, not an object, nested far deeper than a
// store ever is. Each is copied aside byte for byte; the file itself stays until the first save
// replaces it, so a start cut off before that finds it again and keeps the same one copy.
TEST_F(KeyValueStoreTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
  const std::string deep = "{\"Data\":" + std::string(20000, '[') + std::string(20000, ']') + "}";
  for (std::string broken :
       {std::string("{\"Data\": \"trunc"), std::string(), std::string("not json"),
        std::string("[1, 2]"), std::string("\"text\""), std::string("42"), deep}) {
    SCOPED_TRACE(broken.substr(0, 40));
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
    EXPECT_EQ(Read(file), broken) << "still in place until a save replaces it";
    EXPECT_TRUE(log.Contains(s.brokenFileKeptAt().string()));
    EXPECT_EQ(KeyValueStore(file).brokenFileKeptAt(), s.brokenFileKeptAt())
        << "a repeated start keeps no second copy";

    s.SetString("Data", "fresh");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Read(s.brokenFileKeptAt()), broken);
    EXPECT_EQ(KeyValueStore(file).GetString("Data"), "fresh");
    EXPECT_EQ(Files().size(), 2u);
  }
}

// A copy aside cut off by a kill while it was written is removed, and a whole one made.
TEST_F(KeyValueStoreTest, AHalfWrittenCopyAsideIsReplacedByAWholeOne) {
  Write(file, "{ broken");
  Write(dir / "prefs.json.broken-20240101-000000.tmp", "{ bro");
  KeyValueStore s(file);
  ASSERT_FALSE(s.brokenFileKeptAt().empty());
  EXPECT_EQ(Read(s.brokenFileKeptAt()), "{ broken");
  EXPECT_EQ(Files().size(), 2u) << "the store and one whole copy";
}

// A store is written compact: an indented dump of a nested value grows with the square of its
// depth (a 40 KB file became 800 MB).
TEST_F(KeyValueStoreTest, SavesAreCompact) {
  const std::string nested = "{\"a\":" + std::string(30, '[') + std::string(30, ']') + "}";
  Write(file, nested);
  KeyValueStore s(file);
  ASSERT_TRUE(s.brokenFileKeptAt().empty());
  s.SetInt("n", 1);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(Read(file), "{\"a\":" + std::string(30, '[') + std::string(30, ']') + ",\"n\":1}\n");
}

TEST_F(KeyValueStoreTest, AStoreWhoseCopyCannotBeKeptIsNeverReplaced) {
  Write(file, "{ broken");
  FaultFileOps ops;
  ops.FailFrom({Step::Open, FaultFileOps::Kind::NoSpace});
  KeyValueStore s(file, &ops);
  EXPECT_TRUE(s.brokenFileKeptAt().empty());
  s.SetString("Data", "new");
  EXPECT_FALSE(s.Save());
  ops.Clear();
  EXPECT_FALSE(s.Save()) << "the only copy of the old file is the file itself";
  EXPECT_EQ(Read(file), "{ broken");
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
