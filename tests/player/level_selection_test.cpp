// Level selection: selecting a range, sequential play with its wrap-around, random play, joined
// groups, the levels list, the daily challenge, and starting a level with and without network.
#include "player/level_selection.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/random.h"

namespace player {
namespace {

// Stands in for the game around the selection. It holds a real saved state, which the selection
// changes in place, and records what the selection asks for so that tests can compare it.
struct FakeHost : LevelSelectionHost {
  DataInGame data;
  bool dailyChallenge = false;
  bool canShowMotivation = true;
  int saves = 0;
  bool playButtonDisabled = false;
  // One entry for each SetUpGame call: the level, the daily flag and the ayaPart flag.
  std::vector<std::tuple<std::string, bool, bool>> setUps;
  std::vector<std::string> calls;  // popups, hides and screens in call order

  DataInGame& GetDataInGame() override { return data; }
  void SaveData(const std::string&) override { ++saves; }
  // Creates the ranges record on first use, then returns the entry of whichever range
  // currentRangeName holds at that moment. The pointer leads into data, so writes through it
  // change the saved state itself.
  RangeProgress* assignCurrentProgress() override {
    if (!data.rangesProgress) data.rangesProgress.emplace();
    return data.rangesProgress->Assign(data.currentRangeName);
  }
  bool DailyChallengeMode() const override { return dailyChallenge; }
  void SetUpGame(const std::string& level, bool daily, bool ayaPart) override {
    setUps.emplace_back(level, daily, ayaPart);
  }
  bool CheckCanShowMotivation() override { return canShowMotivation; }
  void ShowPopup(const std::string& id) override { calls.push_back("popup " + id); }
  void HideAfterWait(const std::string& id) override { calls.push_back("hideAfterWait " + id); }
  void ShowScreen(const std::string& id) override { calls.push_back("screen " + id); }
  void DisablePlayButton() override { playButtonDisabled = true; }
  std::set<std::string> damaged;  // levels whose set-up fails
  // Judges only the level set up last, so the answer means something only after SetUpGame. Before
  // any set-up it is true.
  bool LevelIsPlayable() const override {
    return setUps.empty() || !damaged.contains(std::get<0>(setUps.back()));
  }
  void TellLevelSkipped(const std::string& level) override { calls.push_back("told " + level); }
};

// Four small suras of 7, 3, 2 and 4 ayat. In the first, ayat 2-3 and 4-5 are joined into groups,
// so its seven ayat make five levels: 1, 2, 4, 6 and 7.
content::QuranIndex TestIndex() {
  content::QuranIndex index;
  index.quranIndexList = {
      {1, 7, "a", {R"({"private_ad":[2,3]})", R"({"private_ad":[4,5]})"}, 0},
      {2, 3, "b", {}, 0},
      {3, 2, "c", {}, 0},
      {4, 4, "d", {}, 0},
  };
  return index;
}

// suraList holds the first and last sura of a range, both included: [1,4] covers all four test
// suras and [3,3] just one.
RangesData TestRanges(const content::QuranIndex& index) {
  return ParseRangesData(
      R"({"FQ":{"suraList":[1,4]},"Q1":{"suraList":[1,2]},"Q2":{"suraList":[3,4]},)"
      R"("Q3":{"suraList":[3,3]},"Q4":{"suraList":[2,4]},"JAma":{"suraList":[4,4]},)"
      R"("Custom":{"suraList":[1,4],"isCustom":true}})",
      index);
}

class Selection : public ::testing::Test {
 protected:
  // Dereferences without a check, so call Select first.
  RangeProgress& Progress() { return *selection.currentRangeProgress(); }
  // The position is stored before the range is set, because setting the range is what checks it
  // and fills in a start. With both strings empty, an entry already there is left alone, which is
  // how tests return to a range; if either is given, both are replaced.
  void Select(Ranges r, const std::string& current = "", const std::string& lastAllowed = "") {
    if (!current.empty() || !lastAllowed.empty()) {
      if (!host.data.rangesProgress) host.data.rangesProgress.emplace();
      *host.data.rangesProgress->Assign(r) = {current, lastAllowed};
    }
    selection.setCurrentRange(r);
  }
  // Needs at least one set-up, as back() on an empty vector is undefined.
  std::string LastSetUp() const { return std::get<0>(host.setUps.back()); }

