// Opening web addresses: which addresses pass, what the launcher is given, and that a real
// launch runs the program itself with the address as one argument, never through a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/share.h"

namespace fs = std::filesystem;

namespace {

// One address and whether it may be opened. The table covers both answers, so a rule made too
// strict is noticed as well as one made too loose.
struct UrlCase {
  const char* url;
  bool allowed;
};

class AllowedUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AllowedUrlTest, OnlyPlainHttpAndHttpsAddressesPass) {
  std::string reason;
  const UrlCase& c = GetParam();
  EXPECT_EQ(engine::IsAllowedUrl(c.url, &reason), c.allowed) << c.url << " / " << reason;
  EXPECT_EQ(reason.empty(), c.allowed) << "a refusal names its reason";
}

// Some rows differ in a single detail. A scheme in capitals passes, but a colon after a slash, as
// in "store/a:b", makes no scheme. Port 8443 passes while 0 and 99999 are out of range. An escaped
// byte such as %2F is accepted, whereas the raw bytes of a letter outside ASCII are not. A name
// before an @ is refused because the real host comes after it.
INSTANTIATE_TEST_SUITE_P(
    Table, AllowedUrlTest,
    ::testing::Values(
        // Accepted.
        UrlCase{"https://hexaya.example/store", true}, UrlCase{"http://hexaya.example", true},
        UrlCase{"HTTPS://Hexaya.Example/A?b=c&d=%2F#top", true},
        UrlCase{"https://hexaya.example:8443/path/", true}, UrlCase{"https://192.168.0.1/x", true},
        UrlCase{"http://[::1]:8080/", true},
        UrlCase{"https://hexaya.example/a(b)_c~d,e;f=g+h!$*'@:", true},
        // Other schemes.
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"ftp://hexaya.example/file", false}, UrlCase{"mailto:a@hexaya.example", false},
        UrlCase{"data:text/html,<b>x</b>", false}, UrlCase{"httpx://hexaya.example", false},
        UrlCase{"market://details?id=hexaya", false},
        // Relative or without a host.
        UrlCase{"", false}, UrlCase{"hexaya.example/store", false}, UrlCase{"/store", false},
        UrlCase{"store/a:b", false}, UrlCase{"https://", false}, UrlCase{"https:", false},
        UrlCase{"https:hexaya.example", false}, UrlCase{"https:///path", false},
        UrlCase{"https://?q=1", false}, UrlCase{"https://:443/", false},
        // Bad hosts and ports, user names.
        UrlCase{"https://hexaya..example", false}, UrlCase{"https://-hexaya.example", false},
        UrlCase{"https://hexaya.example:0/", false}, UrlCase{"https://hexaya.example:99999", false},
        UrlCase{"https://hexaya.example:/", false}, UrlCase{"https://hexaya.example:8a/", false},
        UrlCase{"https://user@hexaya.example", false},
        UrlCase{"https://hexaya.example@evil.example", false}, UrlCase{"https://[::1/", false},
        UrlCase{"https://hex_aya.example", false},
        // Spaces, control characters, characters a URL never has, broken escapes.
        UrlCase{"https://hexaya.example/a b", false}, UrlCase{" https://hexaya.example", false},
        UrlCase{"https://hexaya.example/\n", false}, UrlCase{"https://hexaya.example/\t", false},
        UrlCase{"https://hexaya.example/\x7f", false},
        UrlCase{"https://hexaya.example/\xd8\xa7", false},
        UrlCase{"https://hexaya.example/`id`", false},
        UrlCase{"https://hexaya.example/\"x\"", false},
        UrlCase{"https://hexaya.example/a|b", false}, UrlCase{"https://hexaya.example/<x>", false},
        UrlCase{"https://hexaya.example/%", false}, UrlCase{"https://hexaya.example/%2", false},
        UrlCase{"https://hexaya.example/%zz", false}));

TEST(AllowedUrl, ANulByteInsideTheAddressIsRefused) {
  const std::string withNul("https://hexaya.example/a\0b", 26);
  EXPECT_FALSE(engine::IsAllowedUrl(withNul));
}

