// Sections: small components of the scene · GameSession hosts (saved state, start-up, level
// selection, menu and win, settings and levels) · Build.
#include "app/game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "app/rewards.h"
#include "app/scene_screens.h"
#include "app/store_scene.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterRow.h"
#include "engine/audio.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/share.h"
#include "level/GameManager.h"
#include "level/GameScreen.h"
#include "player/motivation.h"
#include "player/pending_bookings.h"
#include "screens/AdvacedSettings.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/SoundManager.h"
#include "screens/UpdateMessage.h"
#include "screens/WinPopup.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "ui/look.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace hexaya {

using engine::SceneObject;
using ScreenObjFrameWork::UIAnimation;

namespace {

constexpr const char* kTag = "[GameSession] ";
constexpr float kFadeSeconds = 0.3f;
constexpr float kSwipeSeconds = 0.35f;

constexpr const char* kNoInternetText = "لا يوجد اتصال بالإنترنت، حاول مرة أخرى.";
constexpr const char* kOk = "حسناً";
// A level whose text is damaged: skipped, not counted; the files come with the game.
constexpr const char* kSkippedLevelText =
    "تعذرت قراءة نص هذه الآية، فتخطيناها دون أن تحتسب. أعد تثبيت اللعبة لإصلاح ملفاتها.";
constexpr const char* kShare = "شارك";
constexpr const char* kMotivationText =
    "أحسنت! واصل القراءة كل يوم، وشارك اللعبة مع من تحب لينال الأجر معك.";
// Focus changes of the application go to the visit and usage-time counters.
class FocusRelay : public engine::Component {
 public:
  explicit FocusRelay(player::SavedState& saved) : saved_(saved) {}
  void OnApplicationFocus(bool focused) override { saved_.OnApplicationFocus(focused); }

 private:
  // Borrowed from the session, so the scene must not pass on focus changes after the session has
  // gone.
  player::SavedState& saved_;
};

// Starts the start-up sequence once the scene's managers have started.
class StartupKick : public engine::Component {
 public:
  engine::Ref<services::StartupSequence> sequence;

 protected:
  void Start() override {
    if (auto* s = sequence.get()) s->Begin();
  }
};

// Gives o the index that above holds, which moves above up by one: with o at 5 and above at 2, o
// goes to 2 and above to 3 and is drawn over it. Both must have the same parent, and o is expected
// to come from behind, as a newly added child does.
void PlaceBelow(SceneObject* o, SceneObject* above) {
  if (o && above) o->SetSiblingIndex(above->GetSiblingIndex());
}

// On the game screen the gear is off while the helps are (a level opening, a help at work);
// the other screens share the same gear, so leaving the game gives it back.
void BindGearToHelps(const engine::Ref<engine::Button>& gear, boosters::BoosterManager* boosters,
                     ScreenObjFrameWork::ScreenObjManager& screens) {
  if (boosters) boosters->buttonSetting = gear;
  // The handler already set is moved into the new one and called first, so both run. Assigning
  // OnSwitchingScreens afresh after this would drop the gear's handler.
  screens.OnSwitchingScreens = [before = std::move(screens.OnSwitchingScreens), gear](
                                   const std::string& from, const std::string& to) {
    if (before) before(from, to);
    if (engine::Button* b = gear.get(); b && from == kGameScreen) b->SetInteractable(true);
  };
}

}  // namespace

// Works from the lower corner plus half the size, so the pivot does not matter: a corner of (-50,
// -20) with size 100 by 40 gives (0, 0). The matrix then carries the point through the parents'
// placement to canvas units, as pointer events need.
engine::Vec2 CanvasCentre(const SceneObject& o) {
  return o.LocalToCanvas().Apply(o.LocalMin() + o.Size() * 0.5f);
}

GameSession::GameSession(GameSessionSetup setup)
    : setup_(std::move(setup)),
      lastGood_(setup_.dataDir / player::SavedState::kLastGoodFileName, setup_.fileOps) {
  // From here on setup_.network is never null, and later code dereferences it without a test. A
  // network passed in stays the caller's; the one made here belongs to the session.
  if (!setup_.network) {
    ownNetwork_ = std::make_unique<engine::SystemNetworkReachability>();
    setup_.network = ownNetwork_.get();
  }
}

GameSession::~GameSession() = default;

// ------------------------------------------------------------------------ saved state

bool GameSession::HasData() const { return saved_ && saved_->HasData(); }

// The reference names another object once the saved record has been read, so one taken before
// start-up must not be kept for later use.
player::DataInGame& GameSession::GetDataInGame() {
  if (HasData()) return saved_->GetDataInGame();
  // Before start-up has read the record the level controller's own stands in.
  return objects_.gameManager->GetDataInGame();
}

