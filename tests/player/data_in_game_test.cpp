// The stored form of the saved state: exact bytes, round trip, and forgiving reads.
#include "player/data_in_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace player;

namespace {

// Every field away from its new-record value, so a swapped or missing key shows.
DataInGame KnownRecord() {
  // This record and kKnownText mirror each other. A field added here also needs its key in the
  // text, at the place where the writer puts it, or the byte for byte test fails.
  DataInGame d;
  d.randomLevels = true;
  d.diffLevel = 2;
  d.gold = 3;
  d.hearts = 4;
  d.hilals = 1234;
  d.hasCountHistoryHilals = true;
  d.hasTakeInitialHearts = true;
  d.hasOpenSetupPage = 1;
  d.scedualedHeartIncreasment = {"a", "b"};
  d.lastLevel = 7;
  d.currentTheme = 8;
  d.boosterShuffle = 9;
  d.boosterWordHintTile = 10;
  d.boosterShowFullWord = 11;
  d.levelDaily = 12;
  d.muteSound = true;
  d.muteMusic = true;
  d.dayGift = 7;
  d.monthGift = 3;
  d.yearGift = 2024;
  d.dayChallenge = 8;
  d.monthChallenge = 4;
  d.yearChallenge = 2025;
  d.newLevelDailyChallenge = true;
  d.ProgressEarnReward = 13;
  d.wordHintTileShowPosition = 14;
  // The nested record is optional and has to exist before its ranges can be filled. Only FQ and
  // JAma get a position, and the known text holds just those two keys, which pins that ranges
  // without an entry are left out.
  d.rangesProgress = RangesProgress{};
  d.rangesProgress->FQ = RangeProgress{"002255", "003001"};
  d.rangesProgress->JAma = RangeProgress{"078001", "078001"};
  // Stored as the number 5, not as a name, so reordering the Ranges enum would change what
  // existing records mean.
  d.currentRangeName = Ranges::JAma;
  d.showRate = false;
  d.showShare = false;
  d.motivationMessageParams = MotivationMessageParams{1, 2, 3, 2024, 5};
  d.lastVisitDate = "3/7/2024 4:05:09 PM";
  d.totalVisitDays = 15;
  d.daysVisitInSequince = 16;
  d.totalUsingSeconds = 17;
  d.onboardingPassed = true;
  d.weeklyVisits = {1, 0, 0, 1, 0, 0, 0};
  d.weeklyVisitsStartDayYear = {64, 2024};
  // The seed lies above 2147483647, the largest signed 32-bit value, so a writer or reader that
  // passed it through an int would fail the tests.
  d.levelInProgress = LevelProgress{"002003", 2, 4000000000u, 1, {}};
  d.levelInProgress->words = {{"ذلك", true, 0}, {"الكتاب", false, 2}};
  d.pendingBookings = {"002255", "112001"};
  d.textSizePercent = 150;
  d.reducedMotion = true;
  return d;
}

// The known record as the game wrote it before it kept the level in progress.
const char* const kKnownTextWithoutLevelInProgress =
    R"({"randomLevels":true,"diffLevel":2,"gold":3,"hearts":4,"hilals":1234,)"
    R"("hasCountHistoryHilals":true,"hasTakeInitialHearts":true,"hasOpenSetupPage":1,)"
    R"("scedualedHeartIncreasment":["a","b"],"lastLevel":7,"currentTheme":8,)"
    R"("boosterShuffle":9,"boosterWordHintTile":10,"boosterShowFullWord":11,"levelDaily":12,)"
    R"("muteSound":true,"muteMusic":true,"dayGift":7,"monthGift":3,"yearGift":2024,)"
    R"("dayChallenge":8,"monthChallenge":4,"yearChallenge":2025,)"
    R"("newLevelDailyChallenge":true,"ProgressEarnReward":13,"wordHintTileShowPosition":14,)"
    R"("rangesProgress":{"FQ":{"current":"002255","lastAllowed":"003001"},)"
    R"("JAma":{"current":"078001","lastAllowed":"078001"}},"currentRangeName":5,)"
    R"("showRate":false,"showShare":false,"motivationMessageParams":{"levelPassed":1,)"
    R"("snoozeStartDay":2,"snoozeStartMonth":3,"snoozeStartYear":2024,"showCount":5},)"
    R"("lastVisitDate":"3/7/2024 4:05:09 PM","totalVisitDays":15,"daysVisitInSequince":16,)"
    R"("totalUsingSeconds":17,"onboardingPassed":true,"weeklyVisits":[1,0,0,1,0,0,0],)"
    R"("weeklyVisitsStartDayYear":[64,2024]})";

// Cuts the closing brace off the older text and appends the four newer keys, so the older form
// stays an exact prefix up to that brace. The older text is a plain pointer to a literal, ready
// before this string is built at start-up.
const std::string kKnownText =
    std::string(kKnownTextWithoutLevelInProgress)
        .substr(0, std::string(kKnownTextWithoutLevelInProgress).size() - 1) +
    R"(,"levelInProgress":{"ID":"002003","diffLevel":2,"seed":4000000000,"part":1,)"
    R"("words":[{"word":"ذلك","completed":true,"hintShow":0},)"
    R"({"word":"الكتاب","completed":false,"hintShow":2}]},"pendingBookings":["002255","112001"],)"
    R"("textSizePercent":150,"reducedMotion":true})";

// Compares the whole string, so key order, number format and the lack of spacing all count.
// Renaming or moving a key fails here even when reading it back would still work.
TEST(StoredForm, KnownRecordIsWrittenByteForByte) {
  EXPECT_EQ(ToStoredText(KnownRecord()), kKnownText);
}

// The four keys absent from the older text must come back as new-record values: no level in
// progress, no pending bookings, 100 percent text size and motion not reduced. Absent keys are not
// reported as dropped.
TEST(StoredRead, ARecordWrittenBeforeTheLevelInProgressReadsUnchanged) {
  const ReadResult r = FromStoredText(kKnownTextWithoutLevelInProgress);
  // ASSERT rather than EXPECT, because the lines below dereference r.data, which a failed read
  // does not fill.
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.droppedKeys.empty());
  DataInGame expected = KnownRecord();
  expected.levelInProgress.reset();
  expected.pendingBookings.clear();
  expected.textSizePercent = 100;
  expected.reducedMotion = false;
  EXPECT_EQ(*r.data, expected);
}

