// Sections: small components of the scene · GameSession hosts (saved state, start-up, level
// selection, menu and win, settings and levels) · Build.
#include "app/game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "app/scene_screens.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterRow.h"
#include "build_config.h"
#include "engine/audio.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/share.h"
#include "level/GameManager.h"
#include "level/GameScreenBuilder.h"
#include "player/pending_bookings.h"
#include "screens/AdvacedSettings.h"
#include "screens/HilalIcon.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/ScreensLook.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/SoundManager.h"
#include "screens/UpdateMessage.h"
#include "screens/WinPopup.h"
#include "services/DefaultConfigSource.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace hexaya {

using engine::SceneObject;
using ScreenObjFrameWork::UIAnimation;

namespace {

constexpr const char* kTag = "[GameScene] ";
constexpr float kFadeSeconds = 0.3f;
constexpr float kSwipeSeconds = 0.35f;
constexpr int32_t kDefaultMotivationThreshold = 10;

constexpr const char* kNoInternetText = "لا يوجد اتصال بالإنترنت، حاول مرة أخرى.";
constexpr const char* kOk = "حسناً";
// A level whose text is damaged: skipped, not counted; the files come with the game.
constexpr const char* kSkippedLevelText =
    "تعذرت قراءة نص هذه الآية، فتخطيناها دون أن تحتسب. أعد تثبيت اللعبة لإصلاح ملفاتها.";
constexpr const char* kShare = "شارك";
constexpr const char* kMotivationText =
    "أحسنت! واصل القراءة كل يوم، وشارك اللعبة مع من تحب لينال الأجر معك.";
constexpr const char* kHelpText =
    "اضغط على حرف ثم اسحب عبر الخلايا المتجاورة لتكوين كلمة من الآية. عند إيجاد كل كلمات "
    "اللوحة تنتقل إلى اللوحة التالية. استعن بالأزرار أسفل الشاشة: حرف، كلمة، توزيع، مساعدة."
    "\n\nمن لوحة المفاتيح:"
    "\nTab والأسهم: التنقل بين الأزرار والخلايا"
    "\nEnter أو المسافة: الضغط"
    "\nاكتب الحروف: تكوين الكلمة"
    "\nBackspace: حذف آخر حرف"
    "\nEnter على آخر حرف: إنهاء الكلمة"
    "\nEsc: إلغاء التحديد، أو الرجوع"
    "\n1 حرف، 2 كلمة، 3 توزيع، 4 مساعدة";
// The about page: what the game is, its version, who made it and what it is made of, and
// the licences of the verse text, the fonts and the code.
const std::string kAboutText = std::string("هيا نقرأ، الإصدار ") + HEXAYA_VERSION +
                               "\nلعبة كلمات على آيات القرآن الكريم، آية بعد آية، تجمع فيها "
                               "هلالاً عن كل حرف تقرؤه."
                               "\nصنعها فريق هيا نقرأ بمكتبات حرة: SDL، HarfBuzz، "
                               "FreeType، FriBidi، SQLite."
                               "\nنص الآيات: حزمة quran-json 3.1.2، بترخيص CC BY-SA 4.0."
                               "\nالخطوط: Amiri Quran و Lemonada، بترخيص SIL OFL 1.1."
                               "\nشيفرة اللعبة بترخيص MIT.";
constexpr const char* kMakerText = "صُنعت هذه اللعبة بحب لتقريب القرآن الكريم من القلوب.";

// Focus changes of the application go to the visit and usage-time counters.
class FocusRelay : public engine::Component {
 public:
  explicit FocusRelay(player::SavedState& saved) : saved_(saved) {}
  void OnApplicationFocus(bool focused) override { saved_.OnApplicationFocus(focused); }

