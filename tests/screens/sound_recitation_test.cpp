// Recitation: the queue, the download from the archive (a real server on 127.0.0.1), the clip
// on its player, failures that are logged while the game goes on, StopAyaSound, and answers
// that arrive after the player moved on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "build_config.h"
#include "common/assets_root.h"
#include "common/pump.h"
#include "engine/audio.h"
#include "engine/http_test_server.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/silent_ogg.h"
#include "player/data_in_game.h"
#include "screens/SoundManager.h"

using engine::SilentAudio;
using screens::SoundConfig;
using screens::SoundManager;
using testing_http::TestHttpServer;

namespace {

using test_common::AssetsRoot;

std::string OggClip() {
  std::ifstream in(AssetsRoot() / "sounds" / "hint_used.ogg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecitationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clip = OggClip();
    ASSERT_GT(clip.size(), 100u);
    server.Reply("/r/002255.ogg", 200, clip);
    server.Reply("/r/002256.ogg", 200, clip);
    server.Reply("/r/001001.ogg", 404, "not here");
    server.Reply("/r/001002.ogg", 200, "this is not a sound");
    server.Silent("/r/001003.ogg");
    server.Endless("/r/001004.ogg", false);
    Build(server.Url("/r/"), /*timeoutSeconds=*/0.3);
  }

  void Build(const std::string& base, double timeoutSeconds, size_t maxBodyBytes = 256 * 1024) {
    SoundConfig config = screens::LoadSoundConfig(engine::Resources::AtFolder(AssetsRoot()));
    config.recitation.baseAddress = base;
    config.recitation.http.totalTimeoutSeconds = timeoutSeconds;
    config.recitation.http.maxBodyBytes = maxBodyBytes;
    object = scene.CreateObject("SoundManager");
    manager = object->AddComponent<SoundManager>(audio, config);
    manager->dataInGame = &data;
    scene.Frame(kFrame);
    audio.ClearPlayed();
  }

  bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(scene, done); }
  // Waits until the client is done with `count` requests, then runs two frames: the first
  // delivers or drops every answer among them, the next resumes the routines waiting on them.
  bool Settle(size_t count) {
    bool ok = PumpUntil([&] { return manager->http()->finishedRequests() >= count; });
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    return ok;
  }
  bool Recited() const { return manager->audioSource->IsPlaying(); }
  std::vector<std::string> RecitedClips() const {
    std::vector<std::string> out;
    for (const auto& p : audio.played())
      if (p.source == "audioSource") out.push_back(p.clip);
    return out;
  }

  static constexpr float kFrame = 1.0f / 60;
  TestHttpServer server;  // first: outlives the client inside the scene
  SilentAudio audio;
  player::DataInGame data;
  engine::Scene scene;
  engine::SceneObject* object = nullptr;
  SoundManager* manager = nullptr;
  std::string clip;
};

TEST_F(RecitationTest, TheFirstQueuedAyaIsFetchedByItsIdAndPlayed) {
  EXPECT_EQ(manager->RecitationAddress("002255"), server.Url("/r/002255.ogg"));
  manager->LoadAyatSequence({"002255", "002256"});
  EXPECT_TRUE(manager->loadingSound);
  EXPECT_EQ(manager->ayatSequence, std::vector<std::string>{"002256"});
  ASSERT_TRUE(PumpUntil([&] { return Recited(); }));
  EXPECT_FALSE(manager->loadingSound);
  ASSERT_NE(manager->myClip, nullptr);
  EXPECT_EQ(manager->audioSource->clip, manager->myClip);
  EXPECT_FALSE(manager->audioSource->loop);
  EXPECT_EQ(RecitedClips(), std::vector<std::string>{"002255"});
  // The rest stays queued; nothing else was fetched.
  EXPECT_EQ(manager->ayatSequence, std::vector<std::string>{"002256"});
  EXPECT_EQ(server.Requests("/r/002255.ogg"), 1);
  EXPECT_EQ(server.TotalRequests(), 1);
  // The effect and music switches leave the recitation audible.
  data.muteSound = data.muteMusic = true;
  manager->Setup();
  EXPECT_FALSE(manager->audioSource->mute());
}

TEST_F(RecitationTest, AnEmptyQueueOrABadIdFetchesNothing) {
  engine::Log::Capture log;
  manager->LoadAyatSequence({});
  manager->LoadAyatSequence({"../../etc/passwd"});
  manager->LoadAyatSequence({"2255"});
  manager->LoadAyatSequence({"002255?x=1"});
  EXPECT_TRUE(log.Contains("not a level id"));
  // A good id afterwards is the one and only request the client ever saw.
  manager->LoadAyatSequence({"002255"});
  ASSERT_TRUE(Settle(1));
  EXPECT_EQ(manager->http()->finishedRequests(), 1u);
  EXPECT_EQ(RecitedClips(), std::vector<std::string>{"002255"});
  EXPECT_EQ(server.TotalRequests(), 1);
}