// An extra key is tolerated at both depths, "layer" in the level and "glow" in a word. This
// differs from a missing or mistyped member, which costs the whole level.
TEST(StoredRead, UnknownKeysInTheLevelInProgressAreIgnored) {
  const ReadResult r = FromStoredText(
      R"({"levelInProgress":{"ID":"078001","diffLevel":3,"seed":7,"part":0,"layer":2,)"
      R"("words":[{"word":"عم","completed":false,"hintShow":1,"glow":true}]}})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.droppedKeys.empty());
  // The extra parentheses keep the macro from splitting the braced value at its commas.
  EXPECT_EQ(r.data->levelInProgress, (LevelProgress{"078001", 3, 7, 0, {{"عم", false, 1}}}));
}

// Absent nested records are written as null instead of being left out, so a new record still shows
// their keys.
TEST(StoredForm, NewRecordWritesAbsentNestedRecordsAsNull) {
  const std::string text = ToStoredText(DataInGame{});
  // Searching for neighbouring keys in one piece also checks their order and that nothing stands
  // between them.
  EXPECT_NE(text.find(R"("rangesProgress":null,"currentRangeName":0,"showRate":true)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("motivationMessageParams":null,"lastVisitDate":"")"), std::string::npos);
  EXPECT_NE(text.find(R"("levelInProgress":null,)"), std::string::npos);
  // No string in a new record contains a space, so one found here could only come from formatting.
  // The same check on the known record would trip over its visit date.
  EXPECT_EQ(text.find(' '), std::string::npos) << "no white space in the stored form";
}

// The filled record exercises the nested objects and lists, the new one the nulls and empty
// values. No key may be dropped in either, since the writer must not produce what the reader
// refuses.
TEST(StoredForm, RoundTripKeepsEveryField) {
  for (const DataInGame& d : {KnownRecord(), DataInGame{}}) {
    const ReadResult back = FromStoredText(ToStoredText(d));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.data, d);
    EXPECT_TRUE(back.droppedKeys.empty());
  }
}