// Before the record is read a save does nothing. What is in the store then stays as it was,
// instead of being overwritten with values from before loading.
void GameSession::SaveData(const std::string& caller) {
  if (HasData()) saved_->SaveData(caller);
}

bool GameSession::appIsReady() const { return saved_ && saved_->appIsReady; }

// Hands the loaded record to the parts that work on it directly. It may be called early and often:
// it does nothing until the record is there and nothing again after it has worked once. The parts
// keep pointers, so the record must stay at its address while they live.
void GameSession::BindLiveRecord() {
  if (recordBound_ || !HasData()) return;
  recordBound_ = true;
  player::DataInGame& data = saved_->GetDataInGame();
  if (auto* gm = objects_.gameManager) {
    gm->UseDataInGame(data);
    gm->hasHelp_ = saved_->hasHelp;
  }
  if (auto* s = objects_.settings) s->dataInGame = &data;
  if (auto* s = objects_.sound) s->dataInGame = &data;
}

// ------------------------------------------------------------------------- start-up

void GameSession::loadQuranIndex() {
  // Index and ranges are read in separate tries so that a failure in one is logged and start-up
  // still goes on. The index has to come first, since the ranges are worked out with it. A second
  // call does not read a filled index again.
  try {
    if (index_.quranIndexList.empty()) index_.loadQuranIndex(engine::Resources::Default());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "the Quran index cannot be read: " + e.what());
  }
  // Declared outside the try so that a failed read leaves default ranges and the selection below
  // is still built.
  player::RangesData ranges;
  try {
    ranges = player::LoadRangesData(engine::Resources::Default(), index_);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "the ranges cannot be read: " + e.what());
  }
  // Replaces any earlier selection, so a pointer taken from levelSelection() before this call is
  // dead after it.
  selection_ = std::make_unique<player::LevelSelection>(*this, index_, std::move(ranges),
                                                        *setup_.network, scene_->random());
}

engine::Routine GameSession::creatAndFillDB() { return db_->creatAndFillDB(); }

// Binding comes first, so the controller, settings and sound already point at the live record when
// the range changes.
void GameSession::setCurrentRange(player::Ranges range) {
  BindLiveRecord();
  if (selection_) selection_->setCurrentRange(range);
}

void GameSession::RefreshBoosterLabels() {
  if (auto* b = objects_.boosters) b->UpdateAllBoosterText();
}

// The screen comes first, then the messages that had to wait for it. ShowRecoveryNotice runs while
// canTell_ is still false, so its message joins the end of toTell_: with "A" already queued and
// "R" from the recovery, A is told first and R follows.
void GameSession::ShowFirstScreen(bool onboarding) {
  if (auto* s = objects_.screens) s->Show(onboarding ? kOnboardingScreen : s->homeScreenId);
  ShowRecoveryNotice();
  canTell_ = true;
  // The list is emptied before the loop, so Tell works on a queue separate from the one being
  // walked.
  for (const std::string& m : std::exchange(toTell_, {})) Tell(m);
}

void GameSession::ShowRecoveryNotice() {
  std::optional<player::RecoveryNotice> notice = saved_->TakeRecoveryNotice();
  if (!notice) return;
  // Where the unreadable state is kept goes to the log only; the player gets the plain message.
  engine::Log::Warning(std::string(kTag) + "the unreadable state is kept at " + notice->keptAt);
  noticeShown_ = notice->message;
  Tell(notice->message);
}

// A message can wait in two places. Before the first screen it goes to toTell_, unlogged; after
// that it is logged and noted in told_ at once, even if it then has to queue in waiting_ behind a
// notice that is open.
void GameSession::Tell(const std::string& message) {
  if (!canTell_) {
    toTell_.push_back(message);
    return;
  }
  engine::Log::Warning(std::string(kTag) + "told the player: " + message);
  told_.push_back(message);
  // waiting_ is tested as well as isShowing because of the gap between one notice closing and the
  // next opening: a message arriving in that gap must go behind those already queued.
  PopUpFrameWork::Popup* popup =
      objects_.popups ? objects_.popups->GetPopupById(kNoticePopup) : nullptr;
  // One message at a time: the next waits until this one is closed.
  if (popup && (popup->isShowing || !waiting_.empty())) {
    waiting_.push_back(message);
    return;
  }
  ShowNotice(message);
}

