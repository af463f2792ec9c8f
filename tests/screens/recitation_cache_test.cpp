// Recitations kept for offline listening, against a server on 127.0.0.1: a clip downloaded once
// plays again from the cache with the server gone, only playable clips are kept, the cache
// stays under its cap with the least recently heard clips removed, and a broken kept clip is
// fetched again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "build_config.h"
#include "common/pump.h"
#include "engine/audio.h"
#include "engine/http_test_server.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "player/data_in_game.h"
#include "screens/SoundManager.h"

using screens::SoundManager;
using testing_http::TestHttpServer;
namespace fs = std::filesystem;

namespace {

fs::path AssetsRoot() {
  const char* env = std::getenv("HEXAYA_ASSETS");
  return env ? env : HEXAYA_SOURCE_ASSETS;
}

std::string ReadAsset(const std::string& rel) {
  std::ifstream in(AssetsRoot() / rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecitationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    cacheDir = fs::temp_directory_path() / ("hexaya-recitation-" + std::to_string(rd()));
    clip = ReadAsset("sounds/hint_used.ogg");
    ASSERT_GT(clip.size(), 100u);
    server = std::make_unique<TestHttpServer>();
    for (const char* id : {"002255", "002256", "002257"})
      server->Reply(std::string("/r/") + id + ".ogg", 200, clip);
    server->Reply("/r/001002.ogg", 200, "this is not a sound");
    base = server->Url("/r/");
    Build(1 << 20);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(cacheDir, ec);
  }

  void Build(size_t cacheBytes) {
    if (object) {
      object->Destroy();
      scene.Frame(kFrame);
    }
    screens::SoundConfig config =
        screens::LoadSoundConfig(engine::Resources::AtFolder(AssetsRoot()));
    config.recitation.baseAddress = base;  // kept after the server is gone
    config.recitation.http.totalTimeoutSeconds = 5;
    config.recitation.cacheDir = cacheDir;
    config.recitation.cacheMaxBytes = cacheBytes;
    object = scene.CreateObject("SoundManager");
    manager = object->AddComponent<SoundManager>(audio, config);
    manager->dataInGame = &data;
    manager->onNetworkFailure = [this] { ++networkFailures; };
    scene.Frame(kFrame);
    audio.ClearPlayed();
  }

  bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(scene, done); }
  // Listens to one aya to its start; false when it did not play.
  bool Listen(const std::string& id) {
    manager->StopAyaSound();
    audio.ClearPlayed();
    manager->LoadAyatSequence({id});
    return PumpUntil([&] { return manager->audioSource->IsPlaying(); });
  }
  std::vector<std::string> Kept() const {
    std::vector<std::string> out;
    for (const char* id : {"002255", "002256", "002257"})
      if (manager->IsRecitationCached(id)) out.push_back(id);
    return out;
  }
  fs::path EntryOf(const std::string& id) const {
    return cacheDir / SoundManager::CacheName(manager->RecitationAddress(id));
  }

  static constexpr float kFrame = 1.0f / 60;
  std::unique_ptr<TestHttpServer> server;  // before the scene: outlives the client in it
  engine::SilentAudio audio;
  player::DataInGame data;
  engine::Scene scene;
  engine::SceneObject* object = nullptr;
  SoundManager* manager = nullptr;
  fs::path cacheDir;
  std::string base;
  std::string clip;
  int networkFailures = 0;
};

}  // namespace

TEST_F(RecitationCacheTest, AClipDownloadedOncePlaysAgainWithTheServerGone) {
  EXPECT_FALSE(manager->IsRecitationCached("002255"));
  ASSERT_TRUE(Listen("002255"));
  ASSERT_TRUE(PumpUntil([&] { return manager->IsRecitationCached("002255"); }));
  std::ifstream in(EntryOf("002255"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), clip) << "kept whole";
  for (auto& e : fs::directory_iterator(cacheDir))
    EXPECT_EQ(e.path(), EntryOf("002255")) << "no temporary file left";

  server.reset();  // no network from here on
  ASSERT_TRUE(Listen("002255"));
  EXPECT_EQ(networkFailures, 0);
  // A new run on the same cache plays it too.
  Build(1 << 20);
  ASSERT_TRUE(Listen("002255"));
  EXPECT_EQ(audio.played().back().clip, "002255");

  // A clip never heard before has nowhere to come from: the player is told.
  manager->StopAyaSound();
  manager->LoadAyatSequence({"002256"});
  ASSERT_TRUE(PumpUntil([&] { return networkFailures == 1; }));
  EXPECT_FALSE(manager->audioSource->IsPlaying());
}

TEST_F(RecitationCacheTest, OnlyAPlayableClipIsKept) {
  engine::Log::Capture log;
  manager->LoadAyatSequence({"001002"});
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("not a playable"); }));
  EXPECT_FALSE(manager->IsRecitationCached("001002"));
  EXPECT_EQ(networkFailures, 0) << "the server answered: no network trouble";
}

TEST_F(RecitationCacheTest, TheCacheStaysUnderItsCapAndForgetsTheLeastRecentlyHeard) {
  Build(clip.size() * 2 + clip.size() / 2);  // room for two clips
  ASSERT_TRUE(Listen("002255"));
  ASSERT_TRUE(PumpUntil([&] { return Kept().size() == 1; }));
  ASSERT_TRUE(Listen("002256"));
  ASSERT_TRUE(PumpUntil([&] { return Kept().size() == 2; }));
  ASSERT_TRUE(Listen("002255"));  // from the cache: now the more recently heard
  EXPECT_EQ(server->Requests("/r/002255.ogg"), 1);
  ASSERT_TRUE(Listen("002257"));
  ASSERT_TRUE(PumpUntil([&] { return manager->IsRecitationCached("002257"); }));
  EXPECT_EQ(Kept(), (std::vector<std::string>{"002255", "002257"}));
  EXPECT_LE(manager->recitationCache()->TotalBytes(), manager->recitationCache()->maxBytes());
}

TEST_F(RecitationCacheTest, ABrokenKeptClipIsFetchedAgain) {
  ASSERT_TRUE(Listen("002255"));
  ASSERT_TRUE(PumpUntil([&] { return manager->IsRecitationCached("002255"); }));
  std::ofstream(EntryOf("002255"), std::ios::trunc) << "OggS but not really";
  engine::Log::Capture log;
  ASSERT_TRUE(Listen("002255"));
  EXPECT_TRUE(log.Contains("unusable; downloading it again"));
  EXPECT_EQ(server->Requests("/r/002255.ogg"), 2);
  ASSERT_TRUE(PumpUntil([&] { return fs::file_size(EntryOf("002255")) == clip.size(); }));
}

TEST_F(RecitationCacheTest, StoppingWhileAKeptClipIsReadPlaysNothingLate) {
  ASSERT_TRUE(Listen("002255"));
  ASSERT_TRUE(PumpUntil([&] { return manager->IsRecitationCached("002255"); }));
  manager->StopAyaSound();
  audio.ClearPlayed();
  manager->LoadAyatSequence({"002255"});
  manager->StopAyaSound();  // a new level was set up
  audio.ClearPlayed();      // a read done at once may have started it: it was stopped
  ASSERT_TRUE(PumpUntil([&] { return manager->PendingCacheReads() == 0; }));
  for (int i = 0; i < 3; ++i) scene.Frame(kFrame);  // a routine still waiting would now resume
  EXPECT_FALSE(manager->audioSource->IsPlaying());
  EXPECT_TRUE(audio.played().empty());
}