// The bytes FF and FE never occur in valid UTF-8. The save has to succeed regardless and keep both
// list entries; what the broken entry turns into is left open, so only the list size is checked.
TEST(StoredForm, ArabicTextSurvivesAndBrokenBytesDoNotStopTheSave) {
  DataInGame d;
  d.scedualedHeartIncreasment = {"هلال", std::string("\xff\xfe")};
  const std::string text = ToStoredText(d);
  const ReadResult back = FromStoredText(text);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.data->scedualedHeartIncreasment[0], "هلال");
  EXPECT_EQ(back.data->scedualedHeartIncreasment.size(), 2u);
}

// ---- reading older, newer or damaged records ----

TEST(StoredRead, UnknownKeysIgnoredAndMissingKeysKeepNewRecordValues) {
  // Q2 comes without lastAllowed, which stays empty, and Q9 is no known range and is passed over.
  // Neither counts as a dropped key, because nothing known had a bad value.
  const ReadResult r = FromStoredText(
      R"({"gold":5,"someFutureField":{"x":[1,2]},"hilals":40,"rangesProgress":{"Q2":{"current":"007001"},"Q9":{}}})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.droppedKeys.empty());
  DataInGame expected;
  expected.gold = 5;
  expected.hilals = 40;
  expected.rangesProgress = RangesProgress{};
  expected.rangesProgress->Q2 = RangeProgress{"007001", ""};
  EXPECT_EQ(*r.data, expected);
  EXPECT_TRUE(r.data->showRate) << "a missing key keeps the new-record value true";
  EXPECT_FALSE(r.data->motivationMessageParams.has_value());
}

// A null must not overwrite a default: showRate stays true, not false, and the key is not listed
// as dropped.
TEST(StoredRead, NullCountsAsMissing) {
  const ReadResult r = FromStoredText(R"({"showRate":null,"rangesProgress":null,"gold":null})");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.droppedKeys.empty());
  EXPECT_EQ(*r.data, DataInGame{});
}

// The dropped keys are compared as a list, so their order matters. Nested ones are given as a
// dotted path from the top of the record, such as rangesProgress.FQ.current.
struct WrongTypeCase {
  const char* text;
  std::vector<std::string> dropped;
};

// GoogleTest finds this through the namespace of WrongTypeCase and prints the JSON text as the
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.text; }

class StoredReadWrongType : public ::testing::TestWithParam<WrongTypeCase> {};

// A bad value costs only its own key; the rest of the record is read.
TEST_P(StoredReadWrongType, DropsOnlyTheBadValue) {
  const ReadResult r = FromStoredText(GetParam().text);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.droppedKeys, GetParam().dropped);
  EXPECT_EQ(r.data->hearts, 9) << "the good key beside the bad one is read";
}

