// A headless scene with the screens the settings column opens, the column itself, the share
// helper on an in-memory clipboard and a recording link launcher.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/share.h"
#include "player/data_in_game.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "ui/screen_obj.h"

namespace settings_test {

using ::kFrame;
// Serves as both the link in shared text and the page the rate button opens.
inline constexpr const char* kStore = "https://hexaya.example/store/hexaya";

// Each language has its own wording, so a test can tell from the text alone which one was picked.
inline services::ShareMessage TestMessage() {
  services::ShareMessage m;
  m.message.EN = "Read the ayat word by word:";
  m.message.AR = "اقرأ الآيات كلمة كلمة:";
  m.subject.EN = "Hexaya";
  m.subject.AR = "هكسايا";
  return m;
}

// Binds the popup's hooks to recorders, so tests can tap real buttons and then read what was asked
// of the game. Each test gets a fresh scene and empty records.
class SettingsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher is shared by the whole process and this one captures the fixture, so the
    // previous one is kept here and put back in TearDown. Left in place, it would point to a
    // destroyed fixture in the next test.
    previousLauncher_ =
        engine::SetUrlLauncher([this](const std::vector<std::string>& argv, std::string*) {
          launches.push_back(argv);
          return !failLaunches;
        });

    screensManager =
        scene.CreateObject("screens")->AddComponent<ScreenObjFrameWork::ScreenObjManager>();
    screensManager->homeScreenId = "menu";
    screensManager->splashScreenId = "Splash";
    // The order matters: a test removes "help" by its index in this list.
    for (const char* id :
         {"Splash", "menu", "levels", "about", "dorerUvazar", "help", "settings"}) {
      engine::SceneObject* o = scene.CreateObject(id);
      o->rect.Stretch();
      auto* s = o->AddComponent<ScreenObjFrameWork::ScreenObj>();
      s->id = id;
      screensManager->screens.push_back(s);
    }

    canvas = scene.CreateObject("canvas");
    canvas->rect.Stretch();
    popup = screens::BuildSettingPopup(canvas, &column);
    share = screens::BuildShareHelper(canvas);
    share->shareSheet = std::make_unique<engine::ClipboardShareSheet>(clipboard.writer());
    share->storeLink = kStore;
    share->shareMessage = TestMessage();
    share->levelPosition = [] { return std::string("البقرة-255"); };
    share->EventShareApp = [this](screens::ShareAppWhere where, const std::string& path) {
      shareEvents.push_back({where, path});
    };

    // From here on the popup works on this fixture's data and recorders. The other hooks are bound
    // before the first frame as well, so no frame runs with half of them set.
    popup->dataInGame = &data;
    popup->saveData = [this](const std::string& caller) { saves.push_back(caller); };
    popup->muteSource = [this](bool sound) { mutes.push_back(sound); };
    popup->showHeaderInfor = [this](const std::vector<std::string>& h) { headers.push_back(h); };
    popup->storeAddress = kStore;

    scene.Frame(kFrame);
    screensManager->Show("menu");
    // Brings the icons and the rate button in line with the data and store address bound above.
    popup->Reload();
    scene.Frame(kFrame);
  }
  void TearDown() override { engine::SetUrlLauncher(previousLauncher_); }

  void Run(float seconds) {
    // Whole frames are run until the time is reached, so a length that is not a multiple of kFrame
    // is rounded up.
    for (float t = 0; t < seconds; t += kFrame) scene.Frame(kFrame);
  }
  // A finger down and up on the point, as a player taps.
  void TapAt(engine::Vec2 p) {
    // Press and release are handled in separate frames, so one tap always advances the scene by
    // two frames, animations included.
    scene.events().QueueDown(p);
    scene.Frame(kFrame);
    scene.events().QueueUp(p);
    scene.Frame(kFrame);
  }
  void Tap(const engine::Ref<engine::Button>& button) {
    // This ends only the helper, not the calling test, which goes on with the failure recorded.
    ASSERT_TRUE(button);
    TapAt(button->gameObject().CanvasPosition());
  }
  // Taps the gear and lets the column settle.
  void ToggleColumn() {
    // The gear flips the state, so the result depends on whether the column was open before the
    // call.
    Tap(column.gear);
    Run(0.4f);
  }
  engine::Ref<engine::Button> Button(const char* name) {
    for (auto& b : column.buttons)
      if (b && b->gameObject().name() == name) return b;
    // Returns an empty reference after recording the failure. Tap checks for that, but a caller
    // that dereferences the result directly does not.
    ADD_FAILURE() << "no button " << name;
    return {};
  }
  float ColumnY() const { return column.container->rect.anchoredPosition.y; }

  engine::Scene scene;
  ScreenObjFrameWork::ScreenObjManager* screensManager = nullptr;
  engine::SceneObject* canvas = nullptr;
  screens::SettingPopup* popup = nullptr;
  screens::SettingColumn column;
  screens::ShareHelper* share = nullptr;
  engine::MemoryClipboard clipboard;
  player::DataInGame data;

  std::vector<std::string> saves;
  // One entry per audio update: true for the effects, false for the music.
  std::vector<bool> mutes;
  std::vector<std::vector<std::string>> headers;
  std::vector<std::pair<screens::ShareAppWhere, std::string>> shareEvents;
  std::vector<std::vector<std::string>> launches;
  bool failLaunches = false;  // the launcher reports that the browser could not be started

 private:
  engine::UrlLauncher previousLauncher_;
};

}  // namespace settings_test
