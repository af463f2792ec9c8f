// One run of the real game on a data folder, headless, as main() builds it: the key-value
// store of the folder, the session with its collaborators, the scene and a finger on it.
// Destroying a run is quitting the game; a new run on the same folder is the next start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game_driver.h"
#include "app/game_scene.h"
#include "content/quran_index.h"
#include "engine/audio.h"
#include "engine/kvstore.h"
#include "engine/network.h"
#include "engine/platform/offscreen.h"
#include "engine/scene.h"
#include "level/GameManager.h"
#include "player/visits.h"

namespace app_test {

struct GameRun {
  // `ops`, when given, is what the saved state's files are written through; `clock` gives the
  // dates of the run (the device's when unset). The store is the desktop's (none) unless
  // `purchases` makes another.
  explicit GameRun(const std::filesystem::path& dir, engine::FileOps* ops = nullptr,
                   player::Clock clock = {}, ::store::PurchaseServiceFactory purchases = {},
                   hexaya::ServicesSetup services = {})
      : store(dir / "prefs.json", ops),
        session({dir, &store, &audio, &network, ops, std::move(clock), std::move(purchases),
                 std::move(services)}) {
    scene = std::make_unique<engine::Scene>();
    scene->random().Seed(11);
    std::string error;
    built = session.Build(*scene, &error);
    EXPECT_TRUE(built) << error;
    if (built) driver = std::make_unique<hexaya::GameDriver>(*scene, session);
  }
  ~GameRun() {
    driver.reset();
    scene.reset();  // before the session its components point into
  }

  // Started, past the onboarding and any notice, on the menu.
  void ToMenu() {
    ASSERT_TRUE(driver->WaitForStart());
    ASSERT_TRUE(driver->ReachMenu());
  }

  level::GameManager& game() { return *session.objects().gameManager; }
  std::string Position() {
    const player::RangeProgress* p = session.levelSelection()->currentRangeProgress();
    return p ? p->current : std::string();
  }

  engine::FixedNetworkReachability network{true};
  engine::SilentAudio audio;  // records every effect played
  engine::KeyValueStore store;
  hexaya::GameSession session;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<hexaya::GameDriver> driver;
  bool built = false;
};

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() /
          ("hexaya-app-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::unique_ptr<GameRun> Start(engine::FileOps* ops = nullptr) {
    return std::make_unique<GameRun>(dir, ops);
  }
  std::unique_ptr<GameRun> Start(player::Clock clock) {
    return std::make_unique<GameRun>(dir, nullptr, std::move(clock));
  }
  std::unique_ptr<GameRun> StartWithStore(::store::PurchaseServiceFactory purchases) {
    return std::make_unique<GameRun>(dir, nullptr, player::Clock{}, std::move(purchases));
  }
  std::unique_ptr<GameRun> Start(hexaya::ServicesSetup services, engine::FileOps* ops = nullptr) {
    return std::make_unique<GameRun>(dir, ops, player::Clock{}, ::store::PurchaseServiceFactory{},
                                     std::move(services));
  }

  std::filesystem::path dir;
};

// A run on the menu drawn into a 540x960 offscreen canvas: the fixture of the still tests.
class StillRunTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    canvas = std::make_unique<engine::OffscreenCanvas>(540, 960);
    ASSERT_TRUE(canvas->ok());
    run = Start();
    run->scene->screenSize = {540, 960};
    run->ToMenu();
  }

  std::unique_ptr<engine::OffscreenCanvas> canvas;
  std::unique_ptr<GameRun> run;
};

inline int64_t IdValue(const std::string& id) {
  auto pos = content::QuranIndex::TryIdToPos(id);
  return pos ? pos->first * 1000LL + pos->second : -1;
}

}  // namespace app_test
