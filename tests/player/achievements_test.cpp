// The goals: the authored steps, counting and announcing, claims and their carry-over, and the
// merge of a stored list written by an older version with the goals authored now. Runs on a
// real store file in a temporary folder.
#include "player/achievements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/resources.h"

using namespace player;
namespace fs = std::filesystem;

namespace {

using Type = AchievementsType;

// Two small goals: wins at 1, 5, 10 (10, 20, 30 gold) and ayat read at 10, 50 (5 gold each).
constexpr const char* kGoals = R"({"achievementGroups": [
  {"achievementsType": 8, "nameAchievement": "المراحل", "goldReward": 10, "achievementObjects": [
    {"numRequestComplete": 1, "inforAchievement": "مرحلة"},
    {"numRequestComplete": 5, "inforAchievement": "خمس", "goldReward": 20},
    {"numRequestComplete": 10, "inforAchievement": "عشر", "goldReward": 30}]},
  {"achievementsType": 11, "nameAchievement": "الآيات", "goldReward": 5, "achievementObjects": [
    {"numRequestComplete": 10, "inforAchievement": "عشر آيات"},
    {"numRequestComplete": 50, "inforAchievement": "خمسون آية"}]}
]})";

std::vector<AchievementGroup> Goals(const char* text = kGoals) {
  std::string error;
  auto groups = ParseAchievementGroups(text, "goals", &error);
  EXPECT_FALSE(groups.empty()) << error;
  return groups;
}

class AchievementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("hexaya-goals-" + std::to_string(rd()));
    fs::create_directories(dir);
    store = std::make_unique<engine::KeyValueStore>(dir / "prefs.json");
  }
  void TearDown() override {
    store.reset();
    fs::remove_all(dir);
  }
  // The goals as a start would load them from the store.
  std::unique_ptr<Achievements> Load(const char* goals = kGoals) {
    auto a = std::make_unique<Achievements>(*store, Goals(goals));
    a->onReached = [this](const AchievementData& row) {
      reached.push_back(row.achievementObject.CompleteKey());
    };
    a->LoadDataAchievement();
    return a;
  }
  // What the store file on disk holds under "achievement".
  std::vector<AchievementData> OnDisk() {
    engine::KeyValueStore disk(dir / "prefs.json");
    return ReadStoredAchievements(disk.GetString(Achievements::kStoreKey))
        .value_or(std::vector<AchievementData>{});
  }

  fs::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
  std::vector<std::string> reached;
};

// ---------------------------------------------------------------------- authored goals

TEST(AchievementGoals, TheShippedGoalsAreTheOnesTheGameNeeds) {
  const std::vector<AchievementGroup> groups = LoadAchievementGroups(engine::Resources::Default());
  auto thresholds = [&](Type type) {
    std::vector<int32_t> out;
    for (const auto& g : groups)
      if (g.achievementsType == type)
        for (const auto& s : g.achievementObjects) out.push_back(s.numRequestComplete);
    return out;
  };
  EXPECT_EQ(thresholds(Type::READ_AYAT),
            (std::vector<int32_t>{10, 50, 100, 500, 1000, 3000, 6236}));
  EXPECT_EQ(thresholds(Type::COMPLETE_SURA), (std::vector<int32_t>{1, 10, 30, 60, 114}));
  EXPECT_EQ(thresholds(Type::DAYS_IN_SEQUENCE), (std::vector<int32_t>{3, 7, 30}));
  for (Type t : {Type::WIN_GAME, Type::WIN_DAILY_GAME, Type::USE_HINT_ONE_LETTER,
                 Type::USE_HINT_FULL_LETTER, Type::USE_SHUFFLE})
    EXPECT_FALSE(thresholds(t).empty()) << AchievementsTypeName(t);
  for (const auto& g : groups) {
    SCOPED_TRACE(std::string(AchievementsTypeName(g.achievementsType)));
    int32_t previous = 0;
    for (const auto& s : g.achievementObjects) {
      // Rewards grow with the step; texts are Arabic (they begin with an Arabic letter).
      EXPECT_GT(s.goldReward, previous);
      previous = s.goldReward;
      ASSERT_GE(s.inforAchievement.size(), 2u);
      EXPECT_EQ(uint8_t(s.inforAchievement[0]) & 0xF8, 0xD8);
    }
  }
}

