// The authored scene of the game: every screen and popup, the managers and their references,
// and the game's collaborators (saved state, progress database, level selection) behind the
// host interfaces the screens and the level controller ask through.
//
// GameSession outlives the scene it builds: declare it before the engine::Scene so that the
// scene (whose components hold pointers to the session) goes first.
//
// Sections: GameSession (the collaborators and the hosts they serve) · the builder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "app/storage_notices.h"
#include "content/quran_index.h"
#include "engine/audio.h"
#include "engine/kvstore.h"
#include "engine/math.h"
#include "engine/network.h"
#include "engine/resources.h"
#include "level/GameHooks.h"
#include "player/level_selection.h"
#include "player/saved_state.h"
#include "player/sqlite_helper.h"
#include "screens/MenuHost.h"
#include "screens/ScreensHost.h"
#include "screens/WinHost.h"
#include "services/InitialData.h"
#include "services/UpdateCheck.h"
#include "store/PurchaseService.h"

namespace engine {
class Scene;
class SceneObject;
class Button;
class TextBox;
}  // namespace engine
namespace level {
class GameManager;
}
namespace boosters {
class BoosterManager;
}
namespace screens {
class MenuScreenObj;
class WinPopup;
class SettingPopup;
class SoundManager;
class UpdateMessage;
}  // namespace screens
namespace ScreenObjFrameWork {
class ScreenObjManager;
class PopupManager;
}  // namespace ScreenObjFrameWork
namespace services {
class StartupSequence;
}

