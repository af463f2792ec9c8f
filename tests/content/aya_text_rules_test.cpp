// Candidate words, the shipped form of aya texts, parts, joined groups and the letters table.
#include "content/aya_text_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/aya_letters_counter.h"
#include "content/word_candidates.h"
#include "engine/resources.h"

namespace content {
namespace {

namespace rules = aya_rules;

// Short Arabic tokens: three-letter words, a two-letter word, a tatweel word, a pause mark.
const std::string kW1 = "\u0643\u062A\u0628";                          // 3 letters
const std::string kW2 = "\u0642\u064E\u0627\u0644\u064E";              // 3 letters with vowels
const std::string kW3 = "\u0671\u0644\u0644\u064E\u0651\u0647\u0650";  // wasla: 4 letters
const std::string kShort = "\u0645\u0650\u0646";                       // 2 letters
const std::string kTatweel =
    "\u064A\u064E\u0640\u0670\u0623\u064E\u064A\u0651\u064F\u0647\u064E\u0627";
const std::string kPause = "\u06D7";

TEST(CandidateWords, FollowTheWordRule) {
  // position 0 never counts; short, tatweel, pause and "*" tokens never do; repeats count once
  const std::vector<std::string> tokens{
      kW1, kW2, kShort, kTatweel, kPause, "*", kW3, "\u0642\u0627\u0644", "", kW1};
  const auto got = CandidateWords(tokens);
  const std::vector<CandidateWord> expected{
      {1, "\u0642\u0627\u0644"}, {6, "\u0627\u0644\u0644\u0647"}, {9, "\u0643\u062A\u0628"}};
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(CandidateWords({kW1}).empty());  // a one-word aya has nothing to find
  EXPECT_TRUE(CandidateWords({}).empty());
}

TEST(SplitTokens, SplitsAtEverySingleSpace) {
  EXPECT_EQ(SplitTokens("a  b "), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitTokens(""), std::vector<std::string>{""});
  EXPECT_EQ(rules::FileTokens("a b\nc d"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

struct ShippedCase {
  const char* name;
  std::string source;
  std::string shipped;
};
void PrintTo(const ShippedCase& c, std::ostream* os) { *os << c.name; }

class ShippedText : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedText, FollowsTheTextRulesAndMapsBack) {
  const auto& c = GetParam();
  EXPECT_EQ(rules::ShippedAyaText(c.source), c.shipped);
  EXPECT_EQ(rules::SourceFromShipped(c.shipped), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedText,
    ::testing::Values(
        // a pause mark after a word becomes its own token
        ShippedCase{"PauseAfterWord", kW1 + "\u06DB " + kW2 + "\u06D6",
                    kW1 + " \u06DB " + kW2 + " \u06D6"},
        // two marks ending one word become two tokens
        ShippedCase{"TwoMarks", kW1 + "\u06DC\u06D7 " + kW2, kW1 + " \u06DC \u06D7 " + kW2},
        // a small seen inside a word is a letter sign: the word stays whole
        ShippedCase{"SeenInsideWord", "\u064A\u064E\u0628\u06E1\u0635\u064F\u06DC\u0637\u064F",
                    "\u064A\u064E\u0628\u06E1\u0635\u064F\u06DC\u0637\u064F"},
        // the four private marks and nothing else change; tatweel and thin space stay
        ShippedCase{"Replacements", "\u0628\u0657\u065E\u0656\u0652 \u0640\u2009\u0670",
                    "\u0628\u08F0\u08F1\u08F2\u06DF \u0640\u2009\u0670"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShippedText, CollapsesSpacesAndTrims) {
  EXPECT_EQ(rules::ShippedAyaText("  " + kW1 + "   " + kW2 + " "), kW1 + " " + kW2);
}

// Tokens "t1".."tN", with pause marks after the given 1-based numbers.
std::vector<std::string> Tokens(size_t n, std::vector<size_t> pausesAfter = {}) {
  std::vector<std::string> out;
  for (size_t i = 1; i <= n; ++i) {
    out.push_back("t" + std::to_string(i));
    for (size_t p : pausesAfter) {
      if (p == i) out.push_back(kPause);
    }
  }
  return out;
}

std::vector<size_t> PartSizes(const std::vector<std::vector<std::string>>& parts) {
  std::vector<size_t> sizes;
  for (const auto& p : parts) sizes.push_back(p.size());
  return sizes;
}

TEST(SplitIntoParts, CutsLongAyatAtPauseMarksOrAtTwelve) {
  struct Case {
    const char* name;
    std::vector<std::string> tokens;
    std::vector<size_t> sizes;
  };
  const std::vector<Case> cases{
      {"TwentyTokensStayWhole", Tokens(20), {20}},
      {"NoMarkCutsAtTwelve", Tokens(30), {12, 12, 6}},
      // marks are tokens 5 and 12: cut after 12, the last in the window
      {"CutAfterLastMarkInWindow", Tokens(24, {4, 10}), {12, 14}},
      {"CutAfterMarkAtSixteen", Tokens(25, {9, 14}), {16, 11}},
      // a mark before token 8 does not count
      {"MarkBeforeWindowIgnored", Tokens(25, {5}), {12, 14}},
      {"TwentyOne", Tokens(21), {12, 9}},
      {"MarkAfterWindowIgnored", Tokens(20, {16}), {12, 9}},
      // second part of 18 tokens: a mark as its token 16 would leave 2, so the window ends at
      // 13 and the cut falls at 12; a mark as its token 13 is taken
      {"WindowKeepsFiveBehind", Tokens(29, {27}), {12, 12, 6}},
      {"MarkAtEdgeOfShortWindow", Tokens(29, {24}), {12, 13, 5}},
  };
  for (const auto& c : cases) {
    const auto parts = rules::SplitIntoParts(c.tokens);
    EXPECT_EQ(PartSizes(parts), c.sizes) << c.name;
    std::vector<std::string> joined;
    for (const auto& p : parts) joined.insert(joined.end(), p.begin(), p.end());
    EXPECT_EQ(joined, c.tokens) << c.name;
  }
}

TEST(SplitIntoParts, NeverLeavesAShortLastPartOrALongPart) {
  for (size_t n = 21; n <= 120; ++n) {
    for (size_t mark : {0u, 8u, 13u, 16u}) {
      auto tokens = Tokens(n, {mark, mark + 14, mark + 29});
      const auto parts = rules::SplitIntoParts(tokens);
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LE(parts[i].size(), rules::kMaxPartTokens) << n << "/" << mark;
        EXPECT_GE(parts[i].size(), rules::kMinPartTokens) << n << "/" << mark;
      }
    }
  }
}

// A sura given as the token counts of its ayat, each aya made of distinct 3-letter words
// after a first token, so that an aya of n tokens has n-1 candidates.
std::vector<std::vector<std::string>> Sura(std::vector<size_t> tokensPerAya) {
  static const std::vector<std::string> letters = {"\u0628", "\u062A", "\u062B", "\u062C",
                                                   "\u062D", "\u062E", "\u062F"};
  std::vector<std::vector<std::string>> sura;
  size_t word = 0;
  for (size_t n : tokensPerAya) {
    std::vector<std::string> aya;
    for (size_t i = 0; i < n; ++i, ++word) {
      aya.push_back(letters[word % 7] + letters[(word / 7) % 7] + letters[(word / 49) % 7]);
    }
    sura.push_back(aya);
  }
  return sura;
}

TEST(JoinedGroups, JoinShortAyatUntilThereAreEnoughWords) {
  struct Case {
    const char* name;
    std::vector<size_t> ayat;
    std::vector<std::vector<int>> groups;
  };
  const std::vector<Case> cases{
      // 1 token: no candidate; with aya 2 the group (w * w w) has 2 and the next aya is long
      {"TwoShortAyat", {1, 2, 9}, {{1, 2}}},
      // one-token ayat: each aya after the first adds a candidate, so 3 are reached at 4 ayat
      {"StopsAtThreeCandidates", {1, 1, 1, 1, 1, 1, 1}, {{1, 2, 3, 4}, {5, 6, 7}}},
      // 2 candidates and a next aya of 9 tokens: not taken in
      {"LongNextAyaNeedsFewCandidates", {3, 9, 4}, {}},
      // 1 candidate: even a long next aya is taken in
      {"OneCandidateTakesLongAya", {2, 12, 6}, {{1, 2}}},
      {"EnoughAlone", {4, 4, 4}, {}},
      // the last aya of a sura has no next aya
      {"LastAyaAlone", {6, 1}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::JoinedGroups(Sura(c.ayat)), c.groups) << c.name;
  }
}

TEST(JoinedGroups, TakeFiveAyatAtMost) {
  // ayat of one two-letter word never reach 3 candidates
  const std::vector<std::vector<std::string>> sura(7, std::vector<std::string>{kShort});
  EXPECT_EQ(rules::JoinedGroups(sura), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {6, 7}}));
}

TEST(LettersTable, LoadsAndAnswersBySuraAndAya) {
  AyaLettersCounter counter;
  QuranLetters table{{SuraLetters{{19, 17}}, SuraLetters{{3}}}};
  counter.LoadAyatCountsFromText(LettersTableToJson(table));
  EXPECT_EQ(counter.quranLetters, table);
  EXPECT_EQ(counter.LettersOf(1, 2), 17);
  EXPECT_EQ(counter.LettersOf(2, 1), 3);
  EXPECT_EQ(counter.LettersOf(2, 2), 0);
  EXPECT_EQ(counter.LettersOf(3, 1), 0);
}

TEST(LettersTable, BrokenTablesAreContentErrors) {
  AyaLettersCounter counter;
  counter.LoadAyatCountsFromText(R"({"surasLetters":[{"ayasLetters":[5]}]})");
  for (const std::string bad :
       {"", "[]", R"({"surasLetters":[{"ayasLetters":["x"]}]})", R"({"surasLetters":7})",
        "{\"surasLetters\":[", R"({"surasLetters":[{"ayasLetters":[1e300]}]})",
        R"({"surasLetters":[{"ayasLetters":[-1e300, 2]}]})",
        R"({"surasLetters":[{"ayasLetters":[2.5]}]})"}) {
    EXPECT_THROW(counter.LoadAyatCountsFromText(bad), engine::ContentError) << bad;
    EXPECT_EQ(counter.LettersOf(1, 1), 5) << bad;  // the loaded table is kept
  }
}

TEST(LettersTable, ShippedTableLoadsThroughTheDefaultResources) {
  AyaLettersCounter counter;
  counter.LoadAyatCounts();
  ASSERT_EQ(counter.quranLetters.surasLetters.size(), 114u);
  EXPECT_EQ(counter.LettersOf(1, 1), 19);  // the four words of the basmala
}

}  // namespace
}  // namespace content
