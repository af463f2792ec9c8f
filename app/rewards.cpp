// Sections: construction · building · menu and daily challenge · win · counters · goals.
#include "app/rewards.h"

#include <algorithm>

#include "app/game_scene.h"
#include "app/scene_screens.h"
#include "boosters/BoosterManager.h"
#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "level/GameManager.h"
#include "player/motivation.h"
#include "screens/AchievementScreenObj.h"
#include "screens/DailyGiftPopup.h"
#include "screens/GoldBalance.h"
#include "screens/HilalIcon.h"
#include "screens/MenuScreenObj.h"
#include "ui/look.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace hexaya {

using engine::SceneObject;

namespace {

// Goes in front of this class's log messages so they can be told apart in the log.
constexpr const char* kRewardsTag = "[Rewards] ";
// Names the sources of gold wired up in this class (gift, daily challenge, claimed goals), so it
// has to change together with them.
constexpr const char* kNotEnoughGoldText =
    "لا يكفي ذهبك لهذه المساعدة. تجمع الذهب من الهدية اليومية، ومن التحدي اليومي، ومن "
    "مكافآت الإنجازات.";
// Ends in a space because Announce joins the goal's text directly onto it.
constexpr const char* kReachedPrefix = "إنجاز جديد: ";
// Backs both header pills, so the crescent and gold counters match.
constexpr unsigned kHeaderPill = 0x153c35;

}  // namespace

// ---------------------------------------------------------------------------- construction

Rewards::Rewards(GameSession& session, engine::KeyValueStore& store, player::Clock clock)
    : session_(session),
      store_(store),
      clock_(clock ? std::move(clock) : player::Clock(player::SystemLocalNow)),
      gold_(std::make_unique<player::Gold>(session.savedState())),
      achievements_(std::make_unique<player::Achievements>(
          store, player::LoadAchievementGroups(engine::Resources::Default()))),
      gift_(player::DailyGift::Load(engine::Resources::Default())) {
  // Both callbacks capture this object, which owns the two objects holding them, so neither
  // callback is left behind when it is destroyed.
  achievements_->onReached = [this](const player::AchievementData& row) { Announce(row); };
  gold_->onChanged = [this](int32_t balance) { ShowGold(balance); };
}

Rewards::~Rewards() = default;

void Rewards::LoadGoals() { achievements_->LoadDataAchievement(); }

// -------------------------------------------------------------------------------- building

void Rewards::Build(engine::Scene& scene, SceneObject* canvas, SceneObject* popupHolder) {
  // Kept for the gift popup, whose draw callback asks this scene for its random source long after
  // Build has returned.
  scene_ = &scene;
  const GameSceneObjects& o = session_.objects();
  namespace look = ScreenObjFrameWork::look;

  // The achievements screen, under the game screen like the other screens.
  screens::AchievementScreenObj* screen = screens::BuildAchievementScreen(canvas, this);
  if (auto* gameScreen = o.screens->GetScreenById(kGameScreen))
    screen->gameObject().SetSiblingIndex(gameScreen->gameObject().GetSiblingIndex());
  o.screens->screens.push_back(screen);
  objects_.achievements = screen;

  // The game header's crescents and gold, at its right end.
  if (auto* gameScreen = o.screens->GetScreenById(kGameScreen)) {
    // The two pills are 64 high and sit 76 apart (+38 and -38), which leaves a gap of 12 and fits
    // 140 into the holder's height of 150.
    SceneObject* counters =
        look::AddObject(&gameScreen->gameObject(), "headerCounters", {200, 150}, {428, 878});
    SceneObject* hilals = look::AddObject(counters, "hilalsCounter", {190, 64}, {0, 38});
    look::AddShape(hilals, kHeaderPill, engine::Image::Shape::RoundedRectangle, 32, false);
    screens::AddHilalIcon(hilals, "hilalIcon", 48, {62, 0}, look::kGold);
    objects_.gameHilals = look::AddLabel(hilals, "hilals", {120, 60}, {-28, 0}, 36, look::kCard);
    objects_.gameHilals->direction = engine::TextDirection::Ltr;
    objects_.gameGold =
        screens::BuildGoldPill(counters, "goldCounter", {190, 64}, {0, -38}, kHeaderPill, 36);
  }

  // ---- popups ----
  auto& infos = o.popups->popupInfos;
  screens::DailyGiftPopup* gift = screens::BuildDailyGiftPopup(popupHolder);
  // Stamping and saving happen in one call, so the claim day is handed to the save as soon as it
  // is set. Without a loaded record nothing is stamped.
  gift->stampClaimDate = [this] {
    if (!session_.HasData()) return;
    player::DailyGift::StampClaim(session_.GetDataInGame(), Today());
    session_.SaveData("notDef");
  };
  gift->drawGift = [this] { return gift_.Draw(scene_->random()); };
  gift->earnGold = [this](int32_t amount) { gold_->Earn(amount, "the daily gift"); };
  infos.push_back({screens::DailyGiftPopup::kPopupId, gift});
  objects_.dailyGift = gift;

  // The same constant is the object's name and the popup's id; TellTooLittleGold asks the session
  // for the popup by that id.
  MessagePopup poor = BuildMessagePopup(popupHolder, kNotEnoughGoldPopup, kNotEnoughGoldText);
  infos.push_back({kNotEnoughGoldPopup, poor.popup});
  objects_.notEnoughGold = &poor.popup->gameObject();

  // The announcement is shown directly: it takes no touches and no back key.
  objects_.achievementPopUp = screens::BuildAchievementPopUp(popupHolder);

  // ---- the helps pay in gold and count for the goals ----
  if (boosters::BoosterManager* b = o.boosters) {
    // The booster manager only borrows the balance. Ownership stays here, so helps must not be
    // used after this object is gone.
    b->gold = gold_.get();
    b->onTooLittleGold = [this](boosters::BoosterType, int32_t) { TellTooLittleGold(); };
    // One use moves one goal by 1, chosen by the kind of help. Kinds without a goal fall through
    // to the default and count for nothing.
    b->onHelpUsed = [this](level::HelpUseKind kind) {
      switch (kind) {
        case level::HelpUseKind::LetterHelp:
          achievements_->SetAchievement(player::AchievementsType::USE_HINT_ONE_LETTER, 1);
          break;
        case level::HelpUseKind::WordHelp:
          achievements_->SetAchievement(player::AchievementsType::USE_HINT_FULL_LETTER, 1);
          break;
        case level::HelpUseKind::Reshuffel:
          achievements_->SetAchievement(player::AchievementsType::USE_SHUFFLE, 1);
          break;
        default:
          break;
      }
    };
  }

  // Leaving the game screen ends a daily level: what the player did since is written again.
  o.screens->OnSwitchingScreens = [before = std::move(o.screens->OnSwitchingScreens), this](
                                      const std::string& from, const std::string& to) {
    // The handler that was installed before is moved into this one and runs first, so adding the
    // hook does not disconnect it. It may be empty, hence the test.
    if (before) before(from, to);
    // Leaving gives no credit: the challenge's gold is paid only on the path where
    // EndDailyChallenge gets true.
    if (from == kGameScreen) EndDailyChallenge(false);
  };
}

