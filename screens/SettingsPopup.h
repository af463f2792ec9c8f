// The settings column behind the gear: music and sound switches, the sura list, the about
// page, about the maker, help, the settings screen, the market, share and rate. It folds out of the
// top bar when the gear is pressed and back in on the next press or after sharing.
//
// Sections: SettingPopup · builder.
//
// One popup may serve several copies of the column (one per screen that shows a gear): the
// lists of icons, gears and containers are matched by position.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/widgets.h"
#include "player/data_in_game.h"
#include "screens/ShareHelper.h"
#include "ui/singleton_component.h"

namespace screens {

class SettingPopup : public ScreenObjFrameWork::SingletonComponent<SettingPopup> {
 public:
  static constexpr const char* kTag = "[SettingPopup] ";
  static constexpr const char* kSaveTag = "setting";

  // One look of a switch icon: the picture and its colour.
  struct IconLook {
    engine::TexturePtr sprite;
    engine::Color color = engine::Color::White();
  };

  // ---- authored ----
  std::vector<IconLook> musicSprites;  // 0: muted, 1: playing
  std::vector<IconLook> soundSprites;  // 0: muted, 1: playing
  std::vector<engine::Ref<engine::Image>> musicIcons;
  std::vector<engine::Ref<engine::Image>> soundIcons;
  std::vector<engine::Ref<engine::SceneObject>> buttonsSettingContainer;
  std::vector<engine::Ref<engine::SceneObject>> settingIcons;
  // The rate button of every column; hidden while there is no store page to open.
  std::vector<engine::Ref<engine::SceneObject>> rateButtons;
  float positionShow = 225;  // vertical anchored position of the open column
  float positionHide = 690;  // and of the closed one
  float foldSeconds = 0.2f;

  bool isOpenSetting = false;

  // ---- bindings, set when the scene is built ----
  // Each one left unset falls back on the scene's GameManager (saved state, saving, header)
  // or SoundManager (mute switches), when there is one.
  // The saved state whose muteMusic / muteSound the switches flip.
  player::DataInGame* dataInGame = nullptr;
  // Writes the saved state.
  std::function<void(const std::string& caller)> saveData;
  // Applies a mute switch to the players: true the effects, false the music (restarting it).
  std::function<void(bool sound)> muteSource;
  // Fills the header lines.
  std::function<void(const std::vector<std::string>& infors)> showHeaderInfor;
  // The share helper; the scene's one when unset.
  engine::Ref<ShareHelper> shareHelper;
  // The app's store page, opened for rating; empty while the game has none (the rate buttons
  // are then hidden).
  std::string storeAddress;
  // GameManager.OpenShop, for the market button; nothing when unset.
  std::function<void()> openShop;

  // Every icon shows the stored switches; every column is put back closed; the rate buttons
  // follow the store address.
  void Reload();
  // Every column closed at once, a fold under way stopped (a screen it opened covers it now).
  void FoldIn();
  // The gear: opens or closes every column (and spins every gear) over foldSeconds.
  void OnEventSettingClicked();
  void OnEventMusic();
  void OnEventSound();
  // The sura list: the levels screen.
  void OnEventChapter();
  // The screen buttons fold every column in once their screen is shown.
  void OnEventAbout();
  void OnEventDorerUvazar();
  void OnEventHelp();
  void OnEventSettings();
  // Shares from the settings, then folds the column in.
  void ShareBut();
  // Opens the store page; one that cannot be opened is told to the player.
  void OnEventRate();
  // The market, then the column folds in.
  void OnEventMarket();

 protected:
  void Start() override;

 private:
  void ShowRateButtons();
  player::DataInGame* Data() const;
  void SaveData();
  void MuteSource(bool sound);
  void RefreshMusicIcons();
  void RefreshSoundIcons();
  static void ShowLook(const std::vector<IconLook>& looks, bool muted,
                       const std::vector<engine::Ref<engine::Image>>& icons);
  void ShowScreen(const std::string& id);
  ShareHelper* Share();
};

// The objects of one column, for the scene and for tests.
struct SettingColumn {
  engine::Ref<engine::Button> gear;
  engine::Ref<engine::SceneObject> container;
  // The ten buttons in the order music, sound, sura list, about, about the maker, help,
  // settings, market, share, rate.
  std::vector<engine::Ref<engine::Button>> buttons;
};

// Builds the popup on an object stretched over parent (a portrait 1080 x 1920 canvas or a
// screen of it) with its first column: the gear at the top left, the column folding down from
// under the top bar. Labels are Arabic. The looks are made here.
SettingPopup* BuildSettingPopup(engine::SceneObject* parent, SettingColumn* column = nullptr);
// Adds another column (for another screen) under parent to the popup.
SettingColumn BuildSettingColumn(SettingPopup& popup, engine::SceneObject* parent);

}  // namespace screens
