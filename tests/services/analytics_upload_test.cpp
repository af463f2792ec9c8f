// The upload of usage statistics against a server on 127.0.0.1: nothing is kept or sent until
// the player allows it; then batches carry the install identifier and the lines only, go when
// full or old enough, wait through a failure, and are dropped when the player says no again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/pump.h"
#include "engine/http_test_server.h"
#include "engine/scene.h"
#include "services/AnalyticsUpload.h"

using services::AnalyticsUploader;
using testing_http::TestHttpServer;

namespace {

// The uploader lives in a scene as a component and is registered as a sink of the helper, so
// whatever the helper reports reaches it as lines. The scene's frames drive its waiting time, and
// the fixture sets small limits of three lines or five seconds. Replies come over a real
// connection, so tests that expect an upload pump frames until it is done, while tests that expect
// silence play a fixed stretch of game time and then read the server's counter.
const auto kMorning = std::chrono::system_clock::time_point(std::chrono::seconds(1798106400));

class AnalyticsUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Reply("/in", 200, "ok");
    uploader = scene.CreateObject("upload")->AddComponent<AnalyticsUploader>();
    uploader->options.url = server.Url("/in");
    uploader->options.installId = "0123456789abcdef0123456789abcdef";
    uploader->options.batchLines = 3;
    uploader->options.everySeconds = 5;
    // This clock only stamps the lines. It stands still while batches still fall due, so the
    // waiting is counted in scene time.
    uploader->options.now = [] { return kMorning; };
    // Asks the fixture's flag, which starts false: a test that wants uploads must set allowed
    // first.
    uploader->enabled = [this] { return allowed; };
    helper.AddSink(uploader);
    // AddSink tells the helper about the uploader; this is the way back, needed for the uploader
    // to take itself off the helper when destroyed.
    uploader->helper = &helper;
  }

  // The leading :: reaches the shared function; without it the name would find this member.
  bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(scene, done); }
  // Game time passes, frame by frame.
  void Play(float seconds) {
    // Rounding in the float sum can add a frame of 0.1 s, so the tests keep their waits clear of
    // the exact 5 second limit.
    for (float t = 0; t < seconds; t += 0.1f) scene.Frame(0.1f);
  }
  // With exceptions off, a body that is not JSON gives a discarded value, so the test fails on a
  // check instead of a throw.
  nlohmann::json LastBody() {
    return nlohmann::json::parse(server.LastRequest("/in").body, nullptr, false);
  }

  TestHttpServer server;             // first: outlives the uploader's client
  services::AnalyticsHelper helper;  // outlives the uploader, which leaves it when it goes
  engine::Scene scene;
  // Owned by the scene, so the pointer dangles once its object is destroyed.
  AnalyticsUploader* uploader = nullptr;
  bool allowed = false;
};

}  // namespace

TEST_F(AnalyticsUploadTest, NothingIsKeptOrSentUnlessThePlayerAllowsIt) {
  // Ten lines would fill three batches and 20 seconds is four times the wait, so either trigger
  // would show if lines were kept.
  for (int i = 0; i < 10; ++i) helper.EventEnterPage("menu");
  helper.setUserProperty(services::UserProperty::hilals, 5);
  Play(20);
  EXPECT_EQ(uploader->pendingLines(), 0u);
  EXPECT_EQ(server.TotalRequests(), 0);
  uploader->enabled = nullptr;
  helper.EventEnterPage("menu");
  EXPECT_EQ(uploader->pendingLines(), 0u) << "no answer is no";
}