namespace hexaya {

struct AppContext;
class Rewards;
class StoreScene;

// Screen and popup ids of the scene.
inline constexpr const char* kSplashScreen = "Splash";
inline constexpr const char* kMenuScreen = "menu";
inline constexpr const char* kGameScreen = "game";
inline constexpr const char* kOnboardingScreen = "onboarding";
inline constexpr const char* kInternetPopup = "internet";
inline constexpr const char* kNoticePopup = "notice";
inline constexpr const char* kMotivationPopup = "motivation";

// What the scene builder needs besides the scene.
struct GameSessionSetup {
  std::filesystem::path dataDir;           // saved state, last good copy, progress database
  engine::KeyValueStore* store = nullptr;  // the key-value store of the data folder
  engine::Audio* audio = nullptr;          // silent when null
  // Whether a level may start; the machine's own answer when null.
  const engine::NetworkReachability* network = nullptr;
  // What the last good copy is saved and the data folder checked through; the system's when
  // null (tests make it fail).
  engine::FileOps* fileOps = nullptr;
  // The dates of the game (--today); the device's when unset.
  player::Clock clock = {};
  // The purchase service of the market and the shop; the desktop's (no store) when empty.
  store::PurchaseServiceFactory purchases = {};
  ServicesSetup services = {};  // configuration address, analytics log folder, messaging
};

// The objects of the built scene that drivers (the headless solver, tests) press or read.
struct GameSceneObjects {
  level::GameManager* gameManager = nullptr;
  ScreenObjFrameWork::ScreenObjManager* screens = nullptr;
  ScreenObjFrameWork::PopupManager* popups = nullptr;
  screens::MenuScreenObj* menu = nullptr;
  screens::WinPopup* win = nullptr;
  screens::SettingPopup* settings = nullptr;
  screens::SoundManager* sound = nullptr;
  screens::UpdateMessage* update = nullptr;
  boosters::BoosterManager* boosters = nullptr;
  services::StartupSequence* startup = nullptr;
  engine::Button* onboardingStart = nullptr;  // ends the onboarding
  engine::Button* noticeOk = nullptr;         // closes the recovery notice
  engine::SceneObject* noticeText = nullptr;
  engine::TextBox* gameHilals = nullptr;  // the crescent count on the game screen's header
};

class GameSession : public player::LoadDataHost,
                    public player::LevelSelectionHost,
                    public screens::MenuHost,
                    public screens::WinHost,
                    public screens::ScreensHost,
                    public level::LevelSaving {
 public:
  explicit GameSession(GameSessionSetup setup);
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Builds the whole scene. False, with `error` saying why, when the game's content cannot be
  // read; the scene then holds nothing playable.
  bool Build(engine::Scene& scene, std::string* error);

  const GameSceneObjects& objects() const { return objects_; }
  player::SavedState& savedState() { return *saved_; }
  player::SqliteHelper& database() { return *db_; }
  // Null until the start-up has loaded the Quran index.
  player::LevelSelection* levelSelection() { return selection_.get(); }
  const content::QuranIndex& index() const { return index_; }
  // The recovery notice shown this run, if any (the text the player read).
  const std::optional<std::string>& recoveryNoticeShown() const { return noticeShown_; }
  // Every message the player was told this run (recovery, saving, the data folder), in order.
  const std::vector<std::string>& messagesTold() const { return told_; }
  // Saves of the state and win bookings that did not reach the disk this run.
  int saveErrors() const { return saveErrors_; }
  // The ayat ("SSSAAA") whose win booking failed this run (kept to be booked later).
  const std::vector<std::string>& failedBookings() const { return failedBookings_; }
  int motivationsShown() const { return motivationsShown_; }
  // Gold, daily gift and challenge, goals; null before Build.
  Rewards* rewards() { return rewards_.get(); }
  // The purchase layer calls this after every completed purchase: the motivation snoozes.
  void PurchaseCompleted();
  // The market, the shop and the pages built with them.
  StoreScene* store() const { return store_.get(); }
  GameServices& services() { return *services_; }

  // ---- saved state (every host) ----
  bool HasData() const override;
  player::DataInGame& GetDataInGame() override;
  void SaveData(const std::string& caller) override;
  bool appIsReady() const override;

  // ---- LoadDataHost ----
  void loadQuranIndex() override;
  engine::Routine creatAndFillDB() override;
  void setCurrentRange(player::Ranges range) override;
  void RefreshBoosterLabels() override;
  void ShowFirstScreen(bool onboarding) override;
  void SetUpSound(bool muteSound, bool muteMusic) override;
  void RefreshSettingsPopup() override;
  std::vector<player::AyaReadCount> CountOldReadAyat() override;
  content::QuranLetters LoadAyatCounts() override;
  void OnStateRead(player::DataInGame& data) override;

  // ---- LevelSelectionHost ----
  player::RangeProgress* assignCurrentProgress() override;
  bool DailyChallengeMode() const override;
  void SetUpGame(const std::string& level, bool dailyChallenge, bool ayaPart) override;
  bool CheckCanShowMotivation() override;
  void ShowPopup(const std::string& id) override;
  void HideAfterWait(const std::string& id) override;
  void ShowScreen(const std::string& id) override;
  void DisablePlayButton() override;
  bool LevelIsPlayable() const override;
  void TellLevelSkipped(const std::string& level) override;

  // ---- MenuHost / ScreensHost ----
  void ShowHeaderInfor(const std::vector<std::string>& infors) override;
  void PlayGameLastLevel(bool fromList) override;
  int32_t numberAchievementComplete() override;
  void PlayDailyChallenge() override;
  bool DailyChallengeDoneToday() const override;
  void MenuShown() override;

  // ---- WinHost ----
  content::LevelData* GetCurrentLevelData() const override;
  void GetNextLevel() override;
  void UpdateHilals(int32_t addHilalsCount) override;
  void ShowMotivation() override;
  void SoundPlayOneShot(const std::string& nameSound) override;
  bool DailyRewardDue() const override;
  int32_t DailyRewardGold() const override;
  void EndDailyChallenge(bool credit) override;
  void OnLevelWon(bool daily) override;

  // ---- ScreensHost ----
  const player::RangeData& currentRange() const override;
  const player::RangeData& rangeData(player::Ranges range) const override;
  void updateCurrentAya(const std::string& cu) override;
  const std::vector<content::QuranIndexSura>& quranIndexList() const override;
  void UpdateQuranIndexList() override;
  std::vector<int32_t> ReadAyatOfSura(int32_t sura) const override;
  void EventSetDifficulty(int32_t dif) override { services_->analytics.EventSetDifficulty(dif); }
  void EventSetRandom(bool random) override { services_->analytics.EventSetRandom(random); }
  void EventSetRange(player::Ranges r) override { services_->analytics.EventSetRange(r); }

 private:
  void BindLiveRecord();
  // The configuration document read at start; null before.
  const services::InitialData* Configuration() const;
  void ShowRecoveryNotice();
  // Shows a message in the notice popup, after the one showing is closed; held until the first
  // screen is up.
  void Tell(const std::string& message);
  void ShowNotice(const std::string& message);
  engine::Routine ShowNextNotice();
  // Books one won aya, keeping it in the record when the database cannot take it.
  void BookWin(int sura, int aya);

  GameSessionSetup setup_;
  engine::KeyValueStore lastGood_;
  std::unique_ptr<engine::NetworkReachability> ownNetwork_;
  content::QuranIndex index_;
  std::unique_ptr<player::SavedState> saved_;
  std::unique_ptr<player::SqliteHelper> db_;
  std::unique_ptr<player::LevelSelection> selection_;
  std::unique_ptr<Rewards> rewards_;
  player::RangeData emptyRange_;
  std::unique_ptr<engine::Audio> silentAudio_;
  services::UpdateCheck updateCheck_;
  std::unique_ptr<StoreScene> store_;
  std::unique_ptr<GameServices> services_;
  GameSceneObjects objects_;
  engine::Scene* scene_ = nullptr;
  bool recordBound_ = false;
  std::optional<std::string> noticeShown_;
  int motivationsShown_ = 0;
  StorageNotices notices_{[this](const std::string& m) { Tell(m); }};
  std::vector<std::string> told_;
  std::vector<std::string> toTell_;   // before the first screen
  std::vector<std::string> waiting_;  // behind the message showing
  bool canTell_ = false;
  int saveErrors_ = 0;
  std::vector<std::string> failedBookings_;
};

// The centre of an object on the canvas, where a finger presses it.
engine::Vec2 CanvasCentre(const engine::SceneObject& o);

}  // namespace hexaya
