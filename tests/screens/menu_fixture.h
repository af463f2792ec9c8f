// The main menu under the real screen and popup managers on a headless scene, beside a plain
// "game" screen to leave to. The game is a fake host that records what the menu asks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/pointer.h"
#include "common/screen_stage.h"
#include "engine/platform/offscreen.h"
#include "engine/scene.h"
#include "screens/MenuHost.h"
#include "screens/MenuScreenObj.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace menu_test {

// Keeps every request in plain public members, so a test sets the answers beforehand and reads the
// calls afterwards. The defaults are a game that is ready with no achievement waiting.
class FakeGame : public screens::MenuHost {
 public:
  player::DataInGame data;
  bool ready = true;
  int32_t achievementsWaiting = 0;
  std::vector<std::vector<std::string>> headers;
  std::vector<bool> plays;
  std::vector<std::string> log;  // the refreshes, in order

  // MenuHost
  player::DataInGame& GetDataInGame() override { return data; }
  bool appIsReady() const override { return ready; }
  void ShowHeaderInfor(const std::vector<std::string>& infors) override {
    headers.push_back(infors);
    log.push_back("ShowHeaderInfor");
  }
  // One entry per request, so the size tells how often play was asked for and the value how.
  void PlayGameLastLevel(bool fromList) override { plays.push_back(fromList); }
  void RefreshSettingsPopup() override { log.push_back("RefreshSettingsPopup"); }
  void HideHeartsMessage() override { log.push_back("HideHeartsMessage"); }
  int32_t numberAchievementComplete() override { return achievementsWaiting; }

  // Counts exact matches only; each comparison adds 1 when true and 0 when false.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
};

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const test_stage::ScreenStage stage = test_stage::BuildScreenStage(scene, {"Splash"}, &pages);
    engine::SceneObject* canvas = stage.canvas;
    screensManager = stage.manager;

    menu = screens::BuildMenuScreen(canvas, &game);
    // The menu is put in the manager's list by hand, before the first frame, so that it is there
    // when the manager starts.
    screensManager->screens.push_back(menu);

    gameScreen = test_stage::AddPlainScreen(stage, "game");

    engine::SceneObject* holder = scene.CreateObject("Popups");
    holder->rect.Stretch();
    popups = holder->AddComponent<PopUpFrameWork::PopupManager>();
    engine::SceneObject* winObj = holder->AddChild("win");
    winObj->rect.Stretch();
    win = winObj->AddComponent<PopUpFrameWork::Popup>();
    // Starts hidden, so the popup does not lie over the menu when a test taps or draws it.
    winObj->SetActive(false);
    popups->popupInfos.push_back({"win", win});

    Frames(1);  // the managers start: every screen hidden, "Splash" current
    // Start-up may already have asked the game for things; clearing the records leaves only what
    // the test itself causes.
    game.log.clear();
    game.headers.clear();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // One frame follows the switch so the new screen can settle. Work put on a timer may need more,
  // which the test must run itself.
  void Open(const std::string& id) {
    screensManager->Show(id);
    Frames(1);
  }
  // The tap lands on the object's centre, and the callback runs a frame whenever the tap helper
  // needs one to pass.
  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }

  engine::Scene scene;
  FakeGame game;
  // The pointers from here on are set in SetUp and refer to objects living in the scene; nothing
  // here deletes them.
  ScreenObjFrameWork::ScreenObjManager* screensManager = nullptr;
  PopUpFrameWork::PopupManager* popups = nullptr;
  PopUpFrameWork::Popup* win = nullptr;
  screens::MenuScreenObj* menu = nullptr;
  ScreenObjFrameWork::ScreenObj* gameScreen = nullptr;
  std::vector<std::string> pages;
};

}  // namespace menu_test