TEST(AllowedUrl, OverlongAddressesAreRefused) {
  // The part before the filler is 23 characters long, so 2023 pass and 2123 do not; the limit lies
  // somewhere between.
  EXPECT_TRUE(engine::IsAllowedUrl("https://hexaya.example/" + std::string(2000, 'a')));
  EXPECT_FALSE(engine::IsAllowedUrl("https://hexaya.example/" + std::string(2100, 'a')));
}

// Replaces the launcher for one test and puts the previous one back.
class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting a launcher hands back the one it replaces, which is kept for TearDown. The lambda
    // captures the fixture, so it must not stay installed after the test.
    previous_ =
        engine::SetUrlLauncher([this](const std::vector<std::string>& argv, std::string* error) {
          // Recorded before the failure is decided, so launches counts attempts and not just
          // successes.
          launches.push_back(argv);
          if (!failWith.empty()) {
            *error = failWith;
            return false;
          }
          return true;
        });
  }
  void TearDown() override { engine::SetUrlLauncher(previous_); }

  std::vector<std::vector<std::string>> launches;
  // When a test sets this, the launcher fails with it as the reason.
  std::string failWith;

 private:
  engine::UrlLauncher previous_;
};

TEST_F(OpenUrlTest, AnAllowedAddressGoesToXdgOpenAsOneArgument) {
  // The characters &, $, ( and ; are allowed in an address but mean something to a shell. The list
  // below must hold them unchanged in a single argument.
  const std::string url = "https://hexaya.example/store?x=1&y=$(id);z";
  EXPECT_TRUE(engine::OpenUrl(url));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(OpenUrlTest, ARefusedAddressNeverReachesTheLauncher) {
  engine::Log::Capture log;
  // One address for each kind of refusal: a local file, a script, a missing host and plain text.
  // The launcher's list must stay empty after all of them.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "x y"})
    EXPECT_FALSE(engine::OpenUrl(url)) << url;
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(log.Contains("[OpenUrl] not opened"));
}

TEST_F(OpenUrlTest, ALaunchThatFailsIsLoggedAndReported) {
  failWith = "no browser";
  engine::Log::Capture log;
  EXPECT_FALSE(engine::OpenUrl("https://hexaya.example"));
  // The launcher's own reason has to reach the log, since OpenUrl itself returns only true or
  // false.
  EXPECT_TRUE(log.Contains("no browser"));
}

// The real launcher: a program started with an argument full of shell syntax gets it verbatim.
TEST(SpawnLauncher, StartsTheProgramWithoutAShell) {
  // The process id in the name keeps test runs at the same time apart, and a leftover directory
  // with the same name is cleared first, because the entries are counted at the end.
  const fs::path dir = fs::temp_directory_path() / ("hexaya_spawn_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A shell would split this at the semicolon and the bar and run "touch pwned". Passed as one
  // argument, it is simply the name of a single file.
  const fs::path odd = dir / "a;b $(touch pwned) `x` | c";

  std::string error;
  // Success means that the program was started, not that it has finished, so the file may not
  // exist yet and is waited for below.
  ASSERT_TRUE(engine::SpawnLauncher()({"touch", odd.string()}, &error)) << error;
  // The launcher reaps the child itself; the file it made says it ran (the limit only guards
  // against hanging).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(odd) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  EXPECT_TRUE(fs::exists(odd));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  // A command run by a shell would leave its file in the current directory, so looking only in the
  // test's own directory would miss it.
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
  // Exactly one entry also rules out pieces of a split name, such as a file called "a".
  EXPECT_EQ(entries, 1u);
  fs::remove_all(dir);
}

// A program that cannot be found has to be reported by the launcher call itself, with its name in
// the error. An empty argument list has no program to start and fails too.
TEST(SpawnLauncher, AMissingProgramIsAnErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(engine::SpawnLauncher()({"hexaya-no-such-program"}, &error));
  EXPECT_NE(error.find("hexaya-no-such-program"), std::string::npos) << error;
  EXPECT_FALSE(engine::SpawnLauncher()({}, &error));
}

}  // namespace
