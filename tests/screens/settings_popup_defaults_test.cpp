// The settings column with nothing bound: it finds the game manager's saved state and saving,
// and the sound manager's players, in the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "level/GameManager.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/SoundManager.h"

namespace {

// Notes the caller of each save and writes nothing to disk.
struct RecordingSaves : level::LevelSaving {
  std::vector<std::string> callers;
  void SaveData(const std::string& caller) override { callers.push_back(caller); }
};

// Leaves the popup's own hooks unset, so each effect seen in these tests has travelled through
// components found in the scene. GameManager and SoundManager share one saved state.
class SettingsDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = scene.CreateObject("GameManager")->AddComponent<level::GameManager>();
    game->saving = &saves;
    const char* assets = std::getenv("HEXAYA_ASSETS");
    // A fatal failure in SetUp makes the test framework skip the test body, so the null pointers
    // below are not used when the assets folder is not set.
    ASSERT_TRUE(assets);
    sounds = scene.CreateObject("SoundManager")
                 ->AddComponent<screens::SoundManager>(
                     audio, screens::LoadSoundConfig(engine::Resources::AtFolder(assets)));
    // The sound manager reads the very object the popup changes, so a flipped switch is visible to
    // it without copying.
    sounds->dataInGame = &game->GetDataInGame();
    popup = screens::BuildSettingPopup(&scene.root());
    share = screens::BuildShareHelper(&scene.root());
    share->shareSheet = std::make_unique<engine::ClipboardShareSheet>(clipboard.writer());
    share->EventShareApp = [this](screens::ShareAppWhere, const std::string& path) {
      paths.push_back(path);
    };
    scene.Frame(kFrame);
    popup->Reload();
  }

  engine::SilentAudio audio;  // outlives the scene
  // Declared before the scene and so destroyed after it, because the game manager in the scene
  // keeps a plain pointer to it.
  RecordingSaves saves;
  engine::Scene scene;
  level::GameManager* game = nullptr;
  screens::SoundManager* sounds = nullptr;
  screens::SettingPopup* popup = nullptr;
  screens::ShareHelper* share = nullptr;
  engine::MemoryClipboard clipboard;
  std::vector<std::string> paths;
};

}  // namespace

// A switch press flips the flag in the game manager's state, saves it and updates the matching
// player. Muting sets a flag on the music source and does not stop it. Each of the two sources
// must follow its own switch.
TEST_F(SettingsDefaultsTest, SwitchesReachTheGameManagersStateAndTheSoundManager) {
  popup->OnEventMusic();
  EXPECT_TRUE(game->GetDataInGame().muteMusic);
  EXPECT_TRUE(sounds->musicSource->mute());
  EXPECT_TRUE(sounds->musicSource->IsPlaying()) << "muted music runs on, restarted";
  EXPECT_FALSE(sounds->soundSource->mute());

  popup->OnEventSound();
  EXPECT_TRUE(game->GetDataInGame().muteSound);
  EXPECT_TRUE(sounds->soundSource->mute());
  EXPECT_EQ(saves.callers, (std::vector<std::string>{"setting", "setting"}));

  popup->OnEventMusic();
  EXPECT_FALSE(sounds->musicSource->mute());
  EXPECT_EQ(popup->musicIcons[0]->sprite, popup->musicSprites[1].sprite);
}

// Writing the flag directly skips the switch, so the muted picture can only come from Reload
// finding the game manager's state.
TEST_F(SettingsDefaultsTest, ReloadReadsTheGameManagersState) {
  game->GetDataInGame().muteSound = true;
  popup->Reload();
  EXPECT_EQ(popup->soundIcons[0]->sprite, popup->soundSprites[0].sprite);
  EXPECT_EQ(popup->musicIcons[0]->sprite, popup->musicSprites[1].sprite);
}

// No level position is bound and no level is running, so the event still fires, with an empty
// string. The scene has no share message either, which leaves the store link as the whole text.
TEST_F(SettingsDefaultsTest, SharingWithNoLevelInPlayReportsAnEmptyPath) {
  share->storeLink = "https://hexaya.example/s";
  popup->ShareBut();
  scene.Frame(kFrame);
  EXPECT_EQ(paths, (std::vector<std::string>{""}));
  EXPECT_EQ(clipboard.text(), "https://hexaya.example/s");
}
