// What a program started by the link opener gets from the game: no open file or socket of the
// game (the log, the HTTP client's sockets), since every one is opened close-on-exec; and that
// it is reaped the moment it ends rather than left defunct until the next link is opened.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine/http.h"
#include "engine/http_test_server.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/scene.h"
#include "engine/share.h"

namespace fs = std::filesystem;

namespace {

// Waits for done() with a limit that only guards against hanging: an outside process runs on
// its own clock, there are no frames to drive.
bool WaitFor(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

struct Child {
  pid_t pid = 0;
  char state = '?';
  std::string comm;
};

// Our child processes running `comm` (zombies included), from /proc.
std::vector<Child> ChildrenNamed(const std::string& comm) {
  std::vector<Child> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
      continue;
    Child c;
    c.pid = std::stoi(name);
    c.comm = stat.substr(open + 1, close - open - 1);
    c.state = stat[close + 2];
    const pid_t parent = std::atoi(stat.c_str() + close + 4);
    if (parent == getpid() && c.comm == comm) out.push_back(c);
  }
  return out;
}

// The descriptors open in this process, leaving out the one the listing itself uses.
std::set<int> OpenDescriptors() {
  std::set<int> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(dir))
        fds.insert(std::atoi(e->d_name));
    closedir(dir);
  }
  return fds;
}

// The log file, and an HTTP client with a request on the wire to a server that never answers.
class GameDescriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    before = OpenDescriptors();
    logFile = fs::temp_directory_path() / ("hexaya-fd-test-" + std::to_string(getpid()) + ".log");
    ASSERT_TRUE(engine::Log::OpenFile(logFile.string()));
    engine::Log::Info("a line, so the file is there");
    server.Silent("/wait");
    http = std::make_unique<engine::HttpClient>(scene, engine::HttpOptions{});
    request = http->Get(server.Url("/wait"), [](engine::HttpResponse) {});
    ASSERT_TRUE(server.WaitRequests("/wait", 1));
  }
  void TearDown() override {
    request = {};
    http.reset();
    engine::Log::CloseFile();
    fs::remove(logFile);
  }

  std::set<int> before;
  fs::path logFile;
  testing_http::TestHttpServer server;
  engine::Scene scene;
  std::unique_ptr<engine::HttpClient> http;
  engine::HttpRequest request;
};

TEST_F(GameDescriptors, EveryFileAndSocketOfTheGameIsCloseOnExec) {
  // A resource read on the way: opened and closed again.
  std::string reason;
  EXPECT_TRUE(engine::ReadWholeFile(logFile, 1 << 20, &reason)) << reason;
  int checked = 0;
  for (int fd : OpenDescriptors()) {
    if (before.contains(fd)) continue;
    const int flags = fcntl(fd, F_GETFD);
    char target[256] = {};
    (void)!readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    EXPECT_TRUE(flags & FD_CLOEXEC) << "descriptor " << fd << " (" << target << ")";
    ++checked;
  }
  // The log, the client's wake-up pair and its connection at least.
  EXPECT_GE(checked, 4);
}

TEST_F(GameDescriptors, AStartedProgramHoldsOnlyTheStandardDescriptors) {
  std::string error;
  ASSERT_TRUE(engine::SpawnLauncher()({"sleep", "30"}, &error)) << error;
  std::optional<Child> child;
  ASSERT_TRUE(WaitFor([&] {
    auto found = ChildrenNamed("sleep");
    if (!found.empty()) child = found.front();
    return child.has_value();
  }));
  std::set<int> inherited;
  std::string names;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(child->pid) + "/fd")) {
    inherited.insert(std::stoi(e.path().filename().string()));
    std::error_code ec;
    names += " " + e.path().filename().string() + "->" + fs::read_symlink(e.path(), ec).string();
  }
  EXPECT_EQ(inherited, (std::set<int>{0, 1, 2})) << names;
  kill(child->pid, SIGKILL);  // the child this test started
  EXPECT_TRUE(WaitFor([] { return ChildrenNamed("sleep").empty(); }));
}

TEST(SpawnLauncherReaping, AProgramThatEndsIsReapedAtOnce) {
  std::string error;
  ASSERT_TRUE(engine::SpawnLauncher()({"true"}, &error)) << error;
  // Not left defunct until the next program is started.
  EXPECT_TRUE(WaitFor([] { return ChildrenNamed("true").empty(); }))
      << "still there, in state " << ChildrenNamed("true").front().state;
}

}  // namespace
