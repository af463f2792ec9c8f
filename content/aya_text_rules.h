// How the shipped aya texts are made from the verse source, and how ayat are joined into one
// level: the rules the content tool writes by and the content checks verify against.
//
// Sections: marks and text form · parts of a long aya · joined groups · back to the source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace content::aya_rules {

// --- Marks and text form ---------------------------------------------------------------------

// Quranic pause marks U+06D6..U+06DC.
bool IsPauseMark(char32_t cp);
// A token that is exactly one pause mark.
bool IsPauseMarkToken(std::string_view token);

// The publisher's private code points and the standard ones they stand for (open fathatan,
// open dammatan, open kasratan, small high rounded zero).
struct MarkReplacement {
  char32_t source;
  char32_t shipped;
};
inline constexpr MarkReplacement kMarkReplacements[] = {
    {0x0657, 0x08F0}, {0x065E, 0x08F1}, {0x0656, 0x08F2}, {0x0652, 0x06DF}};

// The shipped form of one source aya, before it is cut into parts: the four replacements made,
// every pause mark that ends a word set off as its own token (one space before it), runs of
// spaces collapsed, no space at either end. A U+06DC inside a word (small high seen over a
// sad) is a reading sign of that letter, not a pause, and stays where it is.
std::string ShippedAyaText(std::string_view source);

// --- Parts of a long aya ---------------------------------------------------------------------

inline constexpr size_t kMaxTokensWithoutParts = 20;
inline constexpr size_t kMaxPartTokens = 16;
inline constexpr size_t kCutWindowFirst = 8;  // 1-based token numbers of the part
inline constexpr size_t kCutWindowLast = 16;
inline constexpr size_t kDefaultCut = 12;
inline constexpr size_t kMinPartTokens = 5;

// An aya of more than 20 tokens cut into parts of at most 16: each cut goes after the last
// pause-mark token among tokens 8..16 of the part, else after token 12. A cut that would
// leave fewer than 5 tokens behind is not taken, so the last part never falls short (and
// joining it to the one before can never push that one over 16).
std::vector<std::vector<std::string>> SplitIntoParts(const std::vector<std::string>& tokens);

// Tokens joined by spaces, parts by line breaks.
std::string JoinParts(const std::vector<std::vector<std::string>>& parts);

// The shipped file text of a source aya: ShippedAyaText cut into parts.
std::string ShippedAyaFile(std::string_view source);

// Tokens of a shipped file text, ignoring where its lines break.
std::vector<std::string> FileTokens(std::string_view fileText);

// --- Joined groups ---------------------------------------------------------------------------

inline constexpr size_t kGroupEnoughCandidates = 3;
inline constexpr size_t kMaxGroupAyat = 5;
inline constexpr size_t kShortAyaTokens = 8;
inline constexpr size_t kGroupFewCandidates = 2;

// The token list of a group: its ayat's tokens with "*" between ayat. `ayat` holds aya
// numbers (1-based) into `suraTokens`.
std::vector<std::string> GroupTokens(const std::vector<std::vector<std::string>>& suraTokens,
                                     const std::vector<int>& ayat);

// Whether a group (aya numbers) takes in the aya that follows it: the group has fewer than 3
// candidate words, fewer than 5 ayat, and the next aya has at most 8 tokens or the group
// fewer than 2 candidates. False at the end of the sura.
bool GroupTakesNext(const std::vector<std::vector<std::string>>& suraTokens,
                    const std::vector<int>& group);

// The groups of one sura, walking its ayat in order; groups of one aya are left out.
std::vector<std::vector<int>> JoinedGroups(const std::vector<std::vector<std::string>>& suraTokens);

// --- Back to the source ----------------------------------------------------------------------

// Undoes ShippedAyaFile for a source without spaces before pause marks, runs of spaces or
// spaces at the ends: line breaks become spaces, the space before each pause mark goes, and
// the four replacements are reversed.
std::string SourceFromShipped(std::string_view fileText);

}  // namespace content::aya_rules