 private:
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

void PlaceBelow(SceneObject* o, SceneObject* above) {
  if (o && above) o->SetSiblingIndex(above->GetSiblingIndex());
}

// On the game screen the gear is off while the helps are (a level opening, a help at work);
// the other screens share the same gear, so leaving the game gives it back.
void BindGearToHelps(const engine::Ref<engine::Button>& gear, boosters::BoosterManager* boosters,
                     ScreenObjFrameWork::ScreenObjManager& screens) {
  if (boosters) boosters->buttonSetting = gear;
  screens.OnSwitchingScreens = [before = std::move(screens.OnSwitchingScreens), gear](
                                   const std::string& from, const std::string& to) {
    if (before) before(from, to);
    if (engine::Button* b = gear.get(); b && from == kGameScreen) b->SetInteractable(true);
  };
}

}  // namespace

engine::Vec2 CanvasCentre(const SceneObject& o) {
  return o.LocalToCanvas().Apply(o.LocalMin() + o.Size() * 0.5f);
}

GameSession::GameSession(GameSessionSetup setup)
    : setup_(std::move(setup)),
      lastGood_(setup_.dataDir / player::SavedState::kLastGoodFileName, setup_.fileOps) {
  if (!setup_.network) {
    ownNetwork_ = std::make_unique<engine::SystemNetworkReachability>();
    setup_.network = ownNetwork_.get();
  }
}

GameSession::~GameSession() = default;

// ------------------------------------------------------------------------ saved state

bool GameSession::HasData() const { return saved_ && saved_->HasData(); }

player::DataInGame& GameSession::GetDataInGame() {
  if (HasData()) return saved_->GetDataInGame();
  // Before start-up has read the record the level controller's own stands in.
  return objects_.gameManager->GetDataInGame();
}

void GameSession::SaveData(const std::string& caller) {
  if (HasData()) saved_->SaveData(caller);
}

bool GameSession::appIsReady() const { return saved_ && saved_->appIsReady; }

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
  try {
    if (index_.quranIndexList.empty()) index_.loadQuranIndex(engine::Resources::Default());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "the Quran index cannot be read: " + e.what());
  }
  player::RangesData ranges;
  try {
    ranges = player::LoadRangesData(engine::Resources::Default(), index_);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "the ranges cannot be read: " + e.what());
  }
  selection_ = std::make_unique<player::LevelSelection>(*this, index_, std::move(ranges),
                                                        *setup_.network, scene_->random());
}

engine::Routine GameSession::creatAndFillDB() { return db_->creatAndFillDB(); }

void GameSession::setCurrentRange(player::Ranges range) {
  BindLiveRecord();
  if (selection_) selection_->setCurrentRange(range);
}

void GameSession::RefreshBoosterLabels() {
  if (auto* b = objects_.boosters) b->UpdateAllBoosterText();
}

void GameSession::ShowFirstScreen(bool onboarding) {
  if (auto* s = objects_.screens) s->Show(onboarding ? kOnboardingScreen : s->homeScreenId);
  ShowRecoveryNotice();
  canTell_ = true;
  for (const std::string& m : std::exchange(toTell_, {})) Tell(m);
}

void GameSession::ShowRecoveryNotice() {
  std::optional<player::RecoveryNotice> notice = saved_->TakeRecoveryNotice();
  if (!notice) return;
  engine::Log::Warning(std::string(kTag) + "the unreadable state is kept at " + notice->keptAt);
  noticeShown_ = notice->message;
  Tell(notice->message);
}

void GameSession::Tell(const std::string& message) {
  if (!canTell_) {
    toTell_.push_back(message);
    return;
  }
  engine::Log::Warning(std::string(kTag) + "told the player: " + message);
  told_.push_back(message);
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
  popups->Show(kNoticePopup, {}, [this](bool, const PopUpFrameWork::PopupData&) {
    // Shown again only once this one has faded out.
    if (!waiting_.empty() && objects_.popups) objects_.popups->StartRoutine(ShowNextNotice());
  });
}

