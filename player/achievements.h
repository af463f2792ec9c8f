// The achievement goals: their authored steps (assets/config/achievements.json), the player's
// rows with progress and claims (stored under the key "achievement"), counting, claiming and
// the merge of a list stored by an older version with the goals authored now.
//
// Sections: types and records · parsing · Achievements.
//
// Progress is one count per goal that carries over from step to step: a claimed step hands
// its count to the next, whose threshold is a larger total. Counted goals grow with
// SetAchievement; the reading goals (ayat, suras, days in a row) follow the statistics.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/achievement_informations.h"

namespace engine {
class KeyValueStore;
class Resources;
}  // namespace engine

namespace player {

// ------------------------------------------------------------------- types and records

enum class AchievementsType : int32_t {
  USE_HINT_ONE_LETTER = 1,
  USE_HINT_FULL_LETTER = 2,
  USE_SHUFFLE = 3,
  BUY_HINT_ONE_LETTER = 4,
  BUY_HINT_FULL_LETTER = 5,
  BUY_SHUFFLE = 6,
  EARN_COIN = 7,
  WIN_GAME = 8,
  WIN_DAILY_GAME = 9,
  PLAYED = 10,
  // The reading goals, measured rather than counted.
  READ_AYAT = 11,
  COMPLETE_SURA = 12,
  DAYS_IN_SEQUENCE = 13,
};

// The member name ("WIN_GAME"); empty for a value outside the enumeration.
std::string_view AchievementsTypeName(AchievementsType type);
std::optional<AchievementsType> AchievementsTypeFromInt(int64_t value);

// One step of a goal.
struct AchievementObject {
  AchievementsType achievementsType = AchievementsType::WIN_GAME;
  int32_t numCurrentAchievement = 0;
  int32_t numRequestComplete = 1;
  std::string inforAchievement;  // shown right to left
  int32_t level = 0;             // step number within its goal, from 1
  bool clickedReward = false;
  bool showAchievement = false;
  int32_t goldReward = 0;  // the gold this step's claim gives

  int32_t GetCurrentAchievement() const;
  bool CheckCompleteAchievement() const;
  // The store key of this step's "reached" mark ("WIN_GAME_2").
  std::string CompleteKey() const;
  // Whether the step was marked reached in the store (a missing key is 0).
  bool completeAchievement(const engine::KeyValueStore& store) const;
  void SaveCompleteAchievement(engine::KeyValueStore& store) const;

  bool operator==(const AchievementObject&) const = default;
};

// One goal with all its steps; the step with level n at position n - 1.
struct AchievementGroup {
  AchievementsType achievementsType = AchievementsType::WIN_GAME;
  std::string nameAchievement;
  int32_t goldReward = 0;  // the reward of a step that names none
  std::vector<AchievementObject> achievementObjects;

  bool operator==(const AchievementGroup&) const = default;
};

// One row of the list: the goal and the step shown now.
struct AchievementData {
  AchievementsType achievementsType = AchievementsType::WIN_GAME;
  std::string nameAchievement;
  int32_t goldReward = 0;
  AchievementObject achievementObject;

  // The last step was claimed: nothing is left to reach.
  bool finished() const { return achievementObject.clickedReward; }
  // Reached and not claimed: the badge counts it and its claim button takes presses.
  bool claimable() const {
    return achievementObject.CheckCompleteAchievement() && !achievementObject.clickedReward;
  }

  bool operator==(const AchievementData&) const = default;
};

// ----------------------------------------------------------------------------- parsing

// The authored goals: {"achievementGroups": [{achievementsType, nameAchievement, goldReward,
// achievementObjects: [{numRequestComplete, inforAchievement, goldReward?}]}]}. Steps are
// numbered in order and must ask for growing totals. Empty, with `error`, on any fault.
std::vector<AchievementGroup> ParseAchievementGroups(std::string_view text, const std::string& path,
                                                     std::string* error);
std::vector<AchievementGroup> LoadAchievementGroups(const engine::Resources& resources);

// The stored list, element by element: an element that is not a row of a known goal is left
// out (and counted in `dropped`). Nothing when the text is not the array wrapper.
std::optional<std::vector<AchievementData>> ReadStoredAchievements(std::string_view text,
                                                                   int* dropped = nullptr);
std::string StoredAchievementsText(const std::vector<AchievementData>& rows);

// ------------------------------------------------------------------------- Achievements

class Achievements {
 public:
  static constexpr const char* kStoreKey = "achievement";
  static constexpr const char* kGroupsPath = "config/achievements";
  // An unreadable stored list is kept beside the store (or in it) under kStoreKey + this + a
  // timestamp.
  static constexpr const char* kUnreadableKeySuffix = ".unreadable-";

  // `store` must outlive this object.
  Achievements(engine::KeyValueStore& store, std::vector<AchievementGroup> groups);

  std::vector<AchievementGroup> achievementGroups;
  std::vector<AchievementData> achievementDatas;

  // Told when a step is reached for the first time while announcing (the AchievementPopUp).
  std::function<void(const AchievementData& row)> onReached;

  // Reads the stored list and merges it with the authored goals: one row per goal in authored
  // order, each at the step its claims lead to, with its progress; authored texts, thresholds
  // and rewards win. Writes the merged list when it differs from what was stored. With no goals
  // read it keeps the stored list as it is and never writes over it.
  void LoadDataAchievement();
  // Stores the rows under "achievement"; with flush the store is written to disk at once.
  void SaveDataAchievement(bool flush = true);

  // Adds to the progress of the goal of `type` and stores the list (written to disk unless
  // flush is false); announces the steps it reaches. Nothing for a type without a goal or an
  // add of 0 or less.
  void SetAchievement(AchievementsType type, int32_t addValue, bool flush = true);
  // The reading goals follow the statistics (never down); with announce, reached steps are
  // told. The list is written when it changed, or when flush asks.
  void SetStatistics(const AchievementInformations& info, bool announce, bool flush = false);

  // Rows reached and not claimed.
  int32_t numberAchievementComplete() const;
  // The row with its step replaced by the next step of its goal, carrying its progress; the
  // row itself (claimed) when its step is the last.
  AchievementData LoadNextAchievement(const AchievementData& data) const;
  // Claims the row at `index`: marks the step, moves the row on, keeps the list in the store
  // without writing it (the gold credit that follows writes both at once). Returns the gold to
  // credit; 0 and nothing changed when the row cannot be claimed.
  int32_t Claim(size_t index);

  const AchievementGroup* Group(AchievementsType type) const;
  AchievementData* Row(AchievementsType type);

 private:
  AchievementData FirstRow(const AchievementGroup& group) const;
  AchievementData MergedRow(const AchievementGroup& group, const AchievementData& stored) const;
  // The step `position` (0-based) of the group as a row step with `progress`.
  AchievementObject StepOf(const AchievementGroup& group, size_t position, int32_t progress) const;
  void SetProgress(AchievementData& row, int32_t value, bool announce);

  engine::KeyValueStore& store_;
  // The goals could not be read: the stored list is never written over.
  bool keepStored_ = false;
};

}  // namespace player