void GameSession::ShowNotice(const std::string& message) {
  if (SceneObject* o = objects_.noticeText)
    if (auto* box = o->GetComponent<engine::TextBox>()) engine::SetArabicText(*box, message);
  auto* popups = objects_.popups;
  if (!popups) return;
  // The callback runs when this notice closes. It starts a routine on the popup manager instead of
  // showing the next one at once, so the popup has time to go.
  popups->Show(kNoticePopup, {}, [this](bool, const PopUpFrameWork::PopupData&) {
    // Shown again only once this one has faded out.
    if (!waiting_.empty() && objects_.popups) objects_.popups->StartRoutine(ShowNextNotice());
  });
}

engine::Routine GameSession::ShowNextNotice() {
  PopUpFrameWork::Popup* popup =
      objects_.popups ? objects_.popups->GetPopupById(kNoticePopup) : nullptr;
  // The fade's length plus a small margin: an animDuration of 0.3 gives 0.35 s.
  // GameDriver::CloseNotice counts on the next notice coming within half a second, so a longer
  // wait here needs a longer one there.
  co_await engine::WaitSeconds{(popup ? popup->animDuration : 0.3f) + 0.05f};
  // Tested again because the queue may have changed during the wait.
  if (waiting_.empty()) co_return;
  // Copied before the erase, which would leave a reference dangling. It leaves the queue before it
  // is shown, so the next close callback sees only what is still to come.
  const std::string next = waiting_.front();
  waiting_.erase(waiting_.begin());
  ShowNotice(next);
}

// Called with the record just read, and the order matters. The reading history is repaired first,
// then wins still pending are booked into the repaired database, and the goals load last so that
// they are read after both.
void GameSession::OnStateRead(player::DataInGame& data) {
  // The text size and motion the player chose hold from the first screen on.
  if (scene_) screens::ApplyDisplaySettings(*scene_, data);
  if (std::optional<player::DatabaseDamage> damage = db_->TakeDamage()) {
    // Salvaged rows count as the history being back. Only without any is it rebuilt from the
    // reading positions, which needs the selection, and the notice tells the player which way it
    // went.
    bool historyBack = !damage->salvaged.empty();
    if (!historyBack && selection_) {
      // Nothing readable was left: the reading positions tell what was read in order.
      const auto rows = player::HistoryFromPositions(data, selection_->rangesData, index_);
      historyBack = !rows.empty() && db_->RestoreHistory(rows);
    }
    notices_.DatabaseRebuilt(historyBack);
  }
  player::BookPending(*db_, data);
  if (rewards_) rewards_->LoadGoals();
}

// With a record the win goes through player::BookWin, which also gets the record; without one it
// is written straight to the database. A failure does not stop the game: it is counted and told.
void GameSession::BookWin(int sura, const std::vector<int>& ayat) {
  bool booked = false;
  if (HasData()) {
    booked = player::BookWin(*db_, saved_->GetDataInGame(), sura, ayat);
  } else {
    std::vector<player::AyaPos> wins;
    for (int aya : ayat) wins.emplace_back(sura, aya);
    booked = db_->addAyatProgress(wins);
  }
  if (!booked) {
    ++saveErrors_;
    // A failed win adds one to saveErrors_ but one entry here for each aya: sura 2 with ayat 255
    // and 256 gives 1 error and 2 ids. RunSolveAll watches the growth of this list, so it must be
    // filled before the win popup is acted on.
    for (int aya : ayat) failedBookings_.push_back(content::QuranIndex::PosToId(sura, aya));
    notices_.SaveFailed();
  }
  // Reported for an unbooked win too, and after its failure, so the notices see the two in that
  // order.
  notices_.LevelWon();
}

void GameSession::SetUpSound(bool, bool) {
  // Bound before Setup so that the sound manager has its record by then.
  BindLiveRecord();
  if (auto* s = objects_.sound) s->Setup();
}

void GameSession::RefreshSettingsPopup() {
  if (auto* s = objects_.settings) s->Reload();
  // Start-up ends here and every menu shown after it comes here: the visits are counted by
  // now, so the menu's goals and daily marks are brought up to date.
  if (rewards_) rewards_->RefreshMenu();
}

std::vector<player::AyaReadCount> GameSession::CountOldReadAyat() {
  return db_->CountOldReadAyat();
}

content::QuranLetters GameSession::LoadAyatCounts() {
  return player::DatabaseHistory(*db_, engine::Resources::Default()).LoadAyatCounts();
}

// ------------------------------------------------------------------- level selection

player::RangeProgress* GameSession::assignCurrentProgress() {
  return saved_->assignCurrentProgress();
}

bool GameSession::DailyChallengeMode() const {
  return objects_.gameManager && objects_.gameManager->DailyChallengeMode();
}

void GameSession::SetUpGame(const std::string& level, bool dailyChallenge, bool ayaPart) {
  if (auto* gm = objects_.gameManager) gm->SetUpGame(level, dailyChallenge, ayaPart);
}