  // Members are built in this order, and selection comes last because its constructor takes the
  // others. The fixed seed makes the random draws the same on each run.
  content::QuranIndex index = TestIndex();
  FakeHost host;
  engine::FixedNetworkReachability network{true};
  engine::Random random{42};
  LevelSelection selection{host, index, TestRanges(index), network, random};
};

// With nothing stored, both the current and the furthest position become 003001, the first aya of
// Q2, and that is saved once.
TEST_F(Selection, ARangeWithoutPositionStartsAtAyaOneOfItsFirstSura) {
  Select(Ranges::Q2);
  EXPECT_EQ(host.data.currentRangeName, Ranges::Q2);
  EXPECT_EQ(Progress(), (RangeProgress{"003001", "003001"}));
  EXPECT_EQ(host.data.rangesProgress->Q2, Progress()) << "the entry lives in the saved state";
  EXPECT_EQ(selection.currentRangeAyatArray(),
            (std::vector<std::string>{"003001", "003002", "004001", "004002", "004003", "004004"}));
  EXPECT_EQ(host.saves, 1);
}

// Each range keeps its own entry. FQ advances from 002002 to 002003, JAma then starts at its own
// first aya, and coming back to FQ finds 002003 again.
TEST_F(Selection, SwitchingRangesResumesWhereThePlayerLeft) {
  Select(Ranges::FQ, "002002", "002002");
  selection.GetNextLevel();
  Select(Ranges::JAma);
  EXPECT_EQ(Progress().current, "004001");
  Select(Ranges::FQ);
  EXPECT_EQ(Progress(), (RangeProgress{"002003", "002003"}));
}

TEST_F(Selection, SequentialPlayWalksTheRangeAndWrapsAtItsEnd) {
  struct Case {
    Ranges range;
    const char* current;
    const char* next;
  };
  const Case cases[] = {
      {Ranges::FQ, "001006", "001007"},    // within a sura
      {Ranges::FQ, "001007", "002001"},    // last aya of a sura that is not the range's last
      {Ranges::FQ, "004004", "001001"},    // last aya of the range: back to its start
      {Ranges::Q2, "004004", "003001"},    // the wrap goes to the range's own first sura
      {Ranges::Q3, "003002", "003001"},    // a range of one sura
      {Ranges::JAma, "004003", "004004"},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RangeName(c.range)) + " " + c.current);
    Select(c.range, c.current, "000000");
    // Taken after Select, which can save as well, so that only the effect of GetNextLevel is
    // measured. The step back to the start of a range counts as an advance like any other.
    const int saves = host.saves;
    const int advances = host.data.ProgressEarnReward;
    selection.GetNextLevel();
    EXPECT_EQ(Progress().current, c.next);
    EXPECT_EQ(host.data.ProgressEarnReward, advances + 1);
    EXPECT_EQ(host.saves, saves + 1);
  }
}

// current may go backwards but lastAllowed may not. Picking 001004 leaves 003001 as the furthest,
// and the wrap from 004004 to 001001 leaves 004004.
TEST_F(Selection, LastAllowedKeepsTheHighestPositionReached) {
  Select(Ranges::FQ, "002003", "002003");
  selection.GetNextLevel();
  EXPECT_EQ(Progress(), (RangeProgress{"003001", "003001"}));
  // Picking an earlier aya in the list, then wrapping past the end, never lowers it.
  selection.updateCurrentAya("001004");
  EXPECT_EQ(Progress(), (RangeProgress{"001004", "003001"}));
  Select(Ranges::FQ, "004004", "004004");
  selection.GetNextLevel();
  EXPECT_EQ(Progress(), (RangeProgress{"001001", "004004"}));
}