TEST(AchievementGoals, ABadGoalsFileIsRefusedWithItsReason) {
  const char* bad[] = {
      "not json",
      R"({"achievementGroups": {}})",
      R"({"achievementGroups": [{"achievementsType": 99, "nameAchievement": "x", "goldReward": 1,
          "achievementObjects": [{"numRequestComplete": 1, "inforAchievement": "x"}]}]})",
      R"({"achievementGroups": [{"achievementsType": 8, "nameAchievement": "x", "goldReward": 1,
          "achievementObjects": [{"numRequestComplete": 5, "inforAchievement": "x"},
                                 {"numRequestComplete": 5, "inforAchievement": "y"}]}]})",
      R"({"achievementGroups": [{"achievementsType": 8, "nameAchievement": "x", "goldReward": 1,
          "achievementObjects": []}]})",
      R"({"achievementGroups": [{"achievementsType": 8, "nameAchievement": "x", "goldReward": 1,
          "achievementObjects": [{"numRequestComplete": 1, "inforAchievement": "x"}]},
          {"achievementsType": 8, "nameAchievement": "y", "goldReward": 1,
          "achievementObjects": [{"numRequestComplete": 1, "inforAchievement": "x"}]}]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_TRUE(ParseAchievementGroups(text, "goals", &error).empty()) << text;
    EXPECT_NE(error.find("goals: "), std::string::npos) << text;
  }
}

// ------------------------------------------------------------------ counting and claims

TEST_F(AchievementsTest, CountingReachesAStepOnceAndTheClaimMovesOnWithTheProgress) {
  auto a = Load();
  EXPECT_EQ(a->numberAchievementComplete(), 0);
  a->SetAchievement(Type::WIN_GAME, 1);
  EXPECT_EQ(a->numberAchievementComplete(), 1);
  EXPECT_EQ(reached, std::vector<std::string>{"WIN_GAME_1"});
  EXPECT_EQ(store->GetInt("WIN_GAME_1"), 1);
  a->SetAchievement(Type::WIN_GAME, 1);
  EXPECT_EQ(reached.size(), 1u);  // reached once
  // Written at once.
  EXPECT_EQ(OnDisk()[0].achievementObject.numCurrentAchievement, 2);

  EXPECT_EQ(a->Claim(0), 10);
  const AchievementData& row = a->achievementDatas[0];
  EXPECT_EQ(row.achievementObject.level, 2);
  EXPECT_EQ(row.achievementObject.numCurrentAchievement, 2);
  EXPECT_EQ(row.achievementObject.numRequestComplete, 5);
  EXPECT_EQ(row.goldReward, 20);
  EXPECT_FALSE(row.claimable());
  EXPECT_EQ(a->numberAchievementComplete(), 0);
  // A second claim of the same row gives nothing.
  EXPECT_EQ(a->Claim(0), 0);
  // Nothing counts for a goal that is not authored, or for nothing added.
  a->SetAchievement(Type::USE_SHUFFLE, 3);
  a->SetAchievement(Type::WIN_GAME, 0);
  EXPECT_EQ(a->achievementDatas[0].achievementObject.numCurrentAchievement, 2);
}

TEST_F(AchievementsTest, TheLastStepClaimedLeavesAFinishedRow) {
  auto a = Load();
  a->SetAchievement(Type::WIN_GAME, 12);
  EXPECT_EQ(a->Claim(0), 10);
  EXPECT_EQ(a->Claim(0), 20);
  EXPECT_EQ(a->Claim(0), 30);
  const AchievementData& row = a->achievementDatas[0];
  EXPECT_TRUE(row.finished());
  EXPECT_EQ(row.achievementObject.level, 3);
  EXPECT_EQ(a->Claim(0), 0);
  EXPECT_EQ(a->numberAchievementComplete(), 0);
}

TEST_F(AchievementsTest, StatisticsMoveTheReadingGoalsUpOnlyAndAnnounceWhenAsked) {
  auto a = Load();
  AchievementInformations info;
  info.doneAyatCount = 12;
  a->SetStatistics(info, false);
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(a->numberAchievementComplete(), 1);
  // Reached quietly: it is not announced later either.
  info.doneAyatCount = 13;
  a->SetStatistics(info, true);
  EXPECT_TRUE(reached.empty());
  info.doneAyatCount = 3;
  a->SetStatistics(info, true);
  EXPECT_EQ(a->achievementDatas[1].achievementObject.numCurrentAchievement, 13);
  EXPECT_EQ(a->Claim(1), 5);
  info.doneAyatCount = 50;
  a->SetStatistics(info, true);
  EXPECT_EQ(reached, std::vector<std::string>{"READ_AYAT_2"});
}

