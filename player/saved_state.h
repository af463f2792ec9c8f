// The live saved state of the player and everything that reads, writes or counts in it: the
// save under the key "Data", the start-up load in its fixed order, the first-play record, and
// the visit, usage-time and crescent counters. GameManager owns one SavedState and forwards
// its members of the same names to it.
//
// Losing nothing: any record that cannot be read well (a store file that does not parse, no
// "Data" beside other keys, a "Data" that is no text, a text that does not parse or holds a value
// of the wrong type) is kept aside byte for byte in a file beside the store, never inside it, and
// logged. The game then goes on from the last good copy (a second store, refreshed only at a
// start whose record read well), or from what could be read, or as a first play, and leaves a
// notice for the player (TakeRecoveryNotice). A store with nothing in it while the last good copy
// holds a record is a lost save too, not a first start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/aya_letters_counter.h"
#include "engine/kvstore.h"
#include "engine/routine.h"
#include "player/data_in_game.h"
#include "player/ranges.h"
#include "player/sqlite_helper.h"
#include "player/visits.h"

namespace engine {
class Resources;
}

namespace player {

// Where the history crescents come from: the progress database and the letters table.
class ReadingHistorySource {
 public:
  virtual ~ReadingHistorySource() = default;
  virtual std::vector<AyaReadCount> CountOldReadAyat() = 0;
  // May throw (engine::ContentError) when the table cannot be loaded.
  virtual content::QuranLetters LoadAyatCounts() = 0;
};

// The real source: the progress database and the letters table that ships with the game. Both
// references must outlive this object.
class DatabaseHistory : public ReadingHistorySource {
 public:
  DatabaseHistory(const SqliteHelper& database, const engine::Resources& resources)
      : database_(database), resources_(resources) {}
  std::vector<AyaReadCount> CountOldReadAyat() override;
  content::QuranLetters LoadAyatCounts() override;

 private:
  const SqliteHelper& database_;
  const engine::Resources& resources_;
};

// The steps of start-up that belong to other parts of the game, called by LoadData in order.
class LoadDataHost : public ReadingHistorySource {
 public:
  virtual void loadQuranIndex() = 0;
  virtual engine::Routine creatAndFillDB() = 0;
  virtual void setCurrentRange(Ranges range) = 0;
  virtual void RefreshBoosterLabels() = 0;
  // The screen "onboarding" when true, else the home screen.
  virtual void ShowFirstScreen(bool onboarding) = 0;
  virtual void SetUpSound(bool muteSound, bool muteMusic) = 0;
  virtual void RefreshSettingsPopup() = 0;
  // Called once the record is read or made and the database is ready, before the range is
  // selected: the record may hand wins to the database or take some from it.
  virtual void OnStateRead(DataInGame& /*data*/) {}
};

// Told to the player once after the stored state could not be read.
struct RecoveryNotice {
  // KeptWhatCouldBeRead: no good copy, so the record as read with its bad values replaced.
  enum class Kind { RestoredLastGoodCopy, KeptWhatCouldBeRead, StartedAnew };
  Kind kind = Kind::StartedAnew;
  std::string message;  // the text shown to the player
  std::string keptAt;   // where the unreadable state was put (a key or a file), for the log
};

class SavedState {
 public:
  static constexpr const char* kDataKey = "Data";
  // Unreadable texts are kept in a file named after the store + "." + kDataKey + this + a
  // timestamp (under a key kDataKey + this + a timestamp only when no file can be written).
  static constexpr const char* kUnreadableKeySuffix = ".unreadable-";
  // The authored first-play record under the assets folder.
  static constexpr const char* kFirstPlayPath = "config/first_play";
  // Suggested file of the last-good-copy store, beside the main store.
  static constexpr const char* kLastGoodFileName = "saved_state_last_good.json";

  // `store` holds "Data" and the achievement keys; `lastGood`, when given, holds the last good
  // copy. Both must outlive this object.
  SavedState(engine::KeyValueStore& store, DataInGame dataDefaultFirstPlayGame,
             Clock clock = SystemLocalNow, engine::KeyValueStore* lastGood = nullptr);