engine::Routine GameSession::ShowNextNotice() {
  PopUpFrameWork::Popup* popup =
      objects_.popups ? objects_.popups->GetPopupById(kNoticePopup) : nullptr;
  co_await engine::WaitSeconds{(popup ? popup->animDuration : 0.3f) + 0.05f};
  if (waiting_.empty()) co_return;
  const std::string next = waiting_.front();
  waiting_.erase(waiting_.begin());
  ShowNotice(next);
}

void GameSession::OnStateRead(player::DataInGame& data) {
  // The text size and motion the player chose hold from the first screen on.
  if (scene_) screens::ApplyDisplaySettings(*scene_, data);
  if (std::optional<player::DatabaseDamage> damage = db_->TakeDamage()) {
    bool historyBack = !damage->salvaged.empty();
    if (!historyBack && selection_) {
      // Nothing readable was left: the reading positions tell what was read in order.
      const auto rows = player::HistoryFromPositions(data, selection_->rangesData, index_);
      historyBack = !rows.empty() && db_->RestoreHistory(rows);
    }
    notices_.DatabaseRebuilt(historyBack);
  }
  player::BookPending(*db_, data);
}

void GameSession::BookWin(int sura, int aya) {
  const bool booked = HasData() ? player::BookWin(*db_, saved_->GetDataInGame(), sura, aya)
                                : db_->addAyaProgress(sura, aya);
  if (!booked) {
    ++saveErrors_;
    failedBookings_.push_back(content::QuranIndex::PosToId(sura, aya));
    notices_.SaveFailed();
  }
  notices_.LevelWon();
}

void GameSession::SetUpSound(bool, bool) {
  BindLiveRecord();
  if (auto* s = objects_.sound) s->Setup();
}

void GameSession::RefreshSettingsPopup() {
  if (auto* s = objects_.settings) s->Reload();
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

bool GameSession::LevelIsPlayable() const {
  const level::GameManager* gm = objects_.gameManager;
  return !gm || gm->levelSetUpError().empty();
}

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
  const player::DataInGame& data = saved_->GetDataInGame();
  if (!data.motivationMessageParams || data.motivationMessageParams->snoozeStartDay <= 0)
    return true;
  const auto& p = *data.motivationMessageParams;
  int32_t snoozeDays = 0;
  if (auto* startup = objects_.startup)
    if (auto* config = startup->remoteConfig.get(); config && config->initialData)
      snoozeDays = config->initialData->initialValues.motivatioMessage.snoozeDaysAfterPayment;
  const player::LocalDateTime start = player::MakeLocalDateTime(
      p.snoozeStartYear, unsigned(std::max(1, p.snoozeStartMonth)), unsigned(p.snoozeStartDay));
  const double days =
      std::chrono::duration<double, std::ratio<86400>>(saved_->visits().Now() - start).count();
  return days >= double(snoozeDays);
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
  if (!selection_ || !HasData()) {
    engine::Log::Warning(std::string(kTag) + "play pressed before the game has loaded");
    return;
  }
  const services::InitialData* config = Configuration();
  selection_->requireNetworkToPlay = config && config->requireNetworkToPlay;
  selection_->PlayGameLastLevel(fromList);
}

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
  if (!HasData()) return;
  player::DataInGame& data = saved_->GetDataInGame();
  if (!data.motivationMessageParams) data.motivationMessageParams.emplace();
  auto& p = *data.motivationMessageParams;
  int32_t threshold = kDefaultMotivationThreshold;
  if (auto* startup = objects_.startup)
    if (auto* config = startup->remoteConfig.get(); config && config->initialData) {
      const auto& list = config->initialData->initialValues.motivatioMessage.showAfterLevels;
      if (!list.empty())
        threshold = list[size_t(std::min<int32_t>(int32_t(list.size()) - 1, p.showCount))];
    }
  if (p.levelPassed < threshold) return;
  if (!objects_.popups) return;
  p.levelPassed = 0;
  p.showCount += 1;
  ++motivationsShown_;
  ShowPopup(kMotivationPopup);
  SaveData("notDef");
}

