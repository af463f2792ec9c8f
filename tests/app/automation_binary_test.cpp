// The game's executable with --automation and --dump-scene: the socket it serves while it runs
// (and after a kill, on the next start), the file it leaves at exit, and the errors it gives.
// The game runs in its own process here, so the test waits for it on the wall clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/socket_client.h"
#include "common/spawn.h"

namespace app_test {
namespace {

using Json = nlohmann::ordered_json;

class GameBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() /
          ("hexaya-binary-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    for (pid_t pid : running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Starts the game headless on the test's data folder; its output goes nowhere.
  pid_t Spawn(std::vector<std::string> args) {
    args.insert(args.begin(), {HEXAYA_BINARY, "--headless", "--data-dir", (dir / "data").string()});
    if (const char* assets = std::getenv("HEXAYA_ASSETS")) {
      args.push_back("--assets");
      args.push_back(assets);
    }
    const std::string program = args[0];
    const pid_t pid = test_spawn::Start(std::move(args), "/dev/null", "/dev/null");
    EXPECT_GE(pid, 0) << "cannot start " << program;
    if (pid >= 0) running.push_back(pid);
    return pid;
  }
  // The exit status of a game that ends by itself.
  int Wait(pid_t pid) {
    std::erase(running, pid);
    return test_spawn::Wait(pid);
  }
  static bool IsSocket(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  static bool WaitForSocket(const std::string& path) {
    for (int i = 0; i < 3000 && !IsSocket(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return IsSocket(path);
  }
  static Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
  }

  std::filesystem::path dir;
  std::vector<pid_t> running;
};

TEST_F(GameBinaryTest, ServesTheSocketWhileItRunsAndAfterAKillOnTheNextStart) {
  const std::string socketPath = (dir / "game.sock").string();
  const pid_t game = Spawn({"--frames", "100000000", "--automation", socketPath});
  ASSERT_TRUE(WaitForSocket(socketPath));
  struct stat st {};
  ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  {
    test_common::SocketClient client(socketPath);
    ASSERT_TRUE(client.connected);
    client.Send("{\"cmd\":\"idle\"}\n{\"cmd\":\"state\"}\nnot json\n{\"cmd\":\"tree\"}\n" +
                std::string(100 * 1024, 'x') + "\n{\"cmd\":\"idle\"}\n");
    ASSERT_TRUE(client.WaitLines(6, 60000)) << client.Lines().size() << " answers";
    const auto& lines = client.Lines();
    EXPECT_EQ(Json::parse(lines[0]), Json({{"idle", true}}));
    const Json state = Json::parse(lines[1]);
    EXPECT_EQ(state["screen"], "onboarding");  // a first start
    EXPECT_TRUE(state["saved"].is_object());
    EXPECT_TRUE(Json::parse(lines[2]).contains("error"));
    const Json tree = Json::parse(lines[3]);
    EXPECT_EQ(tree["window"], Json({540, 960}));
    EXPECT_FALSE(tree["objects"].empty());
    EXPECT_TRUE(Json::parse(lines[4]).contains("error"));  // over 64 KiB
    EXPECT_EQ(Json::parse(lines[5]), Json({{"idle", true}}));
  }

  // Killed, the game leaves its socket behind; the next start takes the path over and removes
  // the socket when it ends.
  kill(game, SIGKILL);
  EXPECT_EQ(Wait(game), 128 + SIGKILL);
  EXPECT_TRUE(IsSocket(socketPath));
  const std::filesystem::path dump = dir / "scene.json";
  const pid_t next =
      Spawn({"--frames", "300", "--automation", socketPath, "--dump-scene", dump.string()});
  EXPECT_EQ(Wait(next), 0);
  EXPECT_FALSE(std::filesystem::exists(socketPath));
  EXPECT_TRUE(ReadJson(dump).is_object());
}

TEST_F(GameBinaryTest, DumpSceneWritesTheTreeAtExit) {
  const std::filesystem::path dump = dir / "scene.json";
  EXPECT_EQ(Wait(Spawn({"--frames", "600", "--dump-scene", dump.string()})), 0);
  const Json tree = ReadJson(dump);
  ASSERT_TRUE(tree.is_object());
  EXPECT_EQ(tree["screen"], "onboarding");
  EXPECT_EQ(tree["popups"], Json::array());
  EXPECT_EQ(tree["window"], Json({540, 960}));
  bool next = false, label = false;
  for (const Json& o : tree["objects"]) {
    const Json& r = o["rect"];
    // Everything of the onboarding lies inside the window.
    EXPECT_GE(r[0].get<double>(), 0) << o.dump();
    EXPECT_LE(r[0].get<double>() + r[2].get<double>(), 540.0) << o.dump();
    if (o["path"] == "Canvas/onboarding/nextBt") next = o["interactable"].get<bool>();
    if (o["path"] == "Canvas/onboarding/nextBt/label") label = o["text"] == "التالي";
  }
  EXPECT_TRUE(next);
  EXPECT_TRUE(label);
}

TEST_F(GameBinaryTest, BadPathsAreClearErrors) {
  // The socket path is a file of the player's: refused and kept.
  const std::filesystem::path notes = dir / "notes.txt";
  std::ofstream(notes) << "mine";
  EXPECT_EQ(Wait(Spawn({"--frames", "10", "--automation", notes.string()})), 2);
  EXPECT_EQ(std::filesystem::file_size(notes), 4u);
  EXPECT_EQ(Wait(Spawn({"--frames", "10", "--automation", ""})), 2);
  // A tree that cannot be written fails the run.
  EXPECT_EQ(Wait(Spawn({"--frames", "10", "--dump-scene", (dir / "no/such/dir/x").string()})), 1);
}

}  // namespace
}  // namespace app_test
