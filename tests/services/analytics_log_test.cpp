// The analytics log file: the exact form of its lines, the rotation at 1 MiB with three files
// kept, and a writer that never holds the caller up, even when the file cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/AnalyticsLog.h"

using services::JsonlAnalyticsSink;

namespace {

// 2026-12-24T10:00:00Z
const auto kChristmasMorning =
    std::chrono::system_clock::time_point(std::chrono::seconds(1798106400));

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AnalyticsLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("hexaya-analytics-" + std::to_string(rd()));
    file = dir / "state" / JsonlAnalyticsSink::kFileName;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  JsonlAnalyticsSink::Options Fixed() {
    JsonlAnalyticsSink::Options o;
    o.now = [] { return kChristmasMorning; };
    return o;
  }

  std::filesystem::path dir, file;
};

}  // namespace

TEST_F(AnalyticsLogTest, EventsAndPropertiesAreOneJsonLineEach) {
  {
    JsonlAnalyticsSink sink(file, Fixed());
    sink.LogEvent("LevelStart", {{"path", "الفاتحة - 1"},
                                 {"sections", "1"},
                                 {"ayat", "1"},
                                 {"range", "FQ"},
                                 {"difficulty", "1"}});
    sink.SetUserProperty("hilals", "19");
    sink.LogEvent("EnterPage", {{"pageName", "Main"}});
    sink.Flush();
    EXPECT_EQ(Lines(file).size(), 3u) << "written before the sink goes";
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(
      lines[0],
      R"({"time":"2026-12-24T10:00:00Z","event":"LevelStart","params":[["path","الفاتحة - 1"],)"
      R"(["sections","1"],["ayat","1"],["range","FQ"],["difficulty","1"]]})");
  EXPECT_EQ(lines[1], R"({"time":"2026-12-24T10:00:00Z","property":"hilals","value":"19"})");
  EXPECT_EQ(
      lines[2],
      R"({"time":"2026-12-24T10:00:00Z","event":"EnterPage","params":[["pageName","Main"]]})");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log is the player's own";
}

TEST_F(AnalyticsLogTest, ALaterRunAppendsAndBrokenTextIsReplacedNotRefused) {
  { JsonlAnalyticsSink(file, Fixed()).SetUserProperty("range", "FQ"); }
  {
    JsonlAnalyticsSink sink(file, Fixed());
    sink.LogEvent("HelpUse", {{"kind", std::string("\xff\xfe", 2)}, {"path", "x"}});
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(nlohmann::json::parse(lines[1], nullptr, false).is_discarded());
}

TEST_F(AnalyticsLogTest, TheFileIsRotatedAtOneMebibyteAndThreeFilesAreKept) {
  const std::string pad(200, 'a');
  int written = 0;
  {
    JsonlAnalyticsSink sink(file, Fixed());
    // About 3.6 MiB of lines: enough for the oldest to have been dropped.
    for (; written < 16000; ++written)
      sink.LogEvent("EnterPage", {{"pageName", pad}, {"n", std::to_string(written)}});
  }
  std::vector<std::string> kept;
  for (int i = 2; i >= 0; --i) {
    std::filesystem::path f =
        i ? std::filesystem::path(file.string() + "." + std::to_string(i)) : file;
    ASSERT_TRUE(std::filesystem::exists(f)) << f;
    EXPECT_LE(std::filesystem::file_size(f), 1u << 20) << f;
    if (i) {
      EXPECT_GT(std::filesystem::file_size(f), (1u << 20) - 400) << "full before rotating";
    }
    for (auto& l : Lines(f)) kept.push_back(l);
  }
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".3"));
  // The newest lines are kept, whole and in order, up to the very last.
  ASSERT_FALSE(kept.empty());
  int expect = written - int(kept.size());
  EXPECT_GT(expect, 0) << "the oldest lines were dropped";
  for (const std::string& l : kept) {
    auto j = nlohmann::json::parse(l, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << l;
    EXPECT_EQ(j["params"][1][1], std::to_string(expect++));
  }
}

TEST_F(AnalyticsLogTest, AStuckFileNeverHoldsTheCallerAndExcessLinesAreDropped) {
  std::filesystem::create_directories(file.parent_path());
  // A FIFO nobody reads: the writer's open blocks as a dead disk would.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  JsonlAnalyticsSink::Options o = Fixed();
  o.maxQueuedLines = 100;
  auto sink = std::make_unique<JsonlAnalyticsSink>(file, o);
  for (int i = 0; i < 5000; ++i) sink->LogEvent("EnterPage", {{"pageName", "Main"}});
  // Every call returned although nothing could be written; the queue stayed bounded.
  EXPECT_GE(sink->droppedLines(), 4700u);
  // Unblock the writer so it can finish: read the FIFO until the sink closes it.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  });
  const size_t dropped = sink->droppedLines();
  sink.reset();
  reader.join();
  ::close(fd);
  const size_t lines = size_t(std::count(got.begin(), got.end(), '\n'));
  // The queue's 100 and whatever the writer had taken before it stuck.
  EXPECT_GE(lines, 100u);
  EXPECT_EQ(lines + dropped, 5000u);
}

TEST_F(AnalyticsLogTest, AFolderThatCannotBeMadeLosesTheLinesQuietly) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "state") << "a file where the folder should be";
  JsonlAnalyticsSink sink(file, Fixed());
  sink.LogEvent("EnterPage", {{"pageName", "Main"}});
  sink.Flush();
  EXPECT_FALSE(std::filesystem::exists(file));
}
