// Where files go (XDG folders, --data-dir) and the command-line parser.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/command_line.h"
#include "engine/paths.h"

using namespace engine;

namespace {

// Stands in for the process environment, so the result depends only on the map passed in. The
// lambda owns the map, so a returned c_str() stays valid only while that lambda lives. An unset
// name gives nullptr, which differs from a variable set to "".
EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(PathsTest, FollowsTheXdgFoldersWithTheirFallbacks) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string data, state;
  };
  for (const Case& c : std::vector<Case>{
           {{{"HOME", "/home/p"}}, "/home/p/.local/share/hexaya", "/home/p/.local/state/hexaya"},
           {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
            "/d/hexaya",
            "/s/hexaya"},
           // Empty and relative values are ignored.
           {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "rel/s"}},
            "/home/p/.local/share/hexaya",
            "/home/p/.local/state/hexaya"},
       }) {
    // The empty first argument means no folder was given, so the data folder comes from the
    // environment.
    Paths p = ResolvePaths("", Env(c.env));
    EXPECT_EQ(p.dataDir, c.data);
    // No case sets XDG_CACHE_HOME, so the fallback under HOME is expected every time.
    EXPECT_EQ(p.cacheDir, "/home/p/.cache/hexaya");
    EXPECT_EQ(p.stateDir, c.state);
    EXPECT_EQ(p.logFile, std::filesystem::path(c.state) / "hexaya.log");
  }
}

TEST(PathsTest, AGivenDataFolderWinsAndIsMadeAbsolute) {
  Paths p = ResolvePaths("/srv/save", Env({{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}}));
  EXPECT_EQ(p.dataDir, "/srv/save");
  EXPECT_EQ(p.stateDir, "/h/.local/state/hexaya");  // the log stays in the state folder
  EXPECT_EQ(ResolvePaths("", Env({{"HOME", "/h"}, {"XDG_CACHE_HOME", "/c"}})).cacheDir,
            "/c/hexaya");
  Paths rel = ResolvePaths("save", Env({{"HOME", "/h"}}));
  // Only absoluteness and the last component are checked, because the leading part depends on the
  // working directory.
  EXPECT_TRUE(rel.dataDir.is_absolute());
  EXPECT_EQ(rel.dataDir.filename(), "save");
}

TEST(PathsTest, EnsureDirectoryCreatesParentsAndRefusesAFile) {
  auto root = std::filesystem::temp_directory_path() / "hexaya-paths-test";
  // Leftovers from an interrupted run would let the first check pass without creating anything.
  std::filesystem::remove_all(root);
  EXPECT_TRUE(EnsureDirectory(root / "a" / "b"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "b"));
  EXPECT_TRUE(EnsureDirectory(root / "a"));  // already there
  // The temporary stream closes at the end of this statement, so the file exists before
  // EnsureDirectory meets it.
  std::ofstream(root / "file") << "x";
  std::string error;
  EXPECT_FALSE(EnsureDirectory(root / "file", &error));
  EXPECT_NE(error.find("file"), std::string::npos);
  std::filesystem::remove_all(root);
}

// Returns a fresh parser by value, so options parsed in one case cannot show up in the next.
CommandLine Declared() {
  CommandLine cl;
  cl.AddFlag("headless", "no window");
  cl.AddValue("frames", "N", "frames to run");
  cl.AddValue("size", "WxH", "size");
  return cl;
}

// Puts a program name in front as argv[0], which the parser skips: "stray" is refused, yet
// "hexaya" is not. The vector is taken by value, so the insertion leaves the caller's table
// unchanged.
bool Parse(CommandLine& cl, std::vector<const char*> args, std::string* error) {
  args.insert(args.begin(), "hexaya");
  return cl.Parse(int(args.size()), args.data(), error);
}

TEST(CommandLineTest, ReadsFlagsAndValuesInBothForms) {
  CommandLine cl = Declared();
  std::string error;
  ASSERT_TRUE(Parse(cl, {"--headless", "--frames", "12", "--size=10x20", "--frames=30"}, &error))
      << error;
  EXPECT_TRUE(cl.Has("headless"));
  EXPECT_EQ(cl.Value("frames"), "30");  // the last one counts
  EXPECT_EQ(cl.Value("size"), "10x20");
  EXPECT_FALSE(Declared().Has("headless"));
}

TEST(CommandLineTest, RefusesWhatWasNotDeclaredWithAMessageNamingIt) {
  struct Case {
    std::vector<const char*> args;
    std::string mentions;
  };
  // Undeclared arguments must be quoted in the message, while misused known options must be
  // explained. "-h" and "--" get no special treatment.
  for (const Case& c : std::vector<Case>{{{"--bogus"}, "--bogus"},
                                         {{"--frames"}, "needs a value"},
                                         {{"--headless=1"}, "takes no value"},
                                         {{"stray"}, "stray"},
                                         {{"-h"}, "-h"},
                                         {{"--"}, "--"}}) {
    CommandLine cl = Declared();
    std::string error;
    EXPECT_FALSE(Parse(cl, c.args, &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(CommandLineTest, UsageListsEveryOption) {
  std::string usage = Declared().Usage("hexaya");
  for (const char* s : {"usage: hexaya", "--headless", "--frames N", "frames to run", "--size WxH"})
    EXPECT_NE(usage.find(s), std::string::npos) << s;
}

TEST(CommandLineTest, NumbersAndSizesAreParsedWholeAndInRange) {
  int64_t n = 0;
  EXPECT_TRUE(ParseInteger("42", 1, 100, &n));
  EXPECT_EQ(n, 42);
  // With the range 1 to 100, "0" and "101" sit just outside it. "4x" and " 4" would pass a lenient
  // parser such as strtoll, which skips leading spaces and stops at the first non-digit.
  for (const char* bad : {"", "0", "101", "4x", " 4", "-5", "1e3"})
    EXPECT_FALSE(ParseInteger(bad, 1, 100, &n)) << bad;
  uint64_t u = 0;
  // The largest 64-bit value passes and one more must fail rather than wrap. "-1" is listed
  // because strtoull would turn it into UINT64_MAX.
  EXPECT_TRUE(ParseUnsigned("18446744073709551615", &u));
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_FALSE(ParseUnsigned("18446744073709551616", &u));
  EXPECT_FALSE(ParseUnsigned("-1", &u));
  int w = 0, h = 0;
  EXPECT_TRUE(ParseSize("540x960", 8192, &w, &h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // "0x10" reads as width 0 and height 10, not as a hexadecimal number, and "10x9000" exceeds the
  // limit of 8192.
  for (const char* bad : {"540", "x960", "540x", "0x10", "10x9000", "10*10", "10x10x10"})
    EXPECT_FALSE(ParseSize(bad, 8192, &w, &h)) << bad;
}

}  // namespace