TEST_F(AchievementsTest, ClaimsAndProgressSurviveARestart) {
  {
    auto a = Load();
    a->SetAchievement(Type::WIN_GAME, 6);
    a->Claim(0);
    a->SaveDataAchievement();
  }
  store = std::make_unique<engine::KeyValueStore>(dir / "prefs.json");
  reached.clear();
  auto a = Load();
  a->SetAchievement(Type::WIN_GAME, 1);
  const AchievementData& row = a->achievementDatas[0];
  EXPECT_EQ(row.achievementObject.level, 2);
  EXPECT_EQ(row.achievementObject.numCurrentAchievement, 7);
  EXPECT_TRUE(row.claimable());
  // Step 2 was reached before the restart: it is not announced again.
  EXPECT_TRUE(reached.empty());
}

// ------------------------------------------------------------------- older stored lists

// A stored list of an older version: one row per case, merged with the goals of kGoals.
struct MergeCase {
  const char* name;
  const char* stored;  // the "private_ad" elements
  int32_t winLevel;
  int32_t winProgress;
  bool winFinished;
  int32_t ayatLevel;
  int32_t ayatProgress;
};

class AchievementsMerge : public AchievementsTest,
                          public ::testing::WithParamInterface<MergeCase> {};

TEST_P(AchievementsMerge, KeepsProgressAndClaimsUnderTheAuthoredGoals) {
  const MergeCase& c = GetParam();
  store->SetString(Achievements::kStoreKey, std::string(R"({"private_ad":[)") + c.stored + "]}");
  engine::Log::Capture capture;
  auto a = Load();
  ASSERT_EQ(a->achievementDatas.size(), 2u);
  const AchievementData& win = a->achievementDatas[0];
  const AchievementData& ayat = a->achievementDatas[1];
  EXPECT_EQ(win.achievementsType, Type::WIN_GAME);
  EXPECT_EQ(win.achievementObject.level, c.winLevel);
  EXPECT_EQ(win.achievementObject.numCurrentAchievement, c.winProgress);
  EXPECT_EQ(win.finished(), c.winFinished);
  EXPECT_EQ(ayat.achievementObject.level, c.ayatLevel);
  EXPECT_EQ(ayat.achievementObject.numCurrentAchievement, c.ayatProgress);
  // The authored texts, thresholds and rewards win over the stored ones.
  const AchievementGroup* group = a->Group(Type::WIN_GAME);
  const AchievementObject& authored = group->achievementObjects[size_t(c.winLevel - 1)];
  EXPECT_EQ(win.achievementObject.numRequestComplete, authored.numRequestComplete);
  EXPECT_EQ(win.achievementObject.inforAchievement, authored.inforAchievement);
  EXPECT_EQ(win.goldReward, authored.goldReward);
  EXPECT_EQ(win.nameAchievement, group->nameAchievement);
  // The merged list is what the store holds now.
  EXPECT_EQ(OnDisk(), a->achievementDatas);
}