// The stored values are, in turn, too short, not digits, in a sura the index lacks, past the three
// ayat of sura 2, and aya zero. Each sends current to 002001, the start of Q4, while the valid
// lastAllowed of 002002 survives.
TEST_F(Selection, ABrokenStoredPositionStartsTheRangeAnew) {
  const char* broken[] = {"12", "abcdef", "009001", "002009", "002000"};
  for (const char* current : broken) {
    SCOPED_TRACE(current);
    // A fresh capture for each case, so a message logged for an earlier value cannot satisfy the
    // check.
    engine::Log::Capture log;
    Select(Ranges::Q4, current, "002002");
    EXPECT_EQ(Progress(), (RangeProgress{"002001", "002002"}));
    EXPECT_TRUE(log.Contains("names no aya"));
  }
}

TEST_F(Selection, CustomRangeCoversTheWholeQuranInOrder) {
  Select(Ranges::Custom);
  EXPECT_TRUE(selection.currentRange().isCustom);
  EXPECT_EQ(Progress().current, "001001");
  // The first sura gives five levels rather than seven because of its two joined pairs.
  EXPECT_EQ(selection.currentRangeAyatArray().size(), 5u + 3 + 2 + 4);
  selection.updateCurrentAya("003002");
  selection.GetNextLevel();
  EXPECT_EQ(Progress().current, "004001");
}

// The win still counts towards ProgressEarnReward although the position stays where it was.
TEST_F(Selection, RandomPlayDrawsLevelsOfTheRangeAndLeavesThePosition) {
  host.data.randomLevels = true;
  Select(Ranges::Q1, "001006", "002001");
  selection.GetNextLevel();
  EXPECT_EQ(Progress(), (RangeProgress{"001006", "002001"})) << "a win does not move it";
  EXPECT_EQ(host.data.ProgressEarnReward, 1);

  const auto& levels = selection.currentRangeAyatArray();
  const std::set<std::string> allowed(levels.begin(), levels.end());
  std::set<std::string> drawn;
  // Q1 has eight levels, five from the first sura and three from the second. The chance that 200
  // even draws miss one of them is far below one in a billion, so comparing the two sets is
  // reliable.
  for (int i = 0; i < 200; ++i) {
    selection.PlayGameLastLevel(false);
    EXPECT_EQ(allowed.count(LastSetUp()), 1u) << LastSetUp();
    drawn.insert(LastSetUp());
  }
  EXPECT_EQ(drawn, allowed) << "every level of the range can be drawn";
  EXPECT_EQ(drawn.count("001003"), 0u) << "the second aya of a group is not a level of its own";

  // A level picked from the list is played as picked.
  selection.updateCurrentAya("001004");
  // The argument true marks a level picked from the list, which takes precedence over the draw
  // even though randomLevels is still set.
  selection.PlayGameLastLevel(true);
  EXPECT_EQ(LastSetUp(), "001004");
}

// Random play goes back to a level left unfinished instead of drawing a new one, but only to
// one of the range in play left at the difficulty in force.
TEST_F(Selection, RandomPlayGoesBackToTheLevelLeftUnfinished) {
  struct Case {
    const char* stored;
    int storedDifficulty;
    bool resumed;
  };
  const Case cases[] = {
      {"002002", 2, true},   // in the range, same difficulty
      {"002002", 3, false},  // another difficulty
      {"003001", 2, false},  // outside the range
      {"009009", 2, false},  // no aya of the index
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " at difficulty " + std::to_string(c.storedDifficulty));
    host.data.randomLevels = true;
    host.data.diffLevel = 2;
    host.data.levelInProgress = LevelProgress{c.stored, c.storedDifficulty, 5, 0, {}};
    Select(Ranges::Q1, "001006", "002001");
    int resumed = 0;
    // One match could be luck, since 002002 is among the eight levels of Q1. Twenty in a row could
    // not, so 20 means resumed and anything less means drawn.
    for (int i = 0; i < 20; ++i) {
      selection.PlayGameLastLevel(false);
      resumed += LastSetUp() == c.stored;
    }
    if (c.resumed)
      EXPECT_EQ(resumed, 20);
    else
      EXPECT_LT(resumed, 20) << "levels are drawn (the stored one among them by chance)";
  }
  // A level picked from the list is played as picked.
  host.data.levelInProgress = LevelProgress{"002002", 2, 5, 0, {}};
  selection.updateCurrentAya("001004");
  selection.PlayGameLastLevel(true);
  EXPECT_EQ(LastSetUp(), "001004");
}

