/*
 * Holds the player's one live record, chooses at start-up where it comes from, and writes it back
 * to the store. ReadStoredState takes the stored text, or goes through Recover to the last good
 * copy, a partly read record or a first play. Each path ends in StartFirstPlay or
 * TakeStoredRecord, which replace the record through SetLive and then save through
 * UpdateHilals(0). Because of that early save, an unreadable text must be put aside before either
 * of them runs. Later changes reach the disk through SaveData.
 */
#include "player/saved_state.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "engine/log.h"
#include "engine/resources.h"

namespace player {
namespace {

constexpr const char* kTag = "saved state: ";

// For a record that was there but could not be read; the next text is for a store that held
// nothing while the last good copy still had a record.
constexpr const char* kRestoredMessage =
    "تعذرت قراءة حفظ اللعبة، فتابعنا من آخر نسخة سليمة محفوظة.";
constexpr const char* kMissingMessage = "لم نجد حفظ اللعبة، فتابعنا من آخر نسخة سليمة محفوظة.";
constexpr const char* kKeptWhatCouldBeReadMessage =
    "تعذرت قراءة بعض حفظ اللعبة، فتابعنا بما أمكن قراءته. النسخة القديمة محفوظة جانبا ولم تحذف.";
constexpr const char* kStartedAnewMessage =
    "تعذرت قراءة حفظ اللعبة، فبدأت اللعبة من جديد. النسخة القديمة محفوظة جانبا ولم تحذف.";

// Zero padding keeps the width fixed, so stamps sort by time as plain text: 09:07:02 ends in
// 090702. Two stamps made within one second are equal.
std::string Stamp(LocalDateTime t) {
  const LocalParts p = PartsOf(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace

SavedState::SavedState(engine::KeyValueStore& store, DataInGame dataDefaultFirstPlayGame,
                       Clock clock, engine::KeyValueStore* lastGood)
    : store_(store),
      lastGood_(lastGood),
      firstPlay_(std::move(dataDefaultFirstPlayGame)),
      visits_(std::move(clock)) {}

// ---- saving ----

void SavedState::SaveData(const std::string& caller) {
  if (!data_) {
    engine::Log::Warning(std::string(kTag) + "save from " + caller + " before the state exists");
    return;
  }
  // Runs before the daily-challenge test, so usage time is counted in the live record even when
  // nothing is written.
  CalculateUsingTime();
  // With no DailyChallengeMode set, saving goes ahead. When it answers true, the callbacks below
  // are skipped along with the write.
  if (DailyChallengeMode && DailyChallengeMode()) return;
  store_.SetString(kDataKey, ToStoredText(*data_));
  // A failed write leaves the live record as it is, and the next SaveData stores the whole record
  // again.
  if (!store_.Save()) {
    engine::Log::Error(std::string(kTag) + "save from " + caller + " not written to disk");
    if (OnSaveFailed) OnSaveFailed(caller);
  } else if (OnSaved) {
    OnSaved(*data_);
  }
  if (RefreshUserProperties) RefreshUserProperties(*data_);
}

// ---- loading ----

engine::Routine SavedState::LoadData(LoadDataHost& host) {
  host.loadQuranIndex();
  // The database has to be ready before the record is read, because the check for won ayat and
  // OnStateRead below both need it. The host must outlive this routine, which holds it by
  // reference across the wait.
  co_await host.creatAndFillDB();
  ReadStoredState();
  if (freshRecord_ && data_->hasCountHistoryHilals && !host.CountOldReadAyat().empty()) {
    // The database outlived the record: its wins earn their crescents again.
    engine::Log::Warning(std::string(kTag) +
                         "a new record while the progress database holds won ayat; their "
                         "crescents are credited at the end of start-up");
    // StartFirstPlay sets this flag to true, as a new player has no history to credit. Clearing it
    // lets the last step of this routine count the surviving wins.
    data_->hasCountHistoryHilals = false;
  }
  host.OnStateRead(*data_);
  host.setCurrentRange(data_->currentRangeName);
  host.RefreshBoosterLabels();
  host.ShowFirstScreen(!data_->onboardingPassed);
  // Comes before the save so that the new visit counts are written with it.
  setVisitDaysCounters();
  SaveData("notDef");
  host.SetUpSound(data_->muteSound, data_->muteMusic);
  appIsReady = true;
  host.RefreshSettingsPopup();
  if (!data_->hasCountHistoryHilals) countHilalsFromUserHistory(host);
}

// The tests run from the coarsest failure to the finest: whole file, type of the value, missing
// text, then content. Only a record that passes them all refreshes the last good copy.
void SavedState::ReadStoredState() {
  freshRecord_ = false;
  if (makeLevelPosition) {
    StartFirstPlay();
    return;
  }
  // Done before the search for other keys below, so that a kept text that was moved out is not
  // taken for a sign of a lost record.
  MoveKeptTextsOut();

  if (store_.loadFailed()) {
    const std::string kept = store_.brokenFileKeptAt().empty()
                                 ? store_.file().string() + " (left in place)"
                                 : store_.brokenFileKeptAt().string();
    Recover("the store file could not be read", kept, std::nullopt);
    return;
  }
  // KeepAside takes a text, which this value is not, so the whole file is kept instead.
  if (store_.HasKey(kDataKey) && !store_.HasString(kDataKey)) {
    const std::string why = std::string("\"") + kDataKey + "\" is not a text";
    Recover(why, store_.KeepFileAside(why).string(), std::nullopt);
    return;
  }
  const std::string text = store_.GetString(kDataKey);
  if (text.empty()) {
    // An empty text means the key is missing or holds nothing. Any other key shows that the game
    // was played before, so this is a lost record and not a first start.
    bool otherKeys = false;
    for (const std::string& key : store_.Keys()) otherKeys = otherKeys || key != kDataKey;
    if (otherKeys) {
      const std::string why = "the store holds no record";
      Recover(why, store_.KeepFileAside(why).string(), std::nullopt);
      return;
    }
    // Nothing stored. Only when the last good copy is gone too is this a first start.
    if (auto copy = ReadLastGoodCopy()) {
      engine::Log::Error(std::string(kTag) + "no saved state in " + store_.file().string() +
                         "; continuing from the last good copy");
      // The place is left empty because there was no old text to keep.
      notice_ = RecoveryNotice{RecoveryNotice::Kind::RestoredLastGoodCopy, kMissingMessage, ""};
      TakeStoredRecord(std::move(*copy));
      return;
    }
    StartFirstPlay();
    freshRecord_ = true;
    return;
  }

  ReadResult read = FromStoredText(text);
  // A record with dropped keys is readable but must not replace the last good copy, which may
  // still hold the proper values.
  if (read && read.droppedKeys.empty()) {
    if (lastGood_) {
      lastGood_->SetString(kDataKey, text);
      lastGood_->Save();
    }
    TakeStoredRecord(std::move(*read.data));
    return;
  }
  const std::string why = read ? "values of the wrong type: " + Join(read.droppedKeys) : read.error;
  // Must come before Recover, whose save writes a new record under the same key.
  const std::string kept = KeepAside(text, why);
  Recover(why, kept, read ? std::move(read.data) : std::nullopt);
}

// Tries the last good copy, then the partial record, then a first play. The notice starts as the
// worst case and is changed when a better source is found. A last good copy wins even over a
// partial record read from the newer text.
void SavedState::Recover(const std::string& why, const std::string& keptAt,
                         std::optional<DataInGame> partial) {
  engine::Log::Error(std::string(kTag) + "the saved state cannot be read well (" + why +
                     "); kept at " + keptAt);
  notice_ = RecoveryNotice{RecoveryNotice::Kind::StartedAnew, kStartedAnewMessage, keptAt};
  if (auto copy = ReadLastGoodCopy()) {
    notice_->kind = RecoveryNotice::Kind::RestoredLastGoodCopy;
    notice_->message = kRestoredMessage;
    engine::Log::Warning(std::string(kTag) + "continuing from the last good copy");
    TakeStoredRecord(std::move(*copy));
    return;
  }
  if (partial) {
    notice_->kind = RecoveryNotice::Kind::KeptWhatCouldBeRead;
    notice_->message = kKeptWhatCouldBeReadMessage;
    engine::Log::Warning(std::string(kTag) +
                         "no good copy; continuing from the record with its bad values replaced");
    TakeStoredRecord(std::move(*partial));
    return;
  }
  engine::Log::Warning(std::string(kTag) + "no good copy; starting as a first play");
  StartFirstPlay();
  freshRecord_ = true;
}

// Nothing is returned without a second store, without a text in it, or when the text fails to
// parse. A copy with dropped keys is still accepted.
std::optional<DataInGame> SavedState::ReadLastGoodCopy() {
  if (!lastGood_) return std::nullopt;
  const std::string text = lastGood_->GetString(kDataKey);
  if (text.empty()) return std::nullopt;
  ReadResult read = FromStoredText(text);
  if (!read) {
    engine::Log::Error(std::string(kTag) + "the last good copy is unreadable too: " + read.error);
    return std::nullopt;
  }
  return std::move(read.data);
}

// The two flags are set after the save inside UpdateHilals, so they reach the disk with the next
// one; LoadData saves again after the visit counters.
void SavedState::StartFirstPlay() {
  LoadDataDefault();
  UpdateHilals(0);
  data_->hasTakeInitialHearts = true;
  data_->hasCountHistoryHilals = true;
}

void SavedState::TakeStoredRecord(DataInGame data) {
  SetLive(std::move(data));
  // Adding zero still brings a negative stored count up to 0, shows it and saves.
  UpdateHilals(0);
  // Fills in only a wholly absent set of positions. A single absent range is left to
  // assignCurrentProgress.
  if (!data_->rangesProgress) data_->rangesProgress = firstPlay_.rangesProgress;
  // Difficulty 0 becomes 1 with random levels switched on; other values keep their own
  // randomLevels setting.
  if (data_->diffLevel == 0) {
    data_->diffLevel = 1;
    data_->randomLevels = true;
  }
}

// Copies firstPlay_ and leaves it unchanged, because TakeStoredRecord may need its positions
// later. The gift date comes from the clock given to the constructor.
void SavedState::LoadDataDefault() {
  SetLive(firstPlay_);
  const LocalParts today = PartsOf(visits_.Now());
  data_->dayGift = static_cast<int32_t>(today.day);
  data_->monthGift = static_cast<int32_t>(today.month);
  data_->yearGift = today.year;
  data_->newLevelDailyChallenge = false;
  hasHelp = true;
  if (RefreshUserProperties) RefreshUserProperties(*data_);
}

// The record is replaced only here, so the cached pointer cannot outlast it.
// currentRangeProgress() then gives null until assignCurrentProgress runs again.
void SavedState::SetLive(DataInGame data) {
  data_ = std::move(data);
  currentRangeProgress_ = nullptr;  // pointed into the record just replaced
}

std::string SavedState::KeepAside(const std::string& text, const std::string& why) {
  const std::string kept =
      store_.KeepValueAside(kDataKey, kUnreadableKeySuffix, text, Stamp(visits_.Now()));
  // No file could be written: the store itself keeps it, and is written now.
  if (store_.HasKey(kept) && !store_.Save())
    engine::Log::Error(std::string(kTag) + "could not write the copy kept aside (" + why + ")");
  return kept;
}

void SavedState::MoveKeptTextsOut() {
  const std::string prefix = std::string(kDataKey) + kUnreadableKeySuffix;
  for (const std::string& key : store_.Keys()) {
    // Finding the prefix at position 0 means the key starts with it; what follows is the old
    // stamp, reused for the file. The key is deleted only once a file was written, otherwise the
    // text stays for the next start to try.
    if (key.rfind(prefix, 0) != 0 || !store_.HasString(key)) continue;
    const std::string stamp = key.substr(prefix.size());
    if (!store_.KeepBeside(std::string(".") + prefix, store_.GetString(key), stamp).empty())
      store_.DeleteKey(key);
  }
}

// The pointer returned leads into the live record and is good only until that is replaced. Without
// a record, or with a range outside the enumeration, the earlier pointer comes back, which may be
// null.
RangeProgress* SavedState::assignCurrentProgress() {
  if (!data_ || !RangeFromInt(static_cast<int32_t>(data_->currentRangeName))) {
    return currentRangeProgress_;
  }
  if (!data_->rangesProgress) data_->rangesProgress.emplace();
  currentRangeProgress_ = data_->rangesProgress->Assign(data_->currentRangeName);
  return currentRangeProgress_;
}

// Both stores have to be emptied, or the next start would find the last good copy and restore it
// as a lost save. The live record stays in memory, so a later SaveData would write it again.
void SavedState::clearAllData() {
  store_.DeleteAll();
  store_.Save();
  if (lastGood_) {
    lastGood_->DeleteAll();
    lastGood_->Save();
  }
}

std::optional<RecoveryNotice> SavedState::TakeRecoveryNotice() {
  // Moving from an optional leaves it engaged, so the reset is what makes the notice appear once.
  auto notice = std::move(notice_);
  notice_.reset();
  return notice;
}

// ---- visits, usage time and crescents ----

void SavedState::CalculateUsingTime() {
  if (data_) visits_.CalculateUsingTime(*data_);
}

void SavedState::OnApplicationFocus(bool focusStatus) {
  // Focus can change before the record is read, so null is passed then.
  visits_.OnApplicationFocus(focusStatus, data_ ? &*data_ : nullptr);
}

void SavedState::setVisitDaysCounters() {
  if (data_) visits_.setVisitDaysCounters(*data_);
}

void SavedState::UpdateHilals(int32_t addHilalsCount) {
  if (!data_) return;
  // The sum is made in 64 bits and then clamped: 5 with -8 added gives 0, and 2147483600 with 100
  // added gives 2147483647 instead of overflowing. In a daily challenge the new count stays in
  // memory, as SaveData returns early.
  const int64_t total = static_cast<int64_t>(data_->hilals) + addHilalsCount;
  data_->hilals =
      static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
  if (ShowHilals) ShowHilals(data_->hilals);
  SaveData("notDef");
}

void SavedState::countHilalsFromUserHistory(ReadingHistorySource& source) {
  if (!data_) return;
  // Collected locally, so an early return leaves the record untouched. An aya read 3 times with 40
  // letters adds 120.
  int64_t sum = 0;
  try {
    const content::QuranLetters letters = source.LoadAyatCounts();
    for (const AyaReadCount& row : source.CountOldReadAyat()) {
      const auto& suras = letters.surasLetters;
      // The order matters: the sura is known to be in range before it is used to look up the
      // number of its ayat. Both count from 1, the tables from 0.
      if (row.sura < 1 || static_cast<size_t>(row.sura) > suras.size() || row.aya < 1 ||
          static_cast<size_t>(row.aya) >
              suras[static_cast<size_t>(row.sura - 1)].ayasLetters.size()) {
        engine::Log::Error(std::string(kTag) + "history crescents: aya " +
                           std::to_string(row.sura) + ":" + std::to_string(row.aya) +
                           " is outside the letters table; nothing added, tried again next start");
        return;
      }
      const int32_t perAya =
          suras[static_cast<size_t>(row.sura - 1)].ayasLetters[static_cast<size_t>(row.aya - 1)];
      sum += static_cast<int64_t>(row.repeatCount) * perAya;
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "history crescents not counted: " + e.what());
    return;
  }
  // Set before UpdateHilals, which saves, so that flag and crescents go out in the same write and
  // the history is not credited twice.
  data_->hasCountHistoryHilals = true;
  UpdateHilals(
      static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
}

std::vector<AyaReadCount> DatabaseHistory::CountOldReadAyat() {
  return database_.CountOldReadAyat();
}

content::QuranLetters DatabaseHistory::LoadAyatCounts() {
  content::AyaLettersCounter counter;
  counter.LoadAyatCounts(resources_);
  return std::move(counter.quranLetters);
}

// ---- the first-play record ----

DataInGame FirstPlayRecordFromText(const std::string& text, const std::string& path) {
  // Stricter than the reading of a player's record: a single dropped key is an error here, because
  // this text is authored and there is nothing to fall back on.
  ReadResult read = FromStoredText(text);
  if (!read) throw engine::ContentError(path, read.error);
  if (!read.droppedKeys.empty()) {
    throw engine::ContentError(path, "values of the wrong type: " + Join(read.droppedKeys));
  }
  // TakeStoredRecord copies these positions into stored records that have none, so they must
  // exist.
  if (!read.data->rangesProgress) throw engine::ContentError(path, "no rangesProgress");
  if (!read.data->motivationMessageParams) {
    throw engine::ContentError(path, "no motivationMessageParams");
  }
  return std::move(*read.data);
}

DataInGame LoadFirstPlayRecord(const engine::Resources& resources) {
  return FirstPlayRecordFromText(resources.ReadTextOrThrow(SavedState::kFirstPlayPath),
                                 SavedState::kFirstPlayPath);
}

}  // namespace player
