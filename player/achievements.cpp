/*
 * Keeps the player's progress on authored goals and works out the gold due for each finished step.
 * Goals are parsed from JSON into groups of rising steps, and achievementDatas holds one row per
 * group, showing the step being worked on. LoadDataAchievement merges the stored rows into the
 * authored goals and has to run before progress is reported, since a save would otherwise replace
 * the stored list with fresh rows. SetAchievement and SetStatistics both go through SetProgress,
 * which announces a step when it is reached. Claim pays a step out and puts the next one in its
 * row.
 */
#include "player/achievements.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "content/json_array.h"
#include "engine/file_ops.h"
#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace player {

namespace {

constexpr const char* kGoalsTag = "[Achievements] ";

using Json = nlohmann::ordered_json;

struct TypeName {
  AchievementsType type;
  const char* name;
};
// Serves as both the name table and the list of accepted numbers, so a type left out here is
// refused when read. The names are part of CompleteKey, and changing one would orphan the marks
// stored under it.
constexpr TypeName kTypeNames[] = {
    {AchievementsType::USE_HINT_ONE_LETTER, "USE_HINT_ONE_LETTER"},
    {AchievementsType::USE_HINT_FULL_LETTER, "USE_HINT_FULL_LETTER"},
    {AchievementsType::USE_SHUFFLE, "USE_SHUFFLE"},
    {AchievementsType::BUY_HINT_ONE_LETTER, "BUY_HINT_ONE_LETTER"},
    {AchievementsType::BUY_HINT_FULL_LETTER, "BUY_HINT_FULL_LETTER"},
    {AchievementsType::BUY_SHUFFLE, "BUY_SHUFFLE"},
    {AchievementsType::EARN_COIN, "EARN_COIN"},
    {AchievementsType::WIN_GAME, "WIN_GAME"},
    {AchievementsType::WIN_DAILY_GAME, "WIN_DAILY_GAME"},
    {AchievementsType::PLAYED, "PLAYED"},
    {AchievementsType::READ_AYAT, "READ_AYAT"},
    {AchievementsType::COMPLETE_SURA, "COMPLETE_SURA"},
    {AchievementsType::DAYS_IN_SEQUENCE, "DAYS_IN_SEQUENCE"},
};

// A whole number of the JSON value that fits an int32, or nothing.
std::optional<int32_t> Int(const Json& j, const char* key) {
  auto it = j.find(key);
  // A fraction, 3.0 included, or a number in quotes counts as absent.
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  // Checked in 64 bits before narrowing, so 3000000000 gives nothing instead of a wrapped negative
  // number.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return int32_t(v);
}

// A missing key and a value of another type both give an empty string, which the goal parser then
// reports as missing.
std::string Str(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Bool(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::optional<AchievementsType> TypeOf(const Json& j) {
  auto it = j.find("achievementsType");
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return AchievementsTypeFromInt(it->get<int64_t>());
}

// The ordered JSON type writes keys in the order they are set here. LoadDataAchievement compares
// the resulting text with the stored one, so reordering these lines causes one rewrite of each
// player's list.
Json ToJson(const AchievementObject& o) {
  Json j = Json::object();
  j["achievementsType"] = int32_t(o.achievementsType);
  j["numCurrentAchievement"] = o.numCurrentAchievement;
  j["numRequestComplete"] = o.numRequestComplete;
  j["inforAchievement"] = o.inforAchievement;
  j["level"] = o.level;
  j["clickedReward"] = o.clickedReward;
  j["showAchievement"] = o.showAchievement;
  j["goldReward"] = o.goldReward;
  return j;
}

// The type is written here and again inside the step; RowFromJson reads only this outer one and
// copies it to the step.
Json ToJson(const AchievementData& d) {
  Json j = Json::object();
  j["achievementsType"] = int32_t(d.achievementsType);
  j["nameAchievement"] = d.nameAchievement;
  j["goldReward"] = d.goldReward;
  j["achievementObject"] = ToJson(d.achievementObject);
  return j;
}

// Only a row without a known type is given up; other missing or mistyped fields get a default. Of
// the step's fields, the merge later uses just the level, the progress and the two flags, while
// texts, targets and rewards come from the authored goals.
std::optional<AchievementData> RowFromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  const std::optional<AchievementsType> type = TypeOf(j);
  if (!type) return std::nullopt;
  AchievementData d;
  d.achievementsType = *type;
  d.nameAchievement = Str(j, "nameAchievement");
  d.goldReward = Int(j, "goldReward").value_or(0);
  AchievementObject& o = d.achievementObject;
  o.achievementsType = *type;
  if (auto it = j.find("achievementObject"); it != j.end() && it->is_object()) {
    // The lower bounds keep damaged values usable: progress cannot be negative, a target is at
    // least 1 and levels start at 1.
    o.numCurrentAchievement = std::max(0, Int(*it, "numCurrentAchievement").value_or(0));
    o.numRequestComplete = std::max(1, Int(*it, "numRequestComplete").value_or(1));
    o.inforAchievement = Str(*it, "inforAchievement");
    o.level = std::max(1, Int(*it, "level").value_or(1));
    o.clickedReward = Bool(*it, "clickedReward");
    o.showAchievement = Bool(*it, "showAchievement");
    o.goldReward = Int(*it, "goldReward").value_or(0);
  } else {
    o.level = 1;
  }
  return d;
}

// Steps claimed so far by a stored row: every step before the one shown, and that one when
// its reward was taken.
int32_t Claims(const AchievementData& d) {
  // At level 3, an unclaimed step gives 2 and a claimed one gives 3. The result is also the
  // 0-based index of the next step to work on.
  return std::max(0, d.achievementObject.level - 1) + (d.achievementObject.clickedReward ? 1 : 0);
}

}  // namespace

// ------------------------------------------------------------------- types and records

std::string_view AchievementsTypeName(AchievementsType type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return {};
}

std::optional<AchievementsType> AchievementsTypeFromInt(int64_t value) {
  for (const TypeName& t : kTypeNames)
    if (int64_t(t.type) == value) return t.type;
  return std::nullopt;
}

// Capped at the target, so 12 of 10 reads as 10. The uncapped number stays in the field, because
// the next step goes on counting from it.
int32_t AchievementObject::GetCurrentAchievement() const {
  return std::min(numCurrentAchievement, numRequestComplete);
}

bool AchievementObject::CheckCompleteAchievement() const {
  return numCurrentAchievement >= numRequestComplete;
}

// Type and level together, such as WIN_GAME_2, so each step of a goal has its own mark.
std::string AchievementObject::CompleteKey() const {
  return std::string(AchievementsTypeName(achievementsType)) + "_" + std::to_string(level);
}

// The mark lives under its own key beside the stored list and records that the step was reached,
// not that its reward was taken.
bool AchievementObject::completeAchievement(const engine::KeyValueStore& store) const {
  return store.GetInt(CompleteKey(), 0) != 0;
}

void AchievementObject::SaveCompleteAchievement(engine::KeyValueStore& store) const {
  store.SetInt(CompleteKey(), 1);
}

// ----------------------------------------------------------------------------- parsing

std::vector<AchievementGroup> ParseAchievementGroups(std::string_view text, const std::string& path,
                                                     std::string* error) {
  // A single fault rejects the whole document: each error path returns an empty list, never the
  // groups read so far.
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return std::vector<AchievementGroup>{};
  };
  // With exceptions switched off, broken JSON comes back as a discarded value, tested on the next
  // line.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto list = doc.find("achievementGroups");
  if (list == doc.end() || !list->is_array()) return fail("\"achievementGroups\" must be a list");
  std::vector<AchievementGroup> groups;
  for (size_t g = 0; g < list->size(); ++g) {
    const Json& entry = (*list)[g];
    const std::string where = "achievementGroups[" + std::to_string(g) + "]";
    if (!entry.is_object()) return fail(where + " must be an object");
    AchievementGroup group;
    const std::optional<AchievementsType> type = TypeOf(entry);
    if (!type) return fail(where + ".achievementsType names no achievement type");
    // Row and Group look goals up by type and stop at the first match, so a second goal of the
    // same type could not be reached.
    for (const AchievementGroup& other : groups)
      if (other.achievementsType == *type)
        return fail(where + ": a second goal of type " + std::string(AchievementsTypeName(*type)));
    group.achievementsType = *type;
    group.nameAchievement = Str(entry, "nameAchievement");
    // The -1 stands for a missing or mistyped reward, so the check for negative values catches
    // these as well.
    group.goldReward = Int(entry, "goldReward").value_or(-1);
    if (group.nameAchievement.empty()) return fail(where + ".nameAchievement is missing");
    if (group.goldReward < 0) return fail(where + ".goldReward must be a whole number, 0 or more");
    auto steps = entry.find("achievementObjects");
    if (steps == entry.end() || !steps->is_array() || steps->empty())
      return fail(where + ".achievementObjects must be a list of steps");
    // Starting at 0 forces the first target to be at least 1. Targets have to rise strictly: 5,
    // 10, 10 fails at the third step.
    int32_t previous = 0;
    for (size_t s = 0; s < steps->size(); ++s) {
      const Json& step = (*steps)[s];
      const std::string at = where + ".achievementObjects[" + std::to_string(s) + "]";
      if (!step.is_object()) return fail(at + " must be an object");
      AchievementObject o;
      o.achievementsType = *type;
      // The level comes from the place in the list, 1 for the first step; a level written in the
      // file is not read.
      o.level = int32_t(s + 1);
      o.numRequestComplete = Int(step, "numRequestComplete").value_or(0);
      if (o.numRequestComplete <= previous)
        return fail(at + ".numRequestComplete must be larger than the step before");
      previous = o.numRequestComplete;
      o.inforAchievement = Str(step, "inforAchievement");
      if (o.inforAchievement.empty()) return fail(at + ".inforAchievement is missing");
      // A step without a usable reward of its own takes the group's.
      o.goldReward = Int(step, "goldReward").value_or(group.goldReward);
      if (o.goldReward < 0) return fail(at + ".goldReward must be 0 or more");
      group.achievementObjects.push_back(std::move(o));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// A failed read and a failed parse both end in an empty list and one logged error.
// LoadDataAchievement takes the empty list as a sign to leave the player's stored progress
// untouched.
std::vector<AchievementGroup> LoadAchievementGroups(const engine::Resources& resources) {
  std::string error;
  std::vector<AchievementGroup> groups;
  if (engine::TextResult text = resources.ReadText(Achievements::kGroupsPath))
    groups = ParseAchievementGroups(*text.text, Achievements::kGroupsPath, &error);
  else
    error = text.path + ": " + text.reason;
  if (groups.empty()) engine::Log::Error(std::string(kGoalsTag) + "no goals: " + error);
  return groups;
}

// No value means the text as a whole is unreadable, and the caller then sets it aside. Single bad
// rows are only counted, and `dropped` is written just when the list could be read.
std::optional<std::vector<AchievementData>> ReadStoredAchievements(std::string_view text,
                                                                   int* dropped) {
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto list = doc.find(content::JsonArray::kKey);
  // A valid object without the list is a player with no rows yet, not a damaged store.
  if (list == doc.end()) return std::vector<AchievementData>{};
  if (!list->is_array()) return std::nullopt;
  std::vector<AchievementData> rows;
  int bad = 0;
  for (const Json& element : *list) {
    if (auto row = RowFromJson(element))
      rows.push_back(std::move(*row));
    else
      ++bad;
  }
  if (dropped) *dropped = bad;
  return rows;
}

std::string StoredAchievementsText(const std::vector<AchievementData>& rows) {
  Json list = Json::array();
  for (const AchievementData& row : rows) list.push_back(ToJson(row));
  Json doc = Json::object();
  doc[content::JsonArray::kKey] = std::move(list);
  return doc.dump();
}

// ------------------------------------------------------------------------- Achievements

Achievements::Achievements(engine::KeyValueStore& store, std::vector<AchievementGroup> groups)
    : achievementGroups(std::move(groups)), store_(store) {
  // Each goal starts at its first step with no progress; the store is not read until
  // LoadDataAchievement. The store is held by reference and has to outlive this object.
  for (const AchievementGroup& g : achievementGroups) achievementDatas.push_back(FirstRow(g));
}

const AchievementGroup* Achievements::Group(AchievementsType type) const {
  for (const AchievementGroup& g : achievementGroups)
    if (g.achievementsType == type) return &g;
  return nullptr;
}

// The pointer leads into achievementDatas and does not survive LoadDataAchievement, which replaces
// that vector.
AchievementData* Achievements::Row(AchievementsType type) {
  for (AchievementData& d : achievementDatas)
    if (d.achievementsType == type) return &d;
  return nullptr;
}

// Copies the authored step and sets progress and claim on the copy, so the goals themselves never
// change. `position` is 0-based and has to lie inside the group.
AchievementObject Achievements::StepOf(const AchievementGroup& group, size_t position,
                                       int32_t progress) const {
  AchievementObject o = group.achievementObjects[position];
  o.numCurrentAchievement = std::max(0, progress);
  o.clickedReward = false;
  return o;
}

AchievementData Achievements::FirstRow(const AchievementGroup& group) const {
  AchievementData d;
  d.achievementsType = group.achievementsType;
  d.nameAchievement = group.nameAchievement;
  d.achievementObject = StepOf(group, 0, 0);
  d.goldReward = d.achievementObject.goldReward;
  return d;
}

// The stored row supplies only how far the player got; names, targets and rewards are taken from
// the goals as they are authored now, so changed texts and amounts reach existing players.
AchievementData Achievements::MergedRow(const AchievementGroup& group,
                                        const AchievementData& stored) const {
  AchievementData d = FirstRow(group);
  const size_t steps = group.achievementObjects.size();
  const size_t claims = size_t(Claims(stored));
  const int32_t progress = stored.achievementObject.numCurrentAchievement;
  // With three steps, two claims open the third, and three claims keep the last one shown as
  // claimed. If a fourth step is authored later, three claims are fewer than four, so it opens
  // with the progress kept.
  if (claims >= steps) {
    d.achievementObject = StepOf(group, steps - 1, progress);
    d.achievementObject.clickedReward = true;
  } else {
    d.achievementObject = StepOf(group, claims, progress);
  }
  d.achievementObject.showAchievement = stored.achievementObject.showAchievement;
  d.goldReward = d.achievementObject.goldReward;
  return d;
}

void Achievements::LoadDataAchievement() {
  const std::string text = store_.GetString(kStoreKey);
  if (achievementGroups.empty()) {
    // The goals could not be read (their file is missing or damaged): the player's progress on
    // them stays stored as it is for a game whose goals can be read.
    keepStored_ = true;
    achievementDatas.clear();
    engine::Log::Error(std::string(kGoalsTag) +
                       "no goals could be read; the stored list is kept as it is");
    return;
  }
  std::vector<AchievementData> stored;
  // An empty value is a first start and goes on to fresh rows without any error.
  if (!text.empty()) {
    int dropped = 0;
    if (auto rows = ReadStoredAchievements(text, &dropped)) {
      stored = std::move(*rows);
      if (dropped > 0)
        engine::Log::Warning(std::string(kGoalsTag) + "left out " + std::to_string(dropped) +
                             " stored rows of no known goal");
    } else {
      // Copied aside before the merge, because the save at the end writes the new list under the
      // original key.
      const std::string kept =
          store_.KeepValueAside(kStoreKey, kUnreadableKeySuffix, text, engine::LocalTimestamp());
      engine::Log::Error(std::string(kGoalsTag) + "the stored list cannot be read; kept as " +
                         kept + ", the goals start again");
    }
  }
  std::vector<AchievementData> merged;
  // Going through the goals rather than the stored rows gives exactly one row per goal, in
  // authored order.
  for (const AchievementGroup& group : achievementGroups) {
    // Of several stored rows of one goal the one furthest on counts.
    const AchievementData* best = nullptr;
    for (const AchievementData& row : stored) {
      if (row.achievementsType != group.achievementsType) continue;
      // Claims are compared before progress: a row at level 2 with progress 5 beats an unclaimed
      // level 1 with progress 9. On a full tie the earlier row stays.
      if (!best || Claims(row) > Claims(*best) ||
          (Claims(row) == Claims(*best) && row.achievementObject.numCurrentAchievement >
                                               best->achievementObject.numCurrentAchievement))
        best = &row;
    }
    merged.push_back(best ? MergedRow(group, *best) : FirstRow(group));
  }
  // These rows have a valid type but no goal in the current list, so the merge above passed them
  // over.
  for (const AchievementData& row : stored)
    if (!Group(row.achievementsType))
      engine::Log::Warning(std::string(kGoalsTag) + "stored goal " +
                           std::string(AchievementsTypeName(row.achievementsType)) +
                           " is no longer authored; its row is dropped");
  achievementDatas = std::move(merged);
  // Writes only when the merge changed something, such as a new goal, a dropped row or a different
  // reward.
  if (StoredAchievementsText(achievementDatas) != text) SaveDataAchievement();
}

// The list goes into the store each time, but only `flush` asks for the store to be written to
// disk; without it the change waits for a later Save.
void Achievements::SaveDataAchievement(bool flush) {
  if (keepStored_) return;
  store_.SetString(kStoreKey, StoredAchievementsText(achievementDatas));
  if (flush && !store_.Save())
    engine::Log::Error(std::string(kGoalsTag) + "the list was not written to disk");
}

// Acts on the crossing from unfinished to finished: going from 9 to 10 of 10 counts, from 10 to 11
// does not.
void Achievements::SetProgress(AchievementData& row, int32_t value, bool announce) {
  AchievementObject& step = row.achievementObject;
  const bool wasComplete = step.CheckCompleteAchievement();
  step.numCurrentAchievement = std::max(0, value);
  if (wasComplete || !step.CheckCompleteAchievement() || step.clickedReward) return;
  // Read before the mark is set, otherwise the step would look announced already. The mark is set
  // even when `announce` is false, so a step reached silently is not announced later.
  const bool told = step.completeAchievement(store_);
  step.SaveCompleteAchievement(store_);
  if (announce && !told && onReached) onReached(row);
}

void Achievements::SetAchievement(AchievementsType type, int32_t addValue, bool flush) {
  AchievementData* row = Row(type);
  if (!row || addValue <= 0) return;
  // Added in 64 bits and capped at the int32 maximum, so a long-running counter stops there
  // instead of turning negative.
  const int64_t sum = int64_t(row->achievementObject.numCurrentAchievement) + addValue;
  SetProgress(*row, int32_t(std::min<int64_t>(sum, INT32_MAX)), true);
  SaveDataAchievement(flush);
}

// Takes totals, not increments, and only ever raises a row. A streak that reached 7 days and then
// fell back to 1 leaves the goal at 7.
void Achievements::SetStatistics(const AchievementInformations& info, bool announce, bool flush) {
  // Starting from `flush` makes a requested write happen even if none of the totals moved.
  bool changed = flush;
  const std::pair<AchievementsType, int32_t> measures[] = {
      {AchievementsType::READ_AYAT, info.doneAyatCount},
      {AchievementsType::COMPLETE_SURA, info.completedSuraCount},
      {AchievementsType::DAYS_IN_SEQUENCE, info.daysVisitInSequince},
  };
  for (const auto& [type, value] : measures) {
    AchievementData* row = Row(type);
    if (!row || value <= row->achievementObject.numCurrentAchievement) continue;
    SetProgress(*row, value, announce);
    changed = true;
  }
  if (changed) SaveDataAchievement();
}

int32_t Achievements::numberAchievementComplete() const {
  return int32_t(std::count_if(achievementDatas.begin(), achievementDatas.end(),
                               [](const AchievementData& d) { return d.claimable(); }));
}

// Levels are 1-based, so the current level is also the index of the next step: level 2 of three
// leads to index 2, the third step. After the last step, or for a goal that is not authored, the
// row stays where it is, marked as claimed.
AchievementData Achievements::LoadNextAchievement(const AchievementData& data) const {
  AchievementData next = data;
  const AchievementGroup* group = Group(data.achievementsType);
  const size_t position = size_t(std::max(1, data.achievementObject.level));
  if (!group || position >= group->achievementObjects.size()) {
    next.achievementObject.clickedReward = true;
    return next;
  }
  // Progress carries over uncapped, so the next step may be complete as soon as it appears.
  next.achievementObject = StepOf(*group, position, data.achievementObject.numCurrentAchievement);
  next.goldReward = next.achievementObject.goldReward;
  return next;
}

// Returns the gold and leaves crediting it to the caller. An index out of range or a row that
// cannot be claimed gives 0 and changes nothing.
int32_t Achievements::Claim(size_t index) {
  if (index >= achievementDatas.size()) return 0;
  AchievementData& row = achievementDatas[index];
  if (!row.claimable()) return 0;
  // Taken before the row moves on, since its goldReward then belongs to the next step.
  const int32_t gold = row.goldReward;
  // StepOf clears this flag when a next step opens; on the last step it stays set, so the same
  // reward cannot be claimed twice.
  row.achievementObject.clickedReward = true;
  row = LoadNextAchievement(row);
  // A next step the progress already reaches is not announced later.
  if (row.claimable()) row.achievementObject.SaveCompleteAchievement(store_);
  SaveDataAchievement(false);
  engine::Log::Info(std::string(kGoalsTag) + "claimed " + row.nameAchievement + ": " +
                    std::to_string(gold) + " gold");
  return gold;
}

}  // namespace player