// The list is emptied while the stored position stays valid. There is nothing to draw from, so the
// draw has to fall back to the current level.
TEST_F(Selection, RandomPlayOnAnEmptyListPlaysTheCurrentLevel) {
  host.data.randomLevels = true;
  selection.rangesData.JAma.rangeAyatList.clear();
  Select(Ranges::JAma, "004002", "004002");
  EXPECT_EQ(selection.randomAya(), "004002");
}

// A daily challenge is played outside the range, so winning it changes neither the position nor
// the reward count, and nothing is saved.
TEST_F(Selection, DuringADailyChallengeAWinMovesNothing) {
  Select(Ranges::FQ, "001001", "001001");
  host.dailyChallenge = true;
  const int saves = host.saves;
  selection.GetNextLevel();
  EXPECT_EQ(Progress(), (RangeProgress{"001001", "001001"}));
  EXPECT_EQ(host.data.ProgressEarnReward, 0);
  EXPECT_EQ(host.saves, saves);
}

// Starting a level raises levelPassed from 3 to 4 while motivation may be shown. When the host
// says it may not, the next start sets the count back to 0 instead of pausing it.
TEST_F(Selection, StartingALevelSetsItUpAndShowsTheGame) {
  Select(Ranges::FQ, "002002", "002002");
  host.data.motivationMessageParams = MotivationMessageParams{3, 0, 0, 0, 1};
  selection.PlayGameLastLevel(false);
  ASSERT_EQ(host.setUps.size(), 1u);
  EXPECT_EQ(host.setUps[0], std::make_tuple(std::string("002002"), false, false));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"screen game"}));
  EXPECT_TRUE(host.playButtonDisabled);
  EXPECT_EQ(host.data.motivationMessageParams->levelPassed, 4);

  host.canShowMotivation = false;  // snoozed after a purchase
  selection.PlayGameLastLevel(false);
  EXPECT_EQ(host.data.motivationMessageParams->levelPassed, 0);
}

// With the whole range damaged, the selection must try one level, tell the player and return to
// the menu, not search on for a playable one. In sequential play and for a picked level the
// position moves on, so the next start does not meet the same level again; a drawn level leaves it
// alone.
TEST_F(Selection, ALevelWithDamagedContentIsSkippedWithoutCountingAnAdvance) {
  struct Case {
    const char* what;
    std::string current;
    bool random, fromList;
    std::string after;  // the position afterwards
  } cases[] = {
      {"sequential", "002002", false, false, "002003"},
      {"the last of a sura", "002003", false, false, "003001"},
      {"inside a group", "001002", false, false, "001004"},  // past the group 2-3
      {"picked from the list", "004002", true, true, "004003"},
      {"drawn in random play", "004002", true, false, "004002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigns into the existing object, so the selection keeps talking to the same host while its
    // counters, calls and damaged set start empty.
    host = FakeHost{};
    Select(Ranges::FQ, c.current, c.current);
    host.data.randomLevels = c.random;
    host.calls.clear();
    // Every level is damaged here, whichever is drawn.
    for (const auto& id : selection.currentRangeAyatArray()) host.damaged.insert(id);
    host.damaged.insert(c.current);
    selection.PlayGameLastLevel(c.fromList);
    ASSERT_EQ(host.setUps.size(), 1u);
    const std::string level = LastSetUp();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"told " + level, "screen menu"}));
    EXPECT_FALSE(host.playButtonDisabled);
    // This host does not move the position when a level is set up, so for 001002 the skip itself
    // has to pass over aya 3 and land on 001004.
    EXPECT_EQ(Progress().current, c.after);
    EXPECT_EQ(host.data.ProgressEarnReward, 0);
    // Counts every save since the host was renewed, including any made by Select.
    EXPECT_GE(host.saves, 2);
  }
}