TEST_F(RecitationTest, AFailedDownloadIsLoggedAndNothingPlays) {
  struct Case {
    std::string id, logHas;
  };
  for (const Case& c : {Case{"001001", "HTTP status 404"}, Case{"001002", "not a playable"},
                        Case{"001003", "imed out"}, Case{"001004", "larger than"}}) {
    SCOPED_TRACE(c.id);
    engine::Log::Capture log;
    const std::string url = server.Url("/r/" + c.id + ".ogg");
    manager->LoadAyatSequence({c.id});
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("recitation " + url); }));
    EXPECT_TRUE(log.Contains(c.logHas));
    EXPECT_TRUE(manager->loadingSound);  // nothing played
    EXPECT_FALSE(Recited());
    EXPECT_TRUE(RecitedClips().empty());
    // The game goes on: effects still play.
    manager->SoundPlayOneShot("word_correct");
    EXPECT_FALSE(audio.played().empty());
    audio.ClearPlayed();
  }
}

TEST_F(RecitationTest, AClipOfHoursOfSilenceIsRefusedBeforeItIsDecoded) {
  // A valid file under the download cap (under a megabyte) that decodes to gigabytes.
  const std::string hours = testing_audio::SilentOggText({8000, 1, 4 * 3600.0});
  object->Destroy();
  scene.Frame(kFrame);
  Build(server.Url("/r/"), 5, screens::RecitationSettings{}.http.maxBodyBytes);
  ASSERT_LT(hours.size(), manager->recitation().http.maxBodyBytes);
  server.Reply("/r/005001.ogg", 200, hours);
  engine::Log::Capture log;
  manager->LoadAyatSequence({"005001"});
  const std::string url = server.Url("/r/005001.ogg");
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("recitation " + url); }));
  EXPECT_TRUE(log.Contains("not a playable"));
  EXPECT_TRUE(log.Contains("declares 240.0 minutes"));
  EXPECT_TRUE(RecitedClips().empty());
  EXPECT_EQ(manager->myClip, nullptr);
  // A clip of a few minutes from the same archive still plays.
  server.Reply("/r/005002.ogg", 200, testing_audio::SilentOggText({8000, 1, 180.0}));
  manager->LoadAyatSequence({"005002"});
  ASSERT_TRUE(PumpUntil([&] { return Recited(); }));
  EXPECT_EQ(RecitedClips(), std::vector<std::string>{"005002"});
}

TEST_F(RecitationTest, AnUnreachableOrRefusedArchiveIsLoggedAndNothingPlays) {
  for (const std::string& base :
       {"http://127.0.0.1:" + std::to_string(testing_http::ClosedPort()) + "/r/",
        std::string("file:///tmp/r/")}) {
    SCOPED_TRACE(base);
    object->Destroy();
    scene.Frame(kFrame);
    Build(base, 5);
    engine::Log::Capture log;
    manager->LoadAyatSequence({"002255"});
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("recitation " + base + "002255.ogg"); }));
    EXPECT_TRUE(RecitedClips().empty());
    EXPECT_TRUE(manager->loadingSound);
  }
  EXPECT_EQ(server.TotalRequests(), 0);
}

TEST_F(RecitationTest, StopAyaSoundEndsADownloadOrAPlayingRecitation) {
  // While downloading: the transfer is dropped and its answer never plays.
  server.HeldReply("/r/003001.ogg", 200, clip);
  manager->LoadAyatSequence({"003001", "003002"});
  ASSERT_TRUE(server.WaitRequests("/r/003001.ogg", 1));
  manager->StopAyaSound();
  EXPECT_TRUE(manager->ayatSequence.empty());
  EXPECT_FALSE(manager->loadingSound);
  server.Release("/r/003001.ogg");
  ASSERT_TRUE(server.WaitAnswered("/r/003001.ogg"));
  ASSERT_TRUE(Settle(1));
  EXPECT_TRUE(RecitedClips().empty());
  EXPECT_FALSE(manager->loadingSound);

  // While playing: the player stops.
  manager->LoadAyatSequence({"002255", "002256"});
  ASSERT_TRUE(PumpUntil([&] { return Recited(); }));
  manager->StopAyaSound();
  EXPECT_FALSE(Recited());
  EXPECT_TRUE(manager->ayatSequence.empty());
}

TEST_F(RecitationTest, AnAnswerForAnEarlierRequestIsDropped) {
  server.HeldReply("/r/004001.ogg", 200, clip);
  manager->LoadAyatSequence({"004001"});
  ASSERT_TRUE(server.WaitRequests("/r/004001.ogg", 1));
  manager->LoadAyatSequence({"002256"});  // the player moved on
  ASSERT_TRUE(PumpUntil([&] { return Recited(); }));
  server.Release("/r/004001.ogg");
  ASSERT_TRUE(server.WaitAnswered("/r/004001.ogg"));
  ASSERT_TRUE(Settle(2));
  EXPECT_EQ(RecitedClips(), std::vector<std::string>{"002256"});
  EXPECT_EQ(manager->audioSource->clip->name(), "002256");
}

TEST_F(RecitationTest, TheManagerMayGoAwayWhileADownloadRuns) {
  manager->LoadAyatSequence({"001003"});  // the server never answers
  ASSERT_TRUE(server.WaitRequests("/r/001003.ogg", 1));
  object->Destroy();
  scene.Frame(kFrame);
  EXPECT_TRUE(server.WaitHangUp("/r/001003.ogg"));
  for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
  EXPECT_TRUE(RecitedClips().empty());
}

}  // namespace