// An empty set-up error means the level was built. Without a controller there is no error to find,
// so the answer is true.
bool GameSession::LevelIsPlayable() const {
  const level::GameManager* gm = objects_.gameManager;
  return !gm || gm->levelSetUpError().empty();
}

// Writes to the notice popup directly instead of going through Tell: the message does not queue,
// is not noted in told_, and takes the place of the text in a notice already open. The
// controller's reason goes to the log, the readable position to the player.
void GameSession::TellLevelSkipped(const std::string& level) {
  const std::string message =
      std::string(kSkippedLevelText) + " (" + index_.IdToStringPos(level) + ")";
  const level::GameManager* gm = objects_.gameManager;
  engine::Log::Warning(std::string(kTag) + "told the player: level " + level + " skipped (" +
                       (gm ? gm->levelSetUpError() : std::string()) + ")");
  if (SceneObject* o = objects_.noticeText)
    if (auto* box = o->GetComponent<engine::TextBox>()) engine::SetArabicText(*box, message);
  ShowPopup(kNoticePopup);
}

bool GameSession::CheckCanShowMotivation() {
  if (!HasData()) return false;
  const services::InitialData* config = Configuration();
  // No configuration means a snooze of 0 days.
  const int32_t snoozeDays =
      config ? config->initialValues.motivatioMessage.snoozeDaysAfterPayment : 0;
  return player::Motivation::CheckCanShowMotivation(saved_->GetDataInGame(), saved_->visits().Now(),
                                                    snoozeDays);
}

void GameSession::ShowPopup(const std::string& id) {
  if (auto* p = objects_.popups) p->Show(id);
}

void GameSession::HideAfterWait(const std::string& id) {
  if (auto* p = objects_.popups) p->HideAfterWait(id);
}

void GameSession::ShowScreen(const std::string& id) {
  if (auto* s = objects_.screens) s->Show(id);
}

void GameSession::DisablePlayButton() {
  if (auto* m = objects_.menu) m->DisablePlayButton();
}

// -------------------------------------------------------------------------- menu, win

void GameSession::ShowHeaderInfor(const std::vector<std::string>& infors) {
  if (auto* gm = objects_.gameManager) gm->ShowHeaderInfor(infors);
}

void GameSession::PlayGameLastLevel(bool fromList) {
  // Both come with start-up, and the button can be pressed before it is done.
  if (!selection_ || !HasData()) {
    engine::Log::Warning(std::string(kTag) + "play pressed before the game has loaded");
    return;
  }
  const services::InitialData* config = Configuration();
  // Set on each press, not once, since the configuration may arrive after the selection was made.
  // Without a configuration play does not need a network.
  selection_->requireNetworkToPlay = config && config->requireNetworkToPlay;
  selection_->PlayGameLastLevel(fromList);
}

// Null until the start-up sequence has a configuration with initialData; each caller then picks
// its own default. The pointer leads into the component's data, so ask again instead of keeping
// it.
const services::InitialData* GameSession::Configuration() const {
  if (auto* startup = objects_.startup)
    if (auto* config = startup->remoteConfig.get(); config && config->initialData)
      return &*config->initialData;
  return nullptr;
}

content::LevelData* GameSession::GetCurrentLevelData() const {
  return objects_.gameManager ? objects_.gameManager->GetCurrentLevelData() : nullptr;
}

void GameSession::GetNextLevel() {
  if (selection_) selection_->GetNextLevel();
}

void GameSession::UpdateHilals(int32_t addHilalsCount) { saved_->UpdateHilals(addHilalsCount); }

void GameSession::ShowMotivation() {
  if (!HasData() || !objects_.popups) return;
  const services::InitialData* config = Configuration();
  // An empty list that outlives the call, so the reference below has something to refer to when
  // there is no configuration.
  static const std::vector<int32_t> kNone;
  const std::vector<int32_t>& showAfterLevels =
      config ? config->initialValues.motivatioMessage.showAfterLevels : kNone;
  // Takes the record by reference and may change it, which is why the data is saved once the popup
  // has been opened.
  if (!player::Motivation::TakeShowing(saved_->GetDataInGame(), showAfterLevels)) return;
  ++motivationsShown_;
  ShowPopup(kMotivationPopup);
  SaveData("notDef");
}

void GameSession::PurchaseCompleted() {
  if (rewards_) rewards_->PurchaseCompleted();
}

void GameSession::SoundPlayOneShot(const std::string& nameSound) {
  if (auto* s = objects_.sound) s->SoundPlayOneShot(nameSound);
}

// ------------------------------------------------------------------ settings, levels

