// The normal form of words and the localized string table.
#include "content/localization_helper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/utf8.h"

namespace content {
namespace {

using LH = LocalizationHelper;

TEST(LocalizationHelper, OkLetsAreTheThirtySixLettersInOrder) {
  // The 28 basic letters come first, from alef to yeh, then eight further forms such as hamza, teh
  // marbuta and alef maqsura. The list is compared by code point and position, so a letter that is
  // moved fails just as one that is missing.
  const std::vector<char32_t> expected = {
      0x0627, 0x0628, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630,
      0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638, 0x0639,
      0x063A, 0x0641, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647, 0x0648,
      0x064A, 0x0621, 0x0626, 0x0623, 0x0625, 0x0622, 0x0629, 0x0624, 0x0649};
  EXPECT_EQ(DecodeUtf8(LH::okLets), expected);
  // Every letter of the set survives normalisation as itself.
  EXPECT_EQ(LH::filterW(LH::okLets), LH::okLets);
}

struct FilterCase {
  // Becomes part of the test's name through the lambda at the end of the case list. GoogleTest
  // accepts letters, digits and underscores there and wants each name once, so a new case needs a
  // unique name without spaces.
  const char* name;
  std::string input;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FilterCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterW : public ::testing::TestWithParam<FilterCase> {};

// Runs once for each row and checks two functions against the same expected text, so the length
// cannot drift away from the filter.
TEST_P(FilterW, GivesTheNormalForm) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(LH::filterW(c.input), c.expected);
  // The length is in code points, not bytes. The Tatweel row goes from twelve code points to five
  // letters, and those five take ten bytes in UTF-8, so the size of the string would be the wrong
  // number.
  EXPECT_EQ(LH::FilteredLength(c.input), static_cast<int>(DecodeUtf8(c.expected).size()));
}

// In the first row ten code points become six: the alef wasla turns into a plain alef and four
// marks go. In the last row the stray byte D8 opens a two-byte sequence, and the letter after it
// also starts with D8; the decoder must drop the first and still read the letter whole. FF and a
// lone 80 are not valid starts and are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterW,
    ::testing::Values(
        // alef wasla with vowel marks and shadda: plain alef, no marks
        FilterCase{"WaslaAndMarks", "\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650",
                   "\u0627\u0644\u0631\u062D\u064A\u0645"},
        FilterCase{"Star", "*", ""}, FilterCase{"PauseMark", "\u06D6", ""},
        FilterCase{"Empty", "", ""},
        // hamza forms, madda alef, teh marbuta and alef maqsura are kept as they are
        FilterCase{"HamzaFormsKept", "\u0623\u0624\u0626\u0622\u0625\u0621\u0629\u0649",
                   "\u0623\u0624\u0626\u0622\u0625\u0621\u0629\u0649"},
        // tatweel and superscript alef go, so the word gets shorter
        FilterCase{"Tatweel",
                   "\u064A\u064E\u0640\u0670\u0623\u064E\u064A\u0651\u064F\u0647\u064E\u0627",
                   "\u064A\u0623\u064A\u0647\u0627"},
        FilterCase{"SpacesDigitsLatin", "\u0643\u062A\u0628 12 ab\u2009\u0645",
                   "\u0643\u062A\u0628\u0645"},
        // letters outside the 36 (Persian yeh and keheh) are dropped, not folded
        FilterCase{"OtherLetters", "\u06CC\u06A9\u0628", "\u0628"},
        // broken UTF-8 is skipped without eating the letter after it
        FilterCase{"BrokenBytes", std::string("\xD8") + "\u0628" + "\xFF\x80", "\u0628"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LocalizationHelper, ClearwslhamzaReplacesOnlyAlefWasla) {
  // Unlike filterW, this keeps vowel marks, shadda and spaces. The input has an alef wasla at the
  // start of a word and one standing alone at the end, so a replacement that stops after the first
  // would fail.
  EXPECT_EQ(LH::clearwslhamza("\u0671\u0644\u0644\u064E\u0651\u0647\u0650 \u0671"),
            "\u0627\u0644\u0644\u064E\u0651\u0647\u0650 \u0627");
  // A text with marks, a pause sign, spaces and a star but no alef wasla; it has to come back byte
  // for byte.
  const std::string without = "\u0628\u0650\u0633\u06E1\u0645\u0650 \u06D6 *";
  EXPECT_EQ(LH::clearwslhamza(without), without);
  EXPECT_EQ(LH::clearwslhamza(""), "");
}

// The table as it must read, escaped so that no editor or normaliser can change a mark.
const std::vector<std::pair<std::string, std::string>> kExpectedTable = {
    {"Level", "\u0627\u0644\u0645\u0631\u062D\u0644\u0629"},
    {"chapters",
     "\u0627\u0644\u0627\u0646\u062A\u0642\u0627\u0644 \u0625\u0644\u0649 \u0622\u064A\u0629"},
    {"Achievement", "\u0627\u0644\u0625\u0646\u062C\u0627\u0632\u0627\u062A"},
    {"Chapter", "\u0627\u0644\u0645\u0633\u062A\u0648\u0649"},
    {"dailyGifts",
     "\u0627\u0644\u0647\u062F\u0627\u064A\u0627 \u0627\u0644\u064A\u0648\u0645\u064A\u0629"},
    {"dailyGiftsTitle",
     "\u0647\u062F\u064A\u062A\u0643 \u0644\u0647\u0630\u0627 \u0627\u0644\u064A\u0648\u0645"},
    {"NoThanks", "\u0644\u0627 \u0634\u0643\u0631\u0627\u064B"},
    {"UseHint",
     "\u0627\u0633\u062A\u062E\u062F\u0627\u0645 \u0627\u0644\u062A\u0644\u0645\u064A\u062D"},
    {"times", "\u0645\u0631\u0627\u062A"},
    {"UseHintFullLetter",
     "\u0627\u0633\u062A\u062E\u062F\u0645 \u0627\u0644\u062A\u0644\u0645\u064A\u062D "
     "\u0644\u0643\u0644 \u0627\u0644\u0623\u062D\u0631\u0641"},
    {"UseShuffle",
     "\u0627\u0633\u062A\u062E\u062F\u0645 \u0625\u0639\u0627\u062F\u0629 "
     "\u0627\u0644\u062A\u0648\u0632\u064A\u0639"},
    {"BuyHint", "\u0634\u0631\u0627\u0621 \u0627\u0644\u062A\u0644\u0645\u064A\u062D"},
    {"BuyHintFullLetter",
     "\u0634\u0631\u0627\u0621 \u0627\u0644\u062A\u0644\u0645\u064A\u062D \u0644\u0643\u0644 "
     "\u0627\u0644\u0623\u062D\u0631\u0641"},
    {"BuyShuffle",
     "\u0634\u0631\u0627\u0621 \u0625\u0639\u0627\u062F\u0629 "
     "\u0627\u0644\u062A\u0648\u0632\u064A\u0639"},
    {"Earn", "\u0631\u0628\u062D"},
    {"coins", "\u0642\u0637\u0639 \u0646\u0642\u062F\u064A\u0629"},
    {"WinGames", "\u0631\u0628\u062D \u0644\u0639\u0628\u0629"},
    {"WinDailyGames",
     "\u0631\u0628\u062D \u0623\u0644\u0639\u0627\u0628 \u064A\u0648\u0645\u064A\u0629"},
    {"play", "\u0644\u0639\u0628"},
    {"games", "\u0623\u0644\u0639\u0627\u0628"},
    {"daily_challenge",
     "\u0627\u0644\u062A\u062D\u062F\u064A \u0627\u0644\u064A\u0648\u0645\u064A"},
    {"joinAndGetReward",
     "\u0627\u062D\u0635\u0644 \u0639\u0644\u0649 \u0627\u0644\u062C\u0627\u0626\u0632\u0629"},
    {"ComeBackTheNextDay", "\u062A\u0639\u0627\u0644 \u063A\u062F\u0627\u064B"},
    {"WIN_LEVEL_5_TO_UNLOCK", "\u0623\u0643\u0645\u0644 5 \u0622\u064A\u0627\u062A"},
    {"Claim", "\u062D\u0635\u0644\u062A \u0639\u0644\u0649"},
    {"LevelTitle",
     "\u0623\u0643\u0645\u0644 \u0627\u0644\u0622\u064A\u0629 "
     "\u0627\u0644\u0643\u0631\u064A\u0645\u0629"},
    {"settings", "\u0627\u0644\u0625\u0639\u062F\u0627\u062F\u0627\u062A"},
    {"AboutUs", "\u0645\u0646 \u0646\u062D\u0646"},
    {"Aya", "\u0627\u0644\u0622\u064A\u0629"},
    {"Ayat", "\u0627\u0644\u0622\u064A\u0627\u062A"},
    {"FQ", "\u0627\u0644\u0642\u0631\u0622\u0646 \u0643\u0627\u0645\u0644\u0627\u064B"},
    {"Q1", "\u0627\u0644\u0631\u0628\u0639 \u0627\u0644\u0623\u0648\u0644"},
    {"Q2", "\u0627\u0644\u0631\u0628\u0639 \u0627\u0644\u062B\u0627\u0646\u064A"},
    {"Q3", "\u0627\u0644\u0631\u0628\u0639 \u0627\u0644\u062B\u0627\u0644\u062B"},
    {"Q4", "\u0631\u0628\u0639 \u064A\u0633"},
    {"JAma", "\u062C\u0632\u0621 \u0639\u0645\u0651"},
    {"Custom",
     "\u0627\u0644\u0627\u0646\u062A\u0642\u0627\u0644 \u0625\u0644\u0649 \u0622\u064A\u0629 "
     "(\u062B\u0645 \u0627\u0644\u0645\u062A\u0627\u0628\u0639\u0629 \u0628\u0634\u0643\u0644 "
     "\u0645\u062A\u062A\u0627\u0644\u064A)"},
};

TEST(LocalizationHelper, LocalizedTableIsExactToTheByte) {
  // Compares the ordered list of pairs, so a changed order fails as well as a changed text. A new
  // or edited entry has to be made here too, in the same place.
  EXPECT_EQ(LH::localizedEntries(), kExpectedTable);
  // The lookup table is a second view of the same data. A key entered twice would leave it shorter
  // than the list, which this size check notices.
  ASSERT_EQ(LH::localized().size(), kExpectedTable.size());
  for (const auto& [key, text] : kExpectedTable) {
    // Stops the test with the key's name if it is absent; calling at() for a missing key would
    // throw instead and hide which one it was.
    ASSERT_TRUE(LH::localized().count(key)) << key;
    EXPECT_EQ(LH::localized().at(key), text) << key;
  }
}

// The marks are code points of their own after the letter, so a text can lose one and still look
// almost the same: fathatan, 064B, ends the first text, and shadda, 0651, ends the second.
TEST(LocalizationHelper, LocalizedKeepsItsCombiningMarks) {
  // fathatan in "no thanks", shadda in the last juz
  EXPECT_EQ(LH::localized().at("NoThanks"), "\u0644\u0627 \u0634\u0643\u0631\u0627\u064B");
  EXPECT_EQ(LH::localized().at("JAma"), "\u062C\u0632\u0621 \u0639\u0645\u0651");
  // An unknown key comes back as the text itself, so a caller gets something to show and needs no
  // check of its own.
  EXPECT_EQ(LH::Localize("no such key"), "no such key");
}

}  // namespace
}  // namespace content