// The fixture leaves requireNetworkToPlay untouched, so this pins the default: being offline
// neither blocks a start nor shows the internet popup, whether the level is picked or not.
TEST_F(Selection, WithoutNetworkALevelStartsAllTheSame) {
  Select(Ranges::FQ, "002002", "002002");
  network.Set(false);
  for (bool fromList : {false, true}) {
    host.calls.clear();
    host.setUps.clear();
    selection.PlayGameLastLevel(fromList);
    ASSERT_EQ(host.setUps.size(), 1u);
    EXPECT_EQ(host.setUps[0], std::make_tuple(std::string("002002"), false, false));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"screen game"}));
  }
}

// The refusal has to come before anything changes: no set-up, no rise of levelPassed, no move of
// the position, and the play button stays enabled. The calls are compared in order, with the popup
// before the menu.
TEST_F(Selection, WhenTheConfigurationRequiresANetworkNoLevelStartsWithoutOne) {
  Select(Ranges::FQ, "002002", "002002");
  host.data.motivationMessageParams = MotivationMessageParams{3, 0, 0, 0, 1};
  selection.requireNetworkToPlay = true;
  network.Set(false);
  for (bool fromList : {false, true}) {
    host.calls.clear();
    selection.PlayGameLastLevel(fromList);
    EXPECT_TRUE(host.setUps.empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"popup internet", "hideAfterWait internet",
                                                    "screen menu"}));
  }
  EXPECT_FALSE(host.playButtonDisabled);
  EXPECT_EQ(host.data.motivationMessageParams->levelPassed, 3);
  EXPECT_EQ(Progress().current, "002002");
  // With a network it starts.
  network.Set(true);
  host.calls.clear();
  selection.PlayGameLastLevel(false);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"screen game"}));
}

// The level record moves the position to the end of a joined group, so the win continues
// after the group; each aya of the group is booked.
struct RecordHost : content::LevelHost {
  // Both pointers must be set before a LevelData uses this host, since the overrides dereference
  // them unchecked.
  LevelSelection* selection = nullptr;
  DataInGame* data = nullptr;
  std::vector<std::pair<int, int>> booked;
  bool makeLevelPosition() const override { return false; }
  bool DailyChallengeMode() const override { return false; }
  bool randomLevels() const override { return data->randomLevels; }
  int diffLevel() const override { return 1; }
  // Passes the move on to the real selection, so the test covers the level record and the
  // selection working together.
  void updateCurrentAya(const std::string& id) override { selection->updateCurrentAya(id); }
  void addAyaProgress(int sura, int aya) override { booked.emplace_back(sura, aya); }
};

TEST_F(Selection, AJoinedGroupMovesThePositionPastTheGroup) {
  RecordHost recordHost;
  recordHost.selection = &selection;
  recordHost.data = &host.data;
  // Returns the same text for any path, since this test is about positions and not about the words
  // of a level.
  content::TextLoader texts = [](const std::string& path) {
    engine::TextResult result;
    result.path = path;
    result.text = "بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ";
    return result;
  };
  Select(Ranges::FQ, "001002", "001002");  // the first aya of the group [2, 3]
  content::LevelData level(recordHost, index, texts, random);
  ASSERT_TRUE(level.SetUp(Progress().current));
  // SetUp moved the position from 001002 to 001003, the end of the group. Without that, the win
  // would step from the first aya of the group.
  EXPECT_EQ(Progress(), (RangeProgress{"001003", "001003"}));
  // The position is advanced before the level is saved. Save must still book ayat 2 and 3, the
  // group it was set up with, and not the aya the position now names.
  selection.GetNextLevel();
  level.Save();
  EXPECT_EQ(Progress(), (RangeProgress{"001004", "001004"}));
  EXPECT_EQ(recordHost.booked, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));

  // In random play the record leaves the position alone.
  host.data.randomLevels = true;
  // 001004 begins the group 4-5, so in sequential play this set-up would move the position to
  // 001005.
  content::LevelData other(recordHost, index, texts, random);
  ASSERT_TRUE(other.SetUp("001004"));
  EXPECT_EQ(Progress().current, "001004");
}

}  // namespace
}  // namespace player