const player::RangeData& GameSession::currentRange() const {
  // The function returns a reference, so before the selection exists it needs an object that lives
  // as long as the session; emptyRange_ is that object.
  return selection_ ? selection_->currentRange() : emptyRange_;
}

const player::RangeData& GameSession::rangeData(player::Ranges range) const {
  return selection_ ? selection_->rangesData.Get(range) : emptyRange_;
}

void GameSession::updateCurrentAya(const std::string& cu) {
  if (selection_) selection_->updateCurrentAya(cu);
}

const std::vector<content::QuranIndexSura>& GameSession::quranIndexList() const {
  return index_.quranIndexList;
}

void GameSession::UpdateQuranIndexList() { db_->UpdateQuranIndexList(); }

std::vector<int32_t> GameSession::ReadAyatOfSura(int32_t sura) const {
  return db_->ReadAyatOfSura(sura);
}

// ------------------------------------------------------------------------------ rewards

int32_t GameSession::numberAchievementComplete() {
  return rewards_ ? rewards_->numberAchievementComplete() : 0;
}

void GameSession::PlayDailyChallenge() {
  if (!selection_ || !HasData() || !rewards_) {
    engine::Log::Warning(std::string(kTag) + "daily challenge pressed before the game has loaded");
    return;
  }
  const services::InitialData* config = Configuration();
  selection_->requireNetworkToPlay = config && config->requireNetworkToPlay;
  // The rewards are told before the level is set up. If the game screen is not current right after
  // the selection's call, the start was refused, and EndDailyChallenge(false) takes this step back
  // without credit.
  rewards_->DailyStarting();
  selection_->PlayDailyChallenge(rewards_->TodaysChallengeLevel());
  // Refused (no network, damaged content): the menu stays and saving goes on.
  if (auto* s = objects_.screens; s && s->CurrentScreenId() != kGameScreen)
    rewards_->EndDailyChallenge(false);
}

bool GameSession::DailyChallengeDoneToday() const {
  return rewards_ && rewards_->DailyChallengeDoneToday();
}

void GameSession::MenuShown() {
  if (rewards_) rewards_->MenuShown();
}

bool GameSession::DailyRewardDue() const { return rewards_ && rewards_->DailyRewardDue(); }

int32_t GameSession::DailyRewardGold() const {
  return player::DailyChallenge::GOLD_REWARD_DAILY_CHALLENGE;
}

void GameSession::EndDailyChallenge(bool credit) {
  if (rewards_) rewards_->EndDailyChallenge(credit);
}

void GameSession::OnLevelWon(bool daily) {
  if (rewards_) rewards_->OnLevelWon(daily);
}

// ------------------------------------------------------------------------------ Build

