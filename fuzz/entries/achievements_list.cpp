// The stored goals list (the store's "achievement"): read back and merged with the authored
// goals at start, counted into, claimed, and written again, which must read back as the same
// rows.
#include "engine/kvstore.h"
#include "engine/log.h"
#include "fuzz/entries/memory_file_ops.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"
#include "player/achievements.h"

namespace hexaya_fuzz::achievements_list {

namespace {

// Parsed on the first call and shared by every later input, so the authored goals cost nothing per
// run. If a handler throws on an empty result, the static stays uninitialized and the next call
// parses again.
const std::vector<player::AchievementGroup>& ShippedGroups() {
  static const std::vector<player::AchievementGroup> groups = [] {
    std::string error;
    auto parsed = player::ParseAchievementGroups(ShippedText("config/achievements.json"),
                                                 "config/achievements.json", &error);
    if (parsed.empty()) Expect(false, "the shipped goals read: " + error);
    return parsed;
  }();
  return groups;
}

}  // namespace

Verdict Run(std::string_view input) {
  engine::Log::Capture log;
  MemoryFileOps ops;
  engine::KeyValueStore store(ScratchFolder() / "not-on-disk" / "prefs.json", &ops);
  store.SetString(player::Achievements::kStoreKey, std::string(input));

  int dropped = 0;
  // Decides only the verdict at the end. Every check in between runs for unreadable input too,
  // since the goals must then still come out whole.
  const bool readable = player::ReadStoredAchievements(input, &dropped).has_value();

  player::Achievements goals(store, ShippedGroups());
  goals.LoadDataAchievement();
  // Checked before the loop below, which indexes both lists with the same i.
  Expect(goals.achievementDatas.size() == goals.achievementGroups.size(),
         "one row per authored goal, whatever was stored");
  for (size_t i = 0; i < goals.achievementDatas.size(); ++i)
    Expect(
        goals.achievementDatas[i].achievementsType == goals.achievementGroups[i].achievementsType,
        "the rows follow the authored order");

  // Counting and claiming never go past the ends of a goal.
  for (const player::AchievementGroup& group : goals.achievementGroups)
    goals.SetAchievement(group.achievementsType, 1, false);
  // Claims go by row position, while the counting above goes by goal type. Each row is claimed
  // once, complete or not, so a claim that pays nothing must return 0.
  for (size_t i = 0; i < goals.achievementDatas.size(); ++i) {
    const int32_t gold = goals.Claim(i);
    Expect(gold >= 0, "a claim credits no negative gold");
  }
  Expect(goals.numberAchievementComplete() >= 0, "the badge never counts below zero");

  goals.SaveDataAchievement(false);
  const std::string written = store.GetString(player::Achievements::kStoreKey);
  auto again = player::ReadStoredAchievements(written);
  Expect(again.has_value(), "a written list reads back");
  if (again) {
    // No dropped counter is passed to this second read, so a row lost on the way shows up here as
    // a smaller size.
    Expect(again->size() == goals.achievementDatas.size(), "every written row reads back");
    // Compares the text, not the rows: a value that changed in reading would be written
    // differently even when the row count matches.
    Expect(player::StoredAchievementsText(*again) == written,
           "a written list reads back unchanged");
  }

  // Unreadable input is refused before the dropped rows are looked at. Leaving rows out is still
  // an acceptance: with dropped at 2, the verdict is accepted and its text starts with "2 stored
  // rows".
  if (!readable) return Refused("the stored list is unreadable; the goals start again");
  if (dropped > 0)
    return Accepted(std::to_string(dropped) + " stored rows of no known goal left out");
  return Accepted();
}

}  // namespace hexaya_fuzz::achievements_list
