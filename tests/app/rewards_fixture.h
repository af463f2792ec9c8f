// Runs of the real game on dates the test sets, with what the reward tests read and press: the
// gift popup's box and button, the daily button, the help buttons, the goals.
#pragma once

#include <string>

#include "app/rewards.h"
#include "boosters/BoosterManager.h"
#include "game_run_fixture.h"
#include "player/calendar_date.h"
#include "player/data_in_game.h"
#include "player/saved_state.h"
#include "screens/AchievementScreenObj.h"
#include "screens/DailyGiftPopup.h"
#include "screens/MenuScreenObj.h"
#include "screens/WinPopup.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "ui/popup.h"

namespace app_test {

// A clock the test moves: the date and time every part of the game reads.
struct TestClock {
  player::LocalDateTime now = player::MakeLocalDateTime(2025, 3, 10, 10);
  player::Clock clock() {
    return [this] { return now; };
  }
  void SetDay(player::CalendarDate d, int hour = 10) {
    now = player::MakeLocalDateTime(d.year, d.month, d.day, hour);
  }
  player::CalendarDate Day() const { return player::DateOf(now); }
  void NextDay() { SetDay(player::NextDay(Day())); }
};

// The day most rewards tests start on.
inline constexpr player::CalendarDate kDay{2025, 3, 10};

class RewardsTest : public GameRunTest {
 protected:
  std::unique_ptr<GameRun> StartOn(player::CalendarDate day) {
    clock.SetDay(day);
    return Start(clock.clock());
  }
  // A later start (the onboarding passed) up to the menu; a gift that shows stays showing.
  static void ToMenuKeepingTheGift(GameRun& run) {
    ASSERT_TRUE(run.driver->WaitForStart());
    ASSERT_TRUE(run.driver->RunUntil(
        [&] { return run.driver->CurrentScreen() == hexaya::kMenuScreen; }, 30));
    run.driver->Frames(3);
  }
  static hexaya::Rewards& Rewards(GameRun& run) { return *run.session.rewards(); }
  static screens::DailyGiftPopup& Gift(GameRun& run) { return *Rewards(run).objects().dailyGift; }
  static bool GiftShowing(GameRun& run) { return Gift(run).isShowing; }
  static int32_t Gold(GameRun& run) { return run.session.GetDataInGame().gold; }
  // The record as the store file on disk holds it.
  static player::DataInGame OnDisk(GameRun& run) {
    engine::KeyValueStore disk(run.store.file());
    player::ReadResult read = player::FromStoredText(disk.GetString(player::SavedState::kDataKey));
    EXPECT_TRUE(read);
    return read ? *read.data : player::DataInGame{};
  }
  // Taps the box of the gift that shows; the amount drawn.
  static int32_t OpenGift(GameRun& run) {
    run.driver->bot().RunFor(0.5f);
    run.driver->Tap(*Gift(run).giftContainer);
    run.driver->bot().RunFor(0.6f);
    return Gift(run).goldEarn;
  }
  static void CollectGift(GameRun& run) {
    run.driver->Tap(Gift(run).btn_noTks->gameObject());
    run.driver->bot().RunFor(1);  // closes and fades out
  }
  // The row of a goal.
  static const player::AchievementData& Goal(GameRun& run, player::AchievementsType type) {
    return *Rewards(run).goals().Row(type);
  }
  // Presses the menu's daily button and waits for the level on the game screen.
  static bool PressDaily(GameRun& run) {
    screens::MenuScreenObj* menu = run.session.objects().menu;
    run.driver->Tap(menu->dailyButton->gameObject());
    return run.driver->RunUntil(
        [&] { return run.driver->CurrentScreen() == hexaya::kGameScreen && run.game().Play(); },
        10);
  }
  // The sura start message of a first aya lies over the game until tapped away.
  static void CloseSuraStart(GameRun& run) {
    run.driver->bot().RunFor(0.5f);
    if (run.driver->PopupShowing(level::GameManager::kSuraStartPopup)) {
      run.driver->bot().Tap({0, 0});
      run.driver->bot().RunFor(0.5f);
    }
  }
  static services::InitialData& Config(GameRun& run) {
    return *run.session.objects().startup->remoteConfig->initialData;
  }

  TestClock clock;
};

}  // namespace app_test