bool GameSession::Build(engine::Scene& scene, std::string* error) {
  // The order below follows who needs whom: services and saved state first, then the game screen,
  // whose objects the later parts hang from or sit under, then screens and popups, and the
  // start-up components last. A false return leaves what was built so far in the scene.
  scene_ = &scene;
  scene.builtIn = "app/game_scene.cpp, GameSession::Build";
  const engine::Resources& resources = engine::Resources::Default();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The services, the saved state and the rewards all dereference the store, so its absence ends
  // the build here.
  if (!setup_.store) return fail("no key-value store for the saved state");
  services_ = std::make_unique<GameServices>(setup_.services, *setup_.store);
  // Without the first-play record there is nothing to begin a new player's state from, so a failed
  // read ends the build instead of being logged and passed over as in loadQuranIndex.
  try {
    saved_ = std::make_unique<player::SavedState>(
        *setup_.store, player::LoadFirstPlayRecord(resources),
        setup_.clock ? setup_.clock : player::Clock(player::SystemLocalNow), &lastGood_);
  } catch (const std::exception& e) {
    return fail(std::string("the first-play record cannot be read: ") + e.what());
  }
  // index_ is still empty at this point; loadQuranIndex fills this same object during start-up.
  db_ = std::make_unique<player::SqliteHelper>(setup_.dataDir, index_);
  // The kill test slows the first fill down so that its kills can land inside it.
  if (const char* pause = std::getenv("HEXAYA_FILL_PAUSE_MS"))
    db_->fillStepPause = std::chrono::milliseconds(std::clamp(std::atoi(pause), 0, 1000));
  notices_.CheckFolder(setup_.dataDir,
                       setup_.fileOps ? *setup_.fileOps : engine::FileOps::System());

  // ---- the game screen, its managers, the header and the popups' holder ----
  level::GameScreenSetup gameSetup;
  level::GameScreen game = level::BuildGameScreen(scene, gameSetup);
  if (!game.ok()) return fail(game.error);
  objects_.gameManager = game.gameManager;
  objects_.screens = game.screens;
  objects_.popups = game.popups;
  objects_.boosters = boosters::InstallBoosters(game);
  level::GameManager* gm = game.gameManager;
  SceneObject* canvas = &scene.root();
  SceneObject* managers = gm->gameObject().parent();
  SceneObject* gameScreenObj = &game.screen->gameObject();
  auto* screenManager = game.screens;
  // ShowFirstScreen reads homeScreenId when the onboarding is not due.
  screenManager->homeScreenId = kMenuScreen;
  screenManager->splashScreenId = kSplashScreen;
  // The level's own cards go with it when the back key leaves the level.
  screenManager->popupsClosedByBack = {screens::WinPopup::kPopupId,
                                       level::GameManager::kSuraStartPopup};
  game.screen->refreshSettingsPopup = [this] { RefreshSettingsPopup(); };

  // ---- screens, under the game screen so the header and popups stay on top ----
  if (auto* splash = screenManager->GetScreenById(kSplashScreen))
    ScreenObjFrameWork::look::AddLabel(&splash->gameObject(), "title", {1000, 220}, {0, 120}, 120,
                                       ScreenObjFrameWork::look::kGold, "هيا نقرأ");
  // Each new screen goes directly under the game screen and so above those added before it. It
  // also joins the manager's list, which the transition loop further down walks, so screens must
  // be added before that loop.
  auto addScreen = [&](ScreenObjFrameWork::ScreenObj* screen) {
    PlaceBelow(&screen->gameObject(), gameScreenObj);
    screenManager->screens.push_back(screen);
  };
  screens::MenuScreenObj* menu = screens::BuildMenuScreen(canvas, this);
  objects_.menu = menu;
  addScreen(menu);
  screens::LevelsScreenObj* levels = screens::BuildLevelsScreen(canvas, this);
  addScreen(levels);
  screens::AdvacedSettings* advancedSettings = screens::BuildAdvacedSettings(canvas, this);
  advancedSettings->levelsScreen = levels;
  addScreen(advancedSettings);
  // The store builds its own screens and adds its popups to the same table as the rest, so it
  // needs the popup holder to exist.
  store_ = std::make_unique<StoreScene>(*this, *setup_.network, setup_.purchases);
  for (auto* screen :
       store_->BuildScreens(canvas, &game.popups->gameObject(), game.popups->popupInfos))
    addScreen(screen);
  OnboardingObjects onboarding = BuildOnboardingScreen(canvas);
  objects_.onboardingStart = onboarding.start;
  addScreen(onboarding.screen);
  player::SavedState* saved = saved_.get();
  // Holds a plain pointer to the saved state, which the session owns. Before the record is read
  // there is nothing to mark, and the call does nothing.
  onboarding.screen->markPassed = [saved] {
    if (!saved->HasData()) return;
    saved->GetDataInGame().onboardingPassed = true;
    saved->SaveData(OnboardingScreen::kSaveCaller);
  };

  // Screen changes fade (the menu, the game, the start) or swipe (the pages the settings
  // column opens, in from the side they are read from).
  for (const auto& ref : screenManager->screens) {
    ScreenObjFrameWork::ScreenObj* s = ref.get();
    if (!s) continue;
    // Four screens fade; any other screen in the list swipes, including one added later without a
    // change here.
    const bool swipe = s->id != kMenuScreen && s->id != kGameScreen && s->id != kSplashScreen &&
                       s->id != kOnboardingScreen;
    // Showing and hiding get the same kind and length, so the page that leaves and the one that
    // comes move together.
    for (ScreenObjFrameWork::TransitionInfo* t : {&s->showTransition, &s->hideTransition}) {
      t->animate = true;
      t->animationType = swipe ? ScreenObjFrameWork::TransitionInfo::AnimationType::Swipe
                               : ScreenObjFrameWork::TransitionInfo::AnimationType::Fade;
      t->animationDuration = swipe ? kSwipeSeconds : kFadeSeconds;
      t->animationStyle = UIAnimation::Style::EaseOut;
    }
  }

  // ---- the settings column, over the screens and under the popups ----
  SceneObject* popupHolder = &game.popups->gameObject();
  screens::SettingColumn settingColumn;
  screens::SettingPopup* settings = screens::BuildSettingPopup(canvas, &settingColumn);
  // The screens were placed under the game screen, so directly under the popup holder puts the
  // column over all of them.
  PlaceBelow(&settings->gameObject(), popupHolder);
  objects_.settings = settings;
  BindGearToHelps(settingColumn.gear, objects_.boosters, *screenManager);
  const screens::AppLinks links = screens::LoadAppLinks(resources);
  settings->storeAddress = links.store;
  settings->saveData = [this](const std::string& caller) { SaveData(caller); };
  settings->showHeaderInfor = [this](const std::vector<std::string>& l) { ShowHeaderInfor(l); };
  if (SceneObject* header = canvas->FindChild("Header")) {
    onboarding.screen->objsNotShowOnOnboarding.push_back(header);
  }
  onboarding.screen->objsNotShowOnOnboarding.push_back(&settings->gameObject());

  // ---- popups ----
  auto& infos = game.popups->popupInfos;
  screens::WinPopup* win = screens::BuildWinPopup(popupHolder, this);
  // Set only when a clock was given; otherwise the popup keeps the one it has.
  if (setup_.clock) win->clock = setup_.clock;
  objects_.win = win;
  for (auto& info : infos)
    if (info.popupId == screens::WinPopup::kPopupId) {
      // The level screen's plain panel gives way to the real one.
      if (auto* old = info.popup.get()) old->gameObject().Destroy();
      // The entry keeps its id and only changes its target, so Show calls made with that id now
      // open the new panel.
      info.popup = win;
    }
  // Gets no button text, so nothing on it is there to press: tellNoNetwork below shows it and lets
  // HideAfterWait take it away.
  MessagePopup internet = BuildMessagePopup(popupHolder, "internet", kNoInternetText);
  infos.push_back({kInternetPopup, internet.popup});
  MessagePopup notice = BuildMessagePopup(popupHolder, "notice", "", kOk);
  notice.popup->canAndroidBackClosePopup = true;
  objects_.noticeOk = notice.ok;
  // The popup is built with an empty text; ShowNotice and TellLevelSkipped write into this object
  // before opening it.
  objects_.noticeText = &notice.text->gameObject();
  infos.push_back({kNoticePopup, notice.popup});
  MessagePopup motivation =
      BuildMessagePopup(popupHolder, "motivation", kMotivationText, kOk, kShare);
  engine::Ref<PopUpFrameWork::Popup> motivationRef(motivation.popup);
  // The listener holds a Ref and tests it, so a press after the popup has gone does nothing.
  // Sharing comes first and the popup closes afterwards, whether or not there was a share helper.
  motivation.extra->onClick.AddListener([motivationRef] {
    auto* p = motivationRef.get();
    if (!p) return;
    if (auto* share = screens::ShareHelper::Instance(p->scene()))
      share->ShareBut(screens::ShareAppWhere::Motivation);
    p->Hide(false);
  });
  infos.push_back({kMotivationPopup, motivation.popup});
  screens::UpdateMessage* update = screens::BuildUpdateMessage(popupHolder);
  update->storeAddress = links.store;
  update->openStore = [](const std::string& address) { return engine::OpenUrl(address); };
  objects_.update = update;
  infos.push_back({screens::UpdateMessage::kPopupId, update});
  // The message is set up before it is shown, so that it opens in its forced or optional form.
  updateCheck_.showUpdate = [this](bool force) {
    if (auto* u = objects_.update) u->Setup(force);
    ShowPopup(screens::UpdateMessage::kPopupId);
  };

  // ---- sharing, drawn over everything ----
  screens::ShareHelper* share = screens::BuildShareHelper(canvas);
  share->storeLink = links.store;
  update->tellCannotOpen = [ref = engine::Ref<screens::ShareHelper>(share)] {
    if (screens::ShareHelper* h = ref.get()) h->TellLinkFailed();
  };
  // Asked at the time of sharing, so the position is that of the level then in play; it is empty
  // once the controller has gone.
  share->levelPosition = [gm = engine::Ref<level::GameManager>(gm)] {
    return gm ? gm->LevelPosition() : std::string();
  };

  // ---- sound ----
  if (!setup_.audio) {
    // Owned by the session, because the sound manager below keeps using it. As with the network,
    // setup_.audio is never null after this.
    silentAudio_ = std::make_unique<engine::SilentAudio>();
    setup_.audio = silentAudio_.get();
  }
  screens::SoundConfig soundConfig = screens::LoadSoundConfig(resources);
  soundConfig.recitation.cacheDir = setup_.services.recitationCacheDir;
  auto* sound = managers->AddChild("SoundManager")
                    ->AddComponent<screens::SoundManager>(*setup_.audio, std::move(soundConfig));
  objects_.sound = sound;
  gm->sound = sound;
  // The win popup's listen button; the next level's set-up stops the recitation again. A
  // recitation not kept from an earlier listen is fetched, so without a network the player is
  // told instead.
  auto tellNoNetwork = [this] {
    ShowPopup(kInternetPopup);
    HideAfterWait(kInternetPopup);
  };
  // The same message serves a fetch that fails after the start, when the check in onListen has
  // already passed.
  sound->onNetworkFailure = tellNoNetwork;
  win->onListen = [this, tellNoNetwork](const std::vector<std::string>& ayatIds) {
    auto* s = objects_.sound;
    // Only the first aya is looked up, as a sign for the whole sequence. If a later one has to be
    // fetched and cannot be, onNetworkFailure tells the player. An empty list or no sound manager
    // counts as not kept, so the network is asked.
    const bool kept = s && !ayatIds.empty() && s->IsRecitationCached(ayatIds.front());
    if (!kept && !setup_.network->IsReachable()) return tellNoNetwork();
    if (s) s->LoadAyatSequence(ayatIds);
  };
  settings->muteSource = [this](bool effects) {
    if (auto* s = objects_.sound) s->MuteSource(effects);
  };

  // ---- the level controller's collaborators ----
  gm->saving = this;
  gm->onUpdateCurrentAya = [this](const std::string& id) { updateCurrentAya(id); };
  // The controller reports a win here, and BookWin writes it and keeps count of failures.
  gm->onAddAyatProgress = [this](int sura, const std::vector<int>& ayat) { BookWin(sura, ayat); };
  // Failed saves share the saveErrors_ counter with failed bookings.
  saved_->OnSaveFailed = [this](const std::string&) {
    ++saveErrors_;
    notices_.SaveFailed();
  };
  saved_->DailyChallengeMode = [this] { return DailyChallengeMode(); };
  saved_->ShowHilals = [this](int32_t hilals) {
    // rewards_ is made further down, so a count that comes before then has nowhere to be shown.
    if (!rewards_) return;
    rewards_->ShowHilals(hilals);
    rewards_->ShowGold(rewards_->gold().balance());
  };
  managers->AddComponent<FocusRelay>(*saved_);

  // ---- gold, daily gift and challenge, the goals and their screen ----
  rewards_ = std::make_unique<Rewards>(*this, *setup_.store, setup_.clock);
  // The menu was built earlier with this session as its host, which is why the session's reward
  // methods test rewards_ for null.
  rewards_->Build(scene, canvas, popupHolder);
  objects_.gameHilals = rewards_->objects().gameHilals;
  // ---- analytics: level events, pages, shares, settings (the host's overrides), saves ----
  services::AnalyticsHelper& analytics = services_->analytics;
  gm->analytics = services_.get();
  // Null until the record is read. It is asked for again on each use because the record does not
  // exist yet when this is set.
  analytics.dataInGame = [this] { return HasData() ? &saved_->GetDataInGame() : nullptr; };
  saved_->RefreshUserProperties = [&analytics](const player::DataInGame& d) {
    analytics.setUserProperties(d);
  };
  screenManager->onEnterPage = [&analytics](const std::string& id) {
    analytics.EventEnterPage(id);
  };
  share->EventShareApp = [&analytics](screens::ShareAppWhere where, const std::string& path) {
    analytics.EventShareApp(where, path);
  };
  services_->AddUploader(managers);
  services_->AddStatisticsSwitch(&advancedSettings->gameObject());

  // ---- start-up: configuration, update check, loading ----
  SceneObject* startupObj = managers->AddChild("RemoteConfigManager");
  auto* config = startupObj->AddComponent<services::RemoteConfigManager>();
  // The source is set while building, before the sequence that reads the configuration can begin.
  config->SetSource(services_->ConfigSource(scene, setup_.dataDir));
  auto* startup = startupObj->AddComponent<services::StartupSequence>();
  // Also the path by which Configuration() reaches the settings later on.
  startup->remoteConfig = config;
  objects_.startup = startup;
  startup->hooks.checkNeedUpdate = [this](const services::AppVersion& v) {
    updateCheck_.CheckNeedUpdate(v);
  };
  // The session passes itself in, so the loading steps come back to its own methods, such as
  // loadQuranIndex and OnStateRead.
  startup->hooks.loadData = [this] { return saved_->LoadData(*this); };
  startup->hooks.setDelay = [this](int32_t seconds) {
    if (auto* b = objects_.boosters) b->SetDelay(seconds);
  };
  startup->hooks.startMessaging = [this] { services_->StartMessaging(); };
  store_->Connect(menu, settings, startup);
  // Added after the hooks and the store's connection, as they must all be in place when Begin
  // runs.
  startupObj->AddComponent<StartupKick>()->sequence = startup;
  // The keyboard's focus ring, drawn over everything built above.
  engine::FocusOf(scene);
  return true;
}

}  // namespace hexaya
