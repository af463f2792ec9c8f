/*
 * Drives the game by tapping the centres of scene objects and stepping frames until the session
 * shows the expected result. Waits go through RunUntil, whose limits are in game time and so do
 * not depend on the speed of the machine. The steps build on one another: WaitForStart, ReachMenu
 * and PressPlay once, then PlayLevel and PressNext in turn. RunSolveAll follows that order over a
 * stretch of levels and gathers what happened into a summary, which SummaryJson prints.
 */
#include "app/game_driver.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/game_scene.h"
#include "app/rewards.h"
#include "content/quran_index.h"
#include "level/GameManager.h"
#include "screens/DailyGiftPopup.h"
#include "screens/MenuScreenObj.h"
#include "screens/WinPopup.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace hexaya {

namespace {
// Longer than any popup's opening animation.
constexpr float kPopupOpenSeconds = 0.5f;
}  // namespace

GameDriver::GameDriver(engine::Scene& scene, GameSession& session, float dt)
    : scene_(scene), session_(session), dt_(dt), bot_(scene, *session.objects().gameManager, dt) {}

void GameDriver::Frames(int n) {
  for (int i = 0; i < n; ++i) bot_.Step();
}

// The condition is tested before the limit, so one that already holds costs no frame and one that
// comes true on the last frame still counts. A quit request ends the wait as a failure. The
// condition may act as well as look: several callers tap from inside it.
bool GameDriver::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  const double start = scene_.time().time;
  while (!done()) {
    if (scene_.time().time - start > maxSeconds || scene_.quitRequested) return false;
    bot_.Step();
  }
  return true;
}

void GameDriver::Tap(const engine::SceneObject& o) { bot_.Tap(CanvasCentre(o)); }

std::string GameDriver::CurrentScreen() const {
  auto* s = session_.objects().screens;
  return s ? s->CurrentScreenId() : std::string();
}

bool GameDriver::PopupShowing(const std::string& id) const {
  auto* popups = session_.objects().popups;
  PopUpFrameWork::Popup* p = popups ? popups->GetPopupById(id) : nullptr;
  return p && p->isShowing;
}

std::string GameDriver::LevelInPlay() const {
  const content::LevelData* level = session_.GetCurrentLevelData();
  return level ? level->ID : std::string();
}

bool GameDriver::WaitForStart(float maxSeconds) {
  return RunUntil([this] { return session_.appIsReady(); }, maxSeconds);
}

// The condition clears at most one obstacle at a time and then returns false, so the scene is
// looked at afresh before the next step. CloseNotice and TakeDailyGift run frames of their own
// inside it, and that time counts towards maxSeconds too.
bool GameDriver::ReachMenu(float maxSeconds) {
  const GameSceneObjects& o = session_.objects();
  return RunUntil(
      [&] {
        if (PopupShowing(kNoticePopup) && o.noticeOk) {
          CloseNotice();
          return false;
        }
        if (PopupShowing(screens::DailyGiftPopup::kPopupId)) {
          TakeDailyGift();
          return false;
        }
        if (CurrentScreen() == kOnboardingScreen && o.onboardingStart) {
          auto* screen = session_.objects().screens->GetScreenById(kOnboardingScreen);
          // Until the start button is active the onboarding is paged forward through "nextBt", one
          // tap for each test.
          if (o.onboardingStart->gameObject().activeInHierarchy()) {
            Tap(o.onboardingStart->gameObject());
          } else if (auto* next = screen->gameObject().FindChild("nextBt")) {
            Tap(*next);
          }
          return false;
        }
        // The menu being current is not enough: a popup over it would take the tap meant for the
        // play button.
        return CurrentScreen() == kMenuScreen && !PopupShowing(kNoticePopup) &&
               !PopupShowing(screens::DailyGiftPopup::kPopupId);
      },
      maxSeconds);
}

void GameDriver::TakeDailyGift() {
  Rewards* rewards = session_.rewards();
  screens::DailyGiftPopup* gift = rewards ? rewards->objects().dailyGift : nullptr;
  if (!gift || !gift->isShowing) return;
  // The popup zooms in; then the box, and once the amount shows, the collect button.
  bot_.RunFor(kPopupOpenSeconds);
  // A box that is already open is not tapped again; the collect button is pressed directly.
  if (!gift->opened()) {
    Tap(*gift->giftContainer);
    bot_.RunFor(kPopupOpenSeconds);
  }
  if (engine::Button* collect = gift->btn_noTks.get()) Tap(collect->gameObject());
  // It closes a moment later and fades out.
  bot_.RunFor(screens::DailyGiftPopup::kCloseSeconds + kPopupOpenSeconds + 0.1f);
}