// ------------------------------------------------------------- menu and daily challenge

std::string Rewards::TodaysChallengeLevel() {
  // The level list is built on first use, not in the constructor, because it needs the index.
  // While the index is empty the list stays empty too, and the next call tries again.
  if (challenge_.levelCount() == 0 && !session_.index().quranIndexList.empty())
    challenge_ = player::DailyChallenge::ForWholeQuran(session_.index());
  const std::string level = challenge_.LevelOfDate(Today());
  // The empty string is still returned, so the caller has to handle a day without a level.
  if (level.empty())
    engine::Log::Error(std::string(kRewardsTag) + "no level for the daily challenge");
  return level;
}

// Without a loaded record the answer is false, so DailyRewardDue reports true in that state.
bool Rewards::DailyChallengeDoneToday() const {
  return session_.HasData() &&
         player::DailyChallenge::DoneOn(session_.savedState().GetDataInGame(), Today());
}

// Must run before the daily level touches the record, since the value kept here is what
// EndDailyChallenge puts back. Calling it again before that end would replace the kept position
// with the daily level's own.
void Rewards::DailyStarting() {
  if (session_.HasData())
    hintPositionBeforeDaily_ = session_.GetDataInGame().wordHintTileShowPosition;
}

void Rewards::MenuShown() {
  if (!session_.HasData() || !objects_.dailyGift) return;
  const player::CalendarDate today = Today();
  if (!gift_.ShouldOffer(session_.GetDataInGame(), today)) return;
  // Marked before the popup is shown, so coming back to the menu does not offer the gift again
  // even if the player closed it unclaimed.
  gift_.MarkOffered(today);
  session_.ShowPopup(screens::DailyGiftPopup::kPopupId);
}

// The statistics are read first, so the count includes reading goals that moved since the last
// look. They are refreshed without announcements because this only feeds a number.
int32_t Rewards::numberAchievementComplete() {
  RefreshStatistics(false);
  return achievements_->numberAchievementComplete();
}

void Rewards::RefreshMenu() {
  if (auto* m = session_.objects().menu) {
    m->ShowAchievementNotifi();
    m->ShowDailyChallengeState();
  }
}

// ------------------------------------------------------------------------------------ win

bool Rewards::DailyRewardDue() const { return !DailyChallengeDoneToday(); }