  // ---- what the upper layers hand down ----
  // True while a daily-challenge level is in play: saves are skipped.
  std::function<bool()> DailyChallengeMode;
  // Refreshes the analytics user properties from the record.
  std::function<void(const DataInGame&)> RefreshUserProperties;
  // Shows the crescent count on the header of the game screen.
  std::function<void(int32_t)> ShowHilals;
  // Told after each record that reached the disk (the store's save succeeded).
  std::function<void(const DataInGame&)> OnSaved;
  // Told after each save that did not reach the disk (the error is logged by then).
  std::function<void(const std::string& caller)> OnSaveFailed;

  // Developer mode of the template generator: the stored state is ignored.
  bool makeLevelPosition = false;
  // Set by a first play: the help hand of the first level is on.
  bool hasHelp = false;
  // False until LoadData has finished.
  bool appIsReady = false;

  // ---- the record ----
  bool HasData() const { return data_.has_value(); }
  // The live record; only after the state was read (HasData).
  DataInGame& GetDataInGame() { return *data_; }
  const DataInGame& GetDataInGame() const { return *data_; }
  const DataInGame& dataDefaultFirstPlayGame() const { return firstPlay_; }

  // Counts the usage time, then (outside a daily challenge) writes the record under "Data".
  // `caller` names the caller in the log only.
  void SaveData(const std::string& caller);
  // The start-up routine: index, database, record, range, labels, first screen, visits, save,
  // sound, ready, settings, history crescents.
  engine::Routine LoadData(LoadDataHost& host);
  // Reads the stored record or starts a first play, with the repairs of a stored record and
  // the recovery of an unreadable one (the record part of LoadData).
  void ReadStoredState();
  // Makes the first-play record, dated today, the live state.
  void LoadDataDefault();
  // The entry of rangesProgress of currentRangeName, created empty when absent; it becomes
  // currentRangeProgress. A range outside the enumeration leaves that unchanged.
  RangeProgress* assignCurrentProgress();
  RangeProgress* currentRangeProgress() const { return currentRangeProgress_; }
  // Removes every key of the store (and the last good copy): the next start is a first play.
  void clearAllData();

  // ---- visits, usage time and crescents ----
  Visits& visits() { return visits_; }
  void CalculateUsingTime();
  void OnApplicationFocus(bool focusStatus);
  void setVisitDaysCounters();
  // Adds crescents, shows them on the header and writes the record.
  void UpdateHilals(int32_t addHilalsCount);
  // Credits once the crescents of the reading history: repeat count times letters of each aya.
  // On any error nothing is added and the flag stays false, so the next start tries again.
  void countHilalsFromUserHistory(ReadingHistorySource& source);

  // True when this start made a new record (a first play, or nothing readable was left).
  bool madeFreshRecord() const { return freshRecord_; }

  // The notice of a recovery, once; nothing afterwards or when there was none.
  std::optional<RecoveryNotice> TakeRecoveryNotice();
  bool HasRecoveryNotice() const { return notice_.has_value(); }

 private:
  void SetLive(DataInGame data);
  // Repairs of step 5: ranges from the first-play record, old difficulty.
  void TakeStoredRecord(DataInGame data);
  void StartFirstPlay();
  // Keeps an unreadable text beside the store; where it went.
  std::string KeepAside(const std::string& text, const std::string& why);
  // Texts an older version kept inside the store go to files beside it.
  void MoveKeptTextsOut();
  void Recover(const std::string& why, const std::string& keptAt,
               std::optional<DataInGame> partial);
  std::optional<DataInGame> ReadLastGoodCopy();

  engine::KeyValueStore& store_;
  engine::KeyValueStore* lastGood_;
  DataInGame firstPlay_;
  Visits visits_;
  std::optional<DataInGame> data_;
  RangeProgress* currentRangeProgress_ = nullptr;
  std::optional<RecoveryNotice> notice_;
  bool freshRecord_ = false;
};

// Reads the authored first-play record. Throws engine::ContentError when it is missing, is not
// a record, or lacks rangesProgress or motivationMessageParams.
DataInGame LoadFirstPlayRecord(const engine::Resources& resources);
DataInGame FirstPlayRecordFromText(const std::string& text,
                                   const std::string& path = SavedState::kFirstPlayPath);

}  // namespace player