// Each text carries hearts 9 beside the bad value, which the shared test body relies on. The
// numbers sit at limits: 2.5 is not whole, 3000000000 exceeds a signed 32-bit int, and 4294967296
// is one more than an unsigned 32-bit seed can hold. One bad element costs the whole weeklyVisits
// list, while the ranges and the motivation record lose only the member at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredReadWrongType,
    ::testing::Values(
        WrongTypeCase{R"({"gold":"100","hearts":9})", {"gold"}},
        WrongTypeCase{R"({"diffLevel":2.5,"hearts":9})", {"diffLevel"}},
        WrongTypeCase{R"({"hilals":3000000000,"hearts":9})", {"hilals"}},
        WrongTypeCase{R"({"muteSound":1,"hearts":9})", {"muteSound"}},
        WrongTypeCase{R"({"weeklyVisits":[1,"x"],"hearts":9})", {"weeklyVisits"}},
        WrongTypeCase{R"({"lastVisitDate":5,"hearts":9})", {"lastVisitDate"}},
        WrongTypeCase{R"({"rangesProgress":[],"hearts":9})", {"rangesProgress"}},
        WrongTypeCase{
            R"({"rangesProgress":{"FQ":{"current":5,"lastAllowed":"001001"},"Q1":3},"hearts":9})",
            {"rangesProgress.FQ.current", "rangesProgress.Q1"}},
        WrongTypeCase{
            R"({"motivationMessageParams":{"showCount":true,"levelPassed":2},"hearts":9})",
            {"motivationMessageParams.showCount"}},
        // Half a level in progress cannot be put back: any bad member drops all of it.
        WrongTypeCase{R"({"levelInProgress":[],"hearts":9})", {"levelInProgress"}},
        WrongTypeCase{R"({"levelInProgress":{"ID":"002003","diffLevel":1,"part":0,)"
                      R"("words":[]},"hearts":9})",
                      {"levelInProgress"}},
        WrongTypeCase{R"({"levelInProgress":{"ID":"002003","diffLevel":1,"seed":-1,"part":0,)"
                      R"("words":[]},"hearts":9})",
                      {"levelInProgress"}},
        WrongTypeCase{R"({"levelInProgress":{"ID":"002003","diffLevel":1,"seed":4294967296,)"
                      R"("part":0,"words":[]},"hearts":9})",
                      {"levelInProgress"}},
        WrongTypeCase{R"({"levelInProgress":{"ID":"002003","diffLevel":1,"seed":1,"part":0,)"
                      R"("words":[{"completed":true,"hintShow":0}]},"hearts":9})",
                      {"levelInProgress"}},
        WrongTypeCase{R"({"levelInProgress":{"ID":"002003","diffLevel":1,"seed":1,"part":0,)"
                      R"("words":[{"word":"abc","completed":"yes","hintShow":0}]},"hearts":9})",
                      {"levelInProgress"}}));

// The parameterized cases check only which keys are dropped; this one checks the values. The bad
// current and showCount keep their defaults, empty and 0, while lastAllowed and levelPassed beside
// them are read.
TEST(StoredRead, NestedBadValuesKeepTheirGoodNeighbours) {
  const ReadResult r = FromStoredText(
      R"({"rangesProgress":{"FQ":{"current":5,"lastAllowed":"001001"}},"motivationMessageParams":{"showCount":true,"levelPassed":2}})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.data->rangesProgress->FQ, (RangeProgress{"", "001001"}));
  EXPECT_EQ(r.data->motivationMessageParams->levelPassed, 2);
  EXPECT_EQ(r.data->motivationMessageParams->showCount, 0);
}

// 12.0 has no fraction and reads as 12, whereas 2.5 in the cases above is dropped. The range
// number 3 maps to Q3.
TEST(StoredRead, WholeNumbersWrittenAsFloatsAreAccepted) {
  const ReadResult r = FromStoredText(R"({"gold":12.0,"currentRangeName":3})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.data->gold, 12);
  EXPECT_EQ(r.data->currentRangeName, Ranges::Q3);
}

// Valid JSON is not enough: a list, a number or a string at the top is refused, and so is a
// complete object followed by a stray x. Unlike a bad value inside a record, this yields no data
// at all, only an error text.
TEST(StoredRead, TextThatIsNotARecordGivesNoRecord) {
  for (const char* text : {"", "{", "not json", "[1,2]", "42", "\"Data\"", "{\"gold\":1}x"}) {
    const ReadResult r = FromStoredText(text);
    EXPECT_FALSE(r) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
}

}  // namespace