void GameSession::SoundPlayOneShot(const std::string& nameSound) {
  if (auto* s = objects_.sound) s->SoundPlayOneShot(nameSound);
}

// ------------------------------------------------------------------ settings, levels

const player::RangeData& GameSession::currentRange() const {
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

std::string GameSession::StatisticsText() const {
  player::UsageCounters usage;
  if (HasData()) {
    const player::DataInGame& d = saved_->GetDataInGame();
    usage = {d.totalUsingSeconds, d.totalVisitDays, d.daysVisitInSequince};
  }
  const player::AchievementInformations a = db_->getAchievments(usage);
  const int hours = a.totalUsingSeconds / 3600;
  const int minutes = a.totalUsingSeconds / 60 % 60;
  return "الآيات المقروءة: " + std::to_string(a.doneAyatCount) + " من " +
         std::to_string(a.quranTotalAyatCount) +
         "\nالسور المكتملة: " + std::to_string(a.completedSuraCount) +
         "\nمرات القراءة: " + std::to_string(a.doneAyatCountWithRepeat) +
         "\nوقت القراءة: " + std::to_string(hours) + " س " + std::to_string(minutes) + " د" +
         "\nأيام الزيارة: " + std::to_string(a.totalVisitDays) +
         "\nأيام متتالية: " + std::to_string(a.daysVisitInSequince);
}

// ------------------------------------------------------------------------------ Build

bool GameSession::Build(engine::Scene& scene, std::string* error) {
  scene_ = &scene;
  scene.builtIn = "app/game_scene.cpp, GameSession::Build";
  const engine::Resources& resources = engine::Resources::Default();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!setup_.store) return fail("no key-value store for the saved state");
  try {
    saved_ = std::make_unique<player::SavedState>(
        *setup_.store, player::LoadFirstPlayRecord(resources), player::SystemLocalNow, &lastGood_);
  } catch (const std::exception& e) {
    return fail(std::string("the first-play record cannot be read: ") + e.what());
  }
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
  screenManager->homeScreenId = kMenuScreen;
  screenManager->splashScreenId = kSplashScreen;
  screenManager->popupsClosedByBack = {screens::WinPopup::kPopupId};
  game.screen->refreshSettingsPopup = [this] { RefreshSettingsPopup(); };

  // ---- screens, under the game screen so the header and popups stay on top ----
  if (auto* splash = screenManager->GetScreenById(kSplashScreen))
    screens::look::AddLabel(&splash->gameObject(), "title", {1000, 220}, {0, 120}, 120,
                            screens::look::kGold, "هيا نقرأ");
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
  addScreen(BuildInfoScreen(canvas, "help", "المساعدة", kHelpText, 32));
  addScreen(BuildInfoScreen(canvas, "about", "عن اللعبة", kAboutText, 36));
  addScreen(BuildInfoScreen(canvas, "dorerUvazar", "من نحن", kMakerText));
  InfoScreen* stats = BuildInfoScreen(canvas, "achievement", "إنجازاتك", "");
  stats->bodyText = [this] { return StatisticsText(); };
  addScreen(stats);
  OnboardingObjects onboarding = BuildOnboardingScreen(canvas);
  objects_.onboardingStart = onboarding.start;
  addScreen(onboarding.screen);
  player::SavedState* saved = saved_.get();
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
    const bool swipe = s->id != kMenuScreen && s->id != kGameScreen && s->id != kSplashScreen &&
                       s->id != kOnboardingScreen;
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
  objects_.win = win;
  for (auto& info : infos)
    if (info.popupId == screens::WinPopup::kPopupId) {
      // The level screen's plain panel gives way to the real one.
      if (auto* old = info.popup.get()) old->gameObject().Destroy();
      info.popup = win;
    }
  MessagePopup internet = BuildMessagePopup(popupHolder, "internet", kNoInternetText);
  infos.push_back({kInternetPopup, internet.popup});
  MessagePopup notice = BuildMessagePopup(popupHolder, "notice", "", kOk);
  notice.popup->canAndroidBackClosePopup = true;
  objects_.noticeOk = notice.ok;
  objects_.noticeText = &notice.text->gameObject();
  infos.push_back({kNoticePopup, notice.popup});
  MessagePopup motivation =
      BuildMessagePopup(popupHolder, "motivation", kMotivationText, kOk, kShare);
  engine::Ref<PopUpFrameWork::Popup> motivationRef(motivation.popup);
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
  share->levelPosition = [gm = engine::Ref<level::GameManager>(gm)] {
    return gm ? gm->LevelPosition() : std::string();
  };

  // ---- sound ----
  if (!setup_.audio) {
    silentAudio_ = std::make_unique<engine::SilentAudio>();
    setup_.audio = silentAudio_.get();
  }
  auto* sound =
      managers->AddChild("SoundManager")
          ->AddComponent<screens::SoundManager>(*setup_.audio, screens::LoadSoundConfig(resources));
  objects_.sound = sound;
  gm->sound = sound;
  // The win popup's listen button; the next level's set-up stops the recitation again. The
  // recitations are fetched, so without a network the player is told instead.
  win->onListen = [this](const std::vector<std::string>& ayatIds) {
    if (!setup_.network->IsReachable()) {
      ShowPopup(kInternetPopup);
      HideAfterWait(kInternetPopup);
      return;
    }
    if (auto* s = objects_.sound) s->LoadAyatSequence(ayatIds);
  };
  settings->muteSource = [this](bool effects) {
    if (auto* s = objects_.sound) s->MuteSource(effects);
  };

  // ---- the level controller's collaborators ----
  gm->saving = this;
  gm->onUpdateCurrentAya = [this](const std::string& id) { updateCurrentAya(id); };
  gm->onAddAyaProgress = [this](int sura, int aya) { BookWin(sura, aya); };
  saved_->OnSaveFailed = [this](const std::string&) {
    ++saveErrors_;
    notices_.SaveFailed();
  };
  saved_->DailyChallengeMode = [this] { return DailyChallengeMode(); };
  // The crescent count on the game screen's header, beside the menu's.
  engine::Ref<engine::TextBox> gameHilals =
      screens::AddHilalCounter(gameScreenObj, "hilalsCounter", {220, 80}, {400, 905});
  objects_.gameHilals = gameHilals.get();
  saved_->ShowHilals = [this, gameHilals](int32_t hilals) {
    if (auto* m = objects_.menu) m->ShowHilals(hilals);
    if (engine::TextBox* t = gameHilals.get()) t->text = std::to_string(hilals);
  };
  managers->AddComponent<FocusRelay>(*saved_);

  // ---- start-up: configuration, update check, loading ----
  SceneObject* startupObj = managers->AddChild("RemoteConfigManager");
  auto* config = startupObj->AddComponent<services::RemoteConfigManager>();
  config->SetSource(std::make_unique<services::DefaultConfigSource>(resources));
  auto* startup = startupObj->AddComponent<services::StartupSequence>();
  startup->remoteConfig = config;
  objects_.startup = startup;
  startup->hooks.checkNeedUpdate = [this](const services::AppVersion& v) {
    updateCheck_.CheckNeedUpdate(v);
  };
  startup->hooks.loadData = [this] { return saved_->LoadData(*this); };
  startup->hooks.setDelay = [this](int32_t seconds) {
    if (auto* b = objects_.boosters) b->SetDelay(seconds);
  };
  startup->hooks.startMessaging = [] {};
  startupObj->AddComponent<StartupKick>()->sequence = startup;
  // The keyboard's focus ring, drawn over everything built above.
  engine::FocusOf(scene);
  return true;
}

}  // namespace hexaya