TEST_F(AnalyticsUploadTest, AFullBatchIsPostedWithTheInstallIdAndTheLinesOnly) {
  allowed = true;
  helper.EventLevelStart("الفاتحة - 1", 1, 1);
  helper.setUserProperty(services::UserProperty::hilals, 19);
  // Two lines are below the batch size of 3; the next event fills it.
  EXPECT_EQ(server.TotalRequests(), 0);
  helper.EventEnterPage("game");
  ASSERT_TRUE(PumpUntil([&] { return uploader->batchesSent() == 1; }));
  EXPECT_EQ(uploader->pendingLines(), 0u);

  const auto seen = server.LastRequest("/in");
  EXPECT_EQ(seen.head.substr(0, 9), "POST /in ");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  nlohmann::json body = LastBody();
  ASSERT_TRUE(body.is_object());
  // Exactly two members, so any further field added to the body fails here.
  EXPECT_EQ(body.size(), 2u) << body.dump();
  EXPECT_EQ(body["install"], "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(body["lines"].size(), 3u);
  EXPECT_EQ(body["lines"][0]["event"], "LevelStart");
  EXPECT_EQ(body["lines"][0]["params"][0][1], "الفاتحة - 1");
  EXPECT_EQ(
      body["lines"][1],
      nlohmann::json::parse(R"({"time":"2026-12-24T10:00:00Z","property":"hilals","value":"19"})"));
  EXPECT_EQ(body["lines"][2]["params"][0][1], "Game");
}

TEST_F(AnalyticsUploadTest, ASmallBatchGoesOnceItsOldestLineHasWaited) {
  allowed = true;
  helper.EventEnterPage("menu");
  // 4.5 s is short of the 5 s limit; the further second makes 5.5 and passes it.
  Play(4.5f);
  EXPECT_EQ(server.TotalRequests(), 0);
  Play(1);
  ASSERT_TRUE(PumpUntil([&] { return uploader->batchesSent() == 1; }));
  EXPECT_EQ(LastBody()["lines"].size(), 1u);
}

TEST_F(AnalyticsUploadTest, AWaitingBatchLetsTheGameIdleAndIdleTimeCounts) {
  allowed = true;
  helper.EventEnterPage("menu");
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  // Two frames of 0.1 s have used about 0.2 of the 5 seconds, so some 4.8 remain.
  EXPECT_GT(scene.IdleSeconds(), 4.0) << "no frame is needed until the batch is due";
  EXPECT_LE(scene.IdleSeconds(), 5.0);
  scene.SkipIdleTime(scene.IdleSeconds());  // the window loop slept that long
  ASSERT_TRUE(PumpUntil([&] { return uploader->batchesSent() == 1; }));
}

TEST_F(AnalyticsUploadTest, AFailedUploadKeepsItsLinesForTheNextTry) {
  allowed = true;
  server.Reply("/in", 500, "busy");
  for (int i = 0; i < 3; ++i) helper.EventEnterPage("menu");
  // The server can count the request before the uploader has handled the reply, so waiting for the
  // count alone would race with the checks below.
  ASSERT_TRUE(PumpUntil([&] { return server.Requests("/in") == 1 && !uploader->sending(); }));
  EXPECT_EQ(uploader->pendingLines(), 3u);
  EXPECT_EQ(uploader->batchesSent(), 0);
  helper.EventEnterPage("menu");  // a full batch waits too: no retry at once
  Play(2);
  EXPECT_EQ(server.Requests("/in"), 1);
  server.Reply("/in", 200, "ok");
  Play(5.1f);
  ASSERT_TRUE(PumpUntil([&] { return uploader->batchesSent() == 1; }));
  // Four lines wait, but a request takes at most batchLines of them, so they go as 3 and then 1.
  EXPECT_EQ(LastBody()["lines"].size(), 3u);
  ASSERT_TRUE(PumpUntil([&] { return uploader->pendingLines() == 0u; }))
      << "the fourth line follows once the batch went";
}

TEST_F(AnalyticsUploadTest, SayingNoAgainDropsWhatWaits) {
  allowed = true;
  helper.EventEnterPage("menu");
  EXPECT_EQ(uploader->pendingLines(), 1u);
  allowed = false;
  // No event follows the change of mind: the frames alone must notice it and empty the queue,
  // before the wait of 5 s could send it.
  Play(10);
  EXPECT_EQ(uploader->pendingLines(), 0u);
  EXPECT_EQ(server.TotalRequests(), 0);
}

TEST_F(AnalyticsUploadTest, AnAddressOutsideTheAllowedOnesNeverGetsAnything) {
  allowed = true;
  uploader->options.url = "http://localhost:" + std::to_string(server.port()) + "/in";
  for (int i = 0; i < 6; ++i) helper.EventEnterPage("menu");
  Play(10);
  EXPECT_EQ(server.TotalRequests(), 0);
  // The lines are not stored either, although the player allowed it and six would make two
  // batches.
  EXPECT_EQ(uploader->pendingLines(), 0u);
}

TEST_F(AnalyticsUploadTest, TheSinkLeavesTheHelperWhenItGoes) {
  allowed = true;
  uploader->gameObject().Destroy();
  // A frame runs first so that the destruction has been carried out before the next event.
  scene.Frame(0.1f);
  helper.EventEnterPage("menu");  // would touch a destroyed sink
  SUCCEED();
}

TEST(AnalyticsInstallId, IsRandomHexOfThirtyTwoDigits) {
  const std::string a = AnalyticsUploader::NewInstallId(), b = AnalyticsUploader::NewInstallId();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  // 32 hex digits hold 128 bits, so two random ids being equal by chance is no practical concern.
  EXPECT_NE(a, b);
}
