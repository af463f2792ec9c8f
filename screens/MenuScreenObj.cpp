/*
 * Brings the main menu up to date each time it is shown and passes its button presses to the host.
 * Show copies counters, badge and daily state from the host into the widgets before the base
 * transition, and tells the host last. Widgets that are not wired are skipped.
 */
#include "screens/MenuScreenObj.h"

#include <algorithm>
#include <string>

#include "ui/timer.h"

namespace screens {

using ScreenObjFrameWork::Timer;

// ------------------------------------------------------------------------------ MenuScreenObj

void MenuScreenObj::Start() { ShowAchievementNotifi(); }

void MenuScreenObj::Show(bool back, bool immediate) {
  if (host && host->appIsReady()) {
    // The timer captures the host pointer, not this, which relies on the host outliving the menu.
    MenuHost* h = host;
    Timer::Schedule(this, kSettingsRefreshSeconds, [h] { h->RefreshSettingsPopup(); });
  }
  // Undoes DisablePlayButton, which has no other counterpart here.
  if (engine::Button* b = playButton.get()) b->SetInteractable(true);
  if (engine::Button* b = dailyButton.get()) b->SetInteractable(true);
  if (host) {
    host->ShowHeaderInfor({""});
    host->HideHeartsMessage();
    // The saved record may be unread during start-up; the counters then keep what they showed.
    if (host->HasData()) {
      ShowHilals(host->GetDataInGame().hilals);
      ShowGold(host->GetDataInGame().gold);
    }
  }
  ShowAchievementNotifi();
  ShowDailyChallengeState();
  ScreenObj::Show(back, immediate);
  if (host) host->MenuShown();
}

void MenuScreenObj::Hide(bool back, bool immediate) { ScreenObj::Hide(back, immediate); }

void MenuScreenObj::ShowAchievementNotifi() {
  const int32_t waiting = host ? host->numberAchievementComplete() : 0;
  if (engine::SceneObject* badge = notifAchievementObj.get()) badge->SetActive(waiting > 0);
  if (waiting > 0)
    if (engine::TextBox* number = inforAchievement.get()) number->text = std::to_string(waiting);
}

void MenuScreenObj::OnEventPlay() {
  if (host) host->PlayGameLastLevel(false);
}

void MenuScreenObj::DisablePlayButton() {
  if (engine::Button* b = playButton.get()) b->SetInteractable(false);
  if (engine::Button* b = dailyButton.get()) b->SetInteractable(false);
}

void MenuScreenObj::ShowHilals(int32_t hilals) {
  if (engine::TextBox* t = hilalsText.get()) t->text = std::to_string(hilals);
}

void MenuScreenObj::ShowGold(int32_t gold) {
  // A negative balance is shown as 0.
  if (GoldBalance* g = goldBalance.get()) g->ShowGold(std::max(0, gold));
}

void MenuScreenObj::ShowDailyChallengeState() {
  // Without a host or a read record the challenge counts as not won, so the reward mark shows. The
  // two marks get opposite states and are never both visible.
  const bool done = host && host->HasData() && host->DailyChallengeDoneToday();
  if (engine::SceneObject* o = dailyDoneMark.get()) o->SetActive(done);
  if (engine::SceneObject* o = dailyRewardMark.get()) o->SetActive(!done);
}

void MenuScreenObj::OnEventDailyChallenge() {
  if (host) host->PlayDailyChallenge();
}

}  // namespace screens
