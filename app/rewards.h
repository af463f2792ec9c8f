// The rewards of the scene and their wiring: the gold balance and its counters (menu, game
// header, achievements screen), the paid helps, the daily gift, the daily challenge, the goals
// with their screen and announcement, and the purchase hook of the motivation snooze. The
// rules live in player/ and the screens in screens/; this joins them to the session.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/achievements.h"
#include "player/calendar_date.h"
#include "player/daily_challenge.h"
#include "player/daily_gift.h"
#include "player/gold.h"
#include "screens/AchievementsHost.h"

namespace engine {
class SceneObject;
class Scene;
class TextBox;
class KeyValueStore;
}  // namespace engine
namespace screens {
class AchievementPopUp;
class AchievementScreenObj;
class DailyGiftPopup;
class GoldBalance;
}  // namespace screens

namespace hexaya {

class GameSession;

inline constexpr const char* kNotEnoughGoldPopup = "notEnoughGold";

// The objects the rewards add to the scene.
struct RewardsObjects {
  screens::DailyGiftPopup* dailyGift = nullptr;
  screens::AchievementScreenObj* achievements = nullptr;
  screens::AchievementPopUp* achievementPopUp = nullptr;
  screens::GoldBalance* gameGold = nullptr;  // the game header's balance
  engine::TextBox* gameHilals = nullptr;     // the game header's crescents
  engine::SceneObject* notEnoughGold = nullptr;
};

class Rewards : public screens::AchievementsHost {
 public:
  // Every reference must outlive this object; `clock` tells the dates of the game.
  Rewards(GameSession& session, engine::KeyValueStore& store, player::Clock clock);
  ~Rewards() override;

  // Adds the achievements screen (as a screen of the session's manager), the gift popup, the
  // announcement, the message about gold and the game header's balance, and binds the helps.
  // After the game screen, the menu and the popups' holder exist.
  void Build(engine::Scene& scene, engine::SceneObject* canvas, engine::SceneObject* popupHolder);
  const RewardsObjects& objects() const { return objects_; }

  player::Gold& gold() { return *gold_; }
  player::Achievements& goals() { return *achievements_; }
  player::DailyGift& dailyGift() { return gift_; }
  const player::DailyChallenge& dailyChallenge() const { return challenge_; }
  player::CalendarDate Today() const { return player::Today(clock_); }

  // ---- the menu ----
  // The level of today's challenge (the index must be loaded).
  std::string TodaysChallengeLevel();
  bool DailyChallengeDoneToday() const;
  // Before a daily level starts: what it may change in the record that it must not keep.
  void DailyStarting();
  // Offers the daily gift when it is due today and not offered yet this run.
  void MenuShown();
  int32_t numberAchievementComplete();
  // The menu's badge and daily button follow the statistics and the date now.
  void RefreshMenu();

  // ---- the win popup ----
  bool DailyRewardDue() const;
  void EndDailyChallenge(bool credit);
  void OnLevelWon(bool daily);

  // ---- the crescent and gold counters ----
  // Reads the stored goals back. Called once the saved state is read: written before it, the
  // list would make a first start's store look like one that lost its record.
  void LoadGoals();
  void ShowHilals(int32_t hilals);
  void ShowGold(int32_t gold);

  // ---- purchases ----
  // Called by the purchase layer after every completed purchase (none exists yet).
  void PurchaseCompleted();

  // ---- AchievementsHost ----
  player::AchievementInformations getAchievments() override;
  std::vector<int32_t> weeklyVisits() override;
  player::Achievements* achievements() override { return achievements_.get(); }
  int32_t ClaimAchievement(size_t row) override;
  int32_t GoldBalance() override;
  void ShowHeaderInfor(const std::vector<std::string>& infors) override;
  void ShowScreen(const std::string& id) override;

 private:
  // The reading goals follow the statistics; with announce, goals reached are told; with
  // flush the list is written even when they did not move.
  player::AchievementInformations RefreshStatistics(bool announce, bool flush = false);
  void Announce(const player::AchievementData& row);
  void TellTooLittleGold();

  GameSession& session_;
  engine::KeyValueStore& store_;
  player::Clock clock_;
  std::unique_ptr<player::Gold> gold_;
  std::unique_ptr<player::Achievements> achievements_;
  player::DailyGift gift_;
  player::DailyChallenge challenge_;
  RewardsObjects objects_;
  engine::Scene* scene_ = nullptr;
  // The hint position of the level left for the daily challenge, put back when it ends.
  std::optional<int32_t> hintPositionBeforeDaily_;
};

}  // namespace hexaya