bool GameDriver::PressPlay(float maxSeconds) {
  screens::MenuScreenObj* menu = session_.objects().menu;
  if (!menu || !menu->playButton) return false;
  Tap(menu->playButton->gameObject());
  level::GameManager* gm = session_.objects().gameManager;
  // Both tests are needed: the screen id alone does not say that the level controller has a level
  // in play.
  return RunUntil([&] { return CurrentScreen() == kGameScreen && gm->Play(); }, maxSeconds);
}

// Returns at once when no notice shows, so callers use it without asking first. The loop is
// bounded so that a message that keeps coming back cannot hold the driver for good.
void GameDriver::CloseNotice() {
  const GameSceneObjects& o = session_.objects();
  // Messages come one after another; a few at most.
  for (int i = 0; i < 8 && PopupShowing(kNoticePopup) && o.noticeOk; ++i) {
    bot_.RunFor(kPopupOpenSeconds);  // its button zooms in with the card
    Tap(o.noticeOk->gameObject());
    RunUntil([&] { return !PopupShowing(kNoticePopup); }, 5);
    // This pause must outlast the session's own gap between messages, or the loop would find no
    // notice and leave one pending. With an animDuration of 0.3 the next one comes after 0.35 s,
    // within the 0.5 s waited here.
    bot_.RunFor(kPopupOpenSeconds);  // it fades out, and the next one comes
  }
}

// The notice goes first because it lies over the board and would take the bot's taps. Its closing
// time is not part of maxSeconds.
level::LevelBot::Result GameDriver::PlayLevel(float maxSeconds) {
  CloseNotice();
  level::LevelBot::Options options;
  options.dt = dt_;
  options.maxSeconds = maxSeconds;
  return bot_.PlayToWin(options);
}

bool GameDriver::PressNext(float maxSeconds) {
  const GameSceneObjects& o = session_.objects();
  // The popup zooms in; a finger waits until its buttons are there.
  bot_.RunFor(kPopupOpenSeconds);
  // A notice (a save that failed, say) may lie over the popup: a tap takes it away.
  CloseNotice();
  if (!o.win || !o.win->nextLevelButton) return false;
  // Kept to tell the next level from the one just won, which may still be current for some frames.
  // Addresses are compared, not ids, so the wait relies on each level having its own LevelData
  // object.
  const content::LevelData* before = session_.GetCurrentLevelData();
  Tap(o.win->nextLevelButton->gameObject());
  // A motivation message that was due opens as the win popup closes, over the next level.
  if (PopupShowing(kMotivationPopup)) {
    auto* popup = o.popups->GetPopupById(kMotivationPopup);
    bot_.RunFor(kPopupOpenSeconds);
    engine::SceneObject* ok = popup->gameObject().Find("card/ok");
    // The sura start message of the next level may lie over it: a first tap takes that away.
    RunUntil(
        [&] {
          if (!PopupShowing(kMotivationPopup)) return true;
          // Without an ok button this just waits out the 5 seconds; the final wait below decides
          // whether the step worked.
          if (ok) Tap(*ok);
          return false;
        },
        5);
    bot_.RunFor(kPopupOpenSeconds);  // and fades out
  }
  level::GameManager* gm = o.gameManager;
  return RunUntil(
      [&] {
        return CurrentScreen() == kGameScreen && gm->Play() &&
               session_.GetCurrentLevelData() != before;
      },
      maxSeconds);
}

// ------------------------------------------------------------------------------ solver

namespace {

// Packs sura and aya into one number that sorts in reading order: sura 2, aya 255 gives 2255. The
// longest sura has 286 ayat, so an aya never spills into the sura's digits. An unreadable id gives
// -1, below any real one.
int64_t IdValue(const std::string& id) {
  if (auto pos = content::QuranIndex::TryIdToPos(id)) return pos->first * 1000LL + pos->second;
  return -1;
}

}  // namespace