INSTANTIATE_TEST_SUITE_P(
    OlderLists, AchievementsMerge,
    ::testing::Values(
        // Fewer goals: the missing one starts at its first step.
        MergeCase{"FewerGoals",
                  R"({"achievementsType":8,"nameAchievement":"old","goldReward":1,
                     "achievementObject":{"achievementsType":8,"numCurrentAchievement":7,
                     "numRequestComplete":3,"inforAchievement":"old","level":2,
                     "clickedReward":false,"showAchievement":false}})",
                  2, 7, false, 1, 0},
        // Other thresholds: two claims stay two claims, the count stays the count.
        MergeCase{"OtherThresholds",
                  R"({"achievementsType":8,"nameAchievement":"old","goldReward":1,
                     "achievementObject":{"achievementsType":8,"numCurrentAchievement":4,
                     "numRequestComplete":2,"inforAchievement":"old","level":2,
                     "clickedReward":true}},
                     {"achievementsType":11,"achievementObject":{"achievementsType":11,
                     "numCurrentAchievement":30,"numRequestComplete":100,"level":1}})",
                  3, 4, false, 1, 30},
        // More claims than the goal has steps now: finished on its last step.
        MergeCase{"MoreStepsClaimedThanAuthored",
                  R"({"achievementsType":8,"achievementObject":{"achievementsType":8,
                     "numCurrentAchievement":40,"numRequestComplete":40,"level":5,
                     "clickedReward":true}})",
                  3, 40, true, 1, 0},
        // Rows of unknown goals and broken rows are left out; the rest is kept.
        MergeCase{"UnknownAndBrokenRows",
                  R"({"achievementsType":99,"achievementObject":{"level":3}}, 17, "x",
                     {"achievementsType":11,"achievementObject":{"achievementsType":11,
                     "numCurrentAchievement":55,"numRequestComplete":50,"level":2,
                     "clickedReward":false}})",
                  1, 0, false, 2, 55},
        // Two rows of one goal: the one furthest on counts.
        MergeCase{"DuplicateRows",
                  R"({"achievementsType":8,"achievementObject":{"numCurrentAchievement":1,
                     "level":1}},
                     {"achievementsType":8,"achievementObject":{"numCurrentAchievement":6,
                     "level":2}})",
                  2, 6, false, 1, 0}),
    [](const auto& c) { return c.param.name; });

TEST_F(AchievementsTest, AnUnreadableStoredListIsKeptAsideAndTheGoalsStartAgain) {
  store->SetString(Achievements::kStoreKey, "{not json");
  engine::Log::Capture capture;
  auto a = Load();
  ASSERT_EQ(a->achievementDatas.size(), 2u);
  EXPECT_EQ(a->achievementDatas[0].achievementObject.level, 1);
  // The unreadable text is kept in a file of its own beside the store, as it was.
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(std::string("prefs.json.") +
                                                   Achievements::kStoreKey +
                                                   Achievements::kUnreadableKeySuffix,
                                               0) == 0)
      kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream file(kept[0]);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()),
            "{not json");
  EXPECT_TRUE(capture.Contains("cannot be read"));
}

// A game whose goals file is missing or damaged reads no goals: the progress stored on them
// stays as it is, through counting and saving, for the next game that can read them.
TEST_F(AchievementsTest, NoGoalsReadLeavesTheStoredProgressAsItIs) {
  {
    auto a = Load();
    a->SetAchievement(Type::WIN_GAME, 3);
    ASSERT_EQ(a->Claim(0), 10);
    a->SaveDataAchievement();
  }
  const std::string stored = store->GetString(Achievements::kStoreKey);
  {
    engine::Log::Capture capture;
    Achievements none(*store, {});
    none.LoadDataAchievement();
    EXPECT_TRUE(none.achievementDatas.empty());
    none.SetAchievement(Type::WIN_GAME, 1);
    none.SaveDataAchievement();
    EXPECT_TRUE(capture.Contains("no goals could be read"));
  }
  EXPECT_EQ(engine::KeyValueStore(dir / "prefs.json").GetString(Achievements::kStoreKey), stored);
  auto again = Load();
  EXPECT_EQ(again->achievementDatas[0].achievementObject.level, 2);
  EXPECT_EQ(again->achievementDatas[0].achievementObject.numCurrentAchievement, 3);
}

TEST(AchievementsStoredForm, RowsAreKeyedByTheirFieldsInsideTheArrayWrapper) {
  AchievementData row;
  row.achievementsType = Type::WIN_GAME;
  row.nameAchievement = "n";
  row.goldReward = 10;
  row.achievementObject.achievementsType = Type::WIN_GAME;
  row.achievementObject.level = 2;
  const std::string text = StoredAchievementsText({row});
  EXPECT_EQ(
      text.rfind(
          R"({"private_ad":[{"achievementsType":8,"nameAchievement":"n","goldReward":10,"achievementObject":{"achievementsType":8,"numCurrentAchievement":0,"numRequestComplete":1,)",
          0),
      0u);
  EXPECT_EQ(ReadStoredAchievements(text), (std::vector<AchievementData>{row}));
  EXPECT_FALSE(ReadStoredAchievements("[]"));
  EXPECT_EQ(AchievementsTypeName(Type::WIN_DAILY_GAME), "WIN_DAILY_GAME");
  EXPECT_FALSE(AchievementsTypeFromInt(0));
}

}  // namespace