void Rewards::EndDailyChallenge(bool credit) {
  level::GameManager* gm = session_.objects().gameManager;
  // The screen hook calls this on each departure from the game screen, ordinary levels included,
  // so outside the daily mode it must do nothing.
  if (!gm || !gm->DailyChallengeMode()) return;
  gm->EndDailyChallenge();
  if (!session_.HasData()) return;
  player::DataInGame& data = session_.GetDataInGame();
  // Restored before either branch below saves, so the write holds the ordinary level's hint
  // position and not the daily level's. The reset keeps an old position from being applied to a
  // later challenge.
  if (hintPositionBeforeDaily_) data.wordHintTileShowPosition = *hintPositionBeforeDaily_;
  hintPositionBeforeDaily_.reset();
  if (credit && !DailyChallengeDoneToday()) {
    // The day is stamped in the same write as the gold, so a second win cannot earn again.
    player::DailyChallenge::StampWin(data, Today());
    gold_->Earn(player::DailyChallenge::GOLD_REWARD_DAILY_CHALLENGE, "the daily challenge");
    // Inside the credited branch, so replaying a challenge already won today moves neither the
    // gold nor this goal.
    achievements_->SetAchievement(player::AchievementsType::WIN_DAILY_GAME, 1);
  } else {
    // No gold is earned here, so no other write would carry the restored hint position to the
    // store.
    session_.SaveData("notDef");
  }
}

// A daily win and an ordinary win count alike for this goal; the daily goal is moved separately in
// EndDailyChallenge.
void Rewards::OnLevelWon(bool /*daily*/) {
  // One write for the win and the reading goals it moves.
  achievements_->SetAchievement(player::AchievementsType::WIN_GAME, 1, false);
  // The win above was counted with its write held back. The second true forces the write even when
  // no reading goal moved; without it the new win count would stay unwritten here.
  RefreshStatistics(true, true);
}

// ------------------------------------------------------------------------------- counters

void Rewards::ShowHilals(int32_t hilals) {
  // Each counter may be absent, for example before Build has made the header, and is then skipped.
  if (auto* m = session_.objects().menu) m->ShowHilals(hilals);
  if (engine::TextBox* t = objects_.gameHilals) t->text = std::to_string(hilals);
}

void Rewards::ShowGold(int32_t gold) {
  // Only the displayed number is held at zero or above; the balance itself is not touched.
  gold = std::max(0, gold);
  if (auto* m = session_.objects().menu) m->ShowGold(gold);
  if (screens::GoldBalance* g = objects_.gameGold) g->ShowGold(gold);
  if (auto* s = objects_.achievements)
    if (screens::GoldBalance* g = s->goldBalance.get()) g->ShowGold(gold);
}

// Bound to the helps in Build. The pulse points at the header's balance while the popup explains
// where gold comes from.
void Rewards::TellTooLittleGold() {
  if (screens::GoldBalance* g = objects_.gameGold) g->Pulse();
  session_.ShowPopup(kNotEnoughGoldPopup);
}

void Rewards::PurchaseCompleted() {
  if (!session_.HasData()) return;
  // Takes the clock's full current time, not just the date that Today gives.
  player::Motivation::SetMotivationSnoozStart(session_.GetDataInGame(), clock_());
  session_.SaveData("notDef");
}

// ---------------------------------------------------------------------------------- goals

player::AchievementInformations Rewards::RefreshStatistics(bool announce, bool flush) {
  // Without a loaded record the usage counters keep their defaults, and the database is still
  // asked for the reading figures.
  player::UsageCounters usage;
  if (session_.HasData()) {
    const player::DataInGame& d = session_.savedState().GetDataInGame();
    usage = {d.totalUsingSeconds, d.totalVisitDays, d.daysVisitInSequince};
  }
  const player::AchievementInformations info = session_.database().getAchievments(usage);
  achievements_->SetStatistics(info, announce, flush);
  return info;
}

player::AchievementInformations Rewards::getAchievments() { return RefreshStatistics(false); }

std::vector<int32_t> Rewards::weeklyVisits() {
  return session_.HasData() ? session_.GetDataInGame().weeklyVisits : std::vector<int32_t>{};
}

int32_t Rewards::ClaimAchievement(size_t row) {
  // Claiming comes before earning, so the claimed list is already updated when the gold's write
  // goes out and both reach the store together.
  const int32_t reward = achievements_->Claim(row);
  // The gold's write carries the claimed list with it; what it did not write goes now.
  if (reward > 0) gold_->Earn(reward, "an achievement");
  if (store_.dirty()) achievements_->SaveDataAchievement();
  return reward;
}

int32_t Rewards::GoldBalance() { return gold_->balance(); }

void Rewards::ShowHeaderInfor(const std::vector<std::string>& infors) {
  session_.ShowHeaderInfor(infors);
}

void Rewards::ShowScreen(const std::string& id) { session_.ShowScreen(id); }

// Before Build there is no popup, and a goal reached then passes without an announcement.
void Rewards::Announce(const player::AchievementData& row) {
  if (screens::AchievementPopUp* popup = objects_.achievementPopUp)
    popup->Announce(kReachedPrefix + row.achievementObject.inforAchievement);
}

}  // namespace hexaya