SolveAllSummary RunSolveAll(engine::Scene& scene, GameSession& session,
                            const SolveAllOptions& options) {
  SolveAllSummary out;
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = scene.time().time;
  GameDriver driver(scene, session, options.dt);
  // Each way out goes through here, so a run that stops early still reports its times, frames and
  // save errors. The record is read only if there is one, as start-up may have failed.
  auto finish = [&] {
    out.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out.gameSeconds = scene.time().time - gameStart;
    out.frames = driver.bot().frames();
    if (session.HasData()) out.hilals = session.GetDataInGame().hilals;
    out.saveErrors = session.saveErrors();
    return out;
  };
  if (!driver.WaitForStart()) {
    out.error = "the game did not finish starting";
    return finish();
  }
  if (!driver.ReachMenu()) {
    out.error = "the menu did not show";
    return finish();
  }
  player::LevelSelection* selection = session.levelSelection();
  player::DataInGame& data = session.GetDataInGame();
  if (options.difficulty) data.diffLevel = *options.difficulty;
  // The end tests below compare ids in reading order. With random levels a lower id could follow a
  // higher one and be taken for the wrap to the start.
  data.randomLevels = false;
  session.setCurrentRange(player::Ranges::FQ);
  if (!options.from.empty()) selection->updateCurrentAya(options.from);
  session.SaveData("notDef");
  out.difficulty = data.diffLevel;
  out.started = true;

  if (!driver.PressPlay()) {
    out.error = "the play button started no level";
    return finish();
  }
  // -1 means no upper end, and the run then goes on until the wrap.
  const int64_t last = options.to.empty() ? -1 : IdValue(options.to);
  while (true) {
    const std::string id = driver.LevelInPlay();
    if (out.firstLevel.empty()) out.firstLevel = id;
    out.lastLevel = id;
    ++out.levelsPlayed;
    // A booking that fails during the level makes this list grow. Such a level counts as won and
    // is listed among the failures too.
    const size_t unbookedBefore = session.failedBookings().size();
    const level::LevelBot::Result result = driver.PlayLevel();
    if (result.won) {
      ++out.levelsWon;
      if (const content::LevelData* level = session.GetCurrentLevelData())
        out.lettersCredited += level->lettersCount;
      if (session.failedBookings().size() > unbookedBefore)
        out.failures.push_back({id, "won, but the win could not be booked (kept to book later)"});
    } else {
      out.failures.push_back({id, result.failure});
      // Unbooked: the reading position moves on by hand.
      selection->GetNextLevel();
    }
    const player::RangeProgress* position = selection->currentRangeProgress();
    const std::string next = position ? position->current : std::string();
    // From 114:6 back to 1:1 is 114006 to 1001, so the run ends. The same test ends it when the
    // position did not move, which would otherwise replay one level forever.
    const bool wrapped = IdValue(next) <= IdValue(id);
    const bool pastEnd = last >= 0 && IdValue(next) > last;
    if (options.progress && options.progressEvery > 0 &&
        out.levelsPlayed % options.progressEvery == 0)
      options.progress(std::to_string(out.levelsPlayed) + " levels, last " + id + ", " +
                       std::to_string(out.failures.size()) + " failed");
    if (wrapped || pastEnd || next.empty()) break;
    // After a win the win popup leads on. After a failure there is no win popup to press, so the
    // menu is shown directly, given two frames, and play is pressed there.
    const bool moved = result.won ? driver.PressNext() : [&] {
      session.ShowScreen(kMenuScreen);
      driver.Frames(2);
      return driver.PressPlay();
    }();
    if (!moved) {
      // Recorded under the level that did not come up, which is not among levelsPlayed.
      out.failures.push_back({next, "the next level did not start"});
      break;
    }
  }
  return finish();
}

// ordered_json keeps the keys in the order written here, and dump() without an indent gives a
// single line.
std::string SummaryJson(const SolveAllSummary& s) {
  nlohmann::ordered_json j;
  j["levels_won"] = s.levelsWon;
  j["levels_played"] = s.levelsPlayed;
  j["failures"] = nlohmann::ordered_json::array();
  for (const auto& f : s.failures) j["failures"].push_back({{"id", f.id}, {"why", f.why}});
  j["save_errors"] = s.saveErrors;
  j["letters_credited"] = s.lettersCredited;
  j["hilals"] = s.hilals;
  j["difficulty"] = s.difficulty;
  j["first_level"] = s.firstLevel;
  j["last_level"] = s.lastLevel;
  // Rounded to milliseconds, so 12.34567 is written as 12.346; game time keeps one decimal.
  j["wall_seconds"] = std::round(s.wallSeconds * 1000) / 1000;
  j["game_seconds"] = std::round(s.gameSeconds * 10) / 10;
  j["frames"] = s.frames;
  j["data_dir"] = s.dataDir;
  // Present only when the run failed before its first level; later trouble is listed under
  // "failures".
  if (!s.error.empty()) j["error"] = s.error;
  return j.dump();
}

}  // namespace hexaya
