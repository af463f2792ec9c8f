// Which tokens of an aya (or part, or joined group) can be a word to find. The word grouping of
// a level and the content checks share this one rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace content {

// Tokens of a text split at every single space, as a level reads them: runs of spaces give
// empty tokens, a text without spaces gives one token, an empty text one empty token.
std::vector<std::string> SplitTokens(std::string_view text, char separator = ' ');

struct CandidateWord {
  int position = 0;  // index of the token in the list
  std::string word;  // its normal form (LocalizationHelper::filterW)
  bool operator==(const CandidateWord&) const = default;
};

// Minimum letters of a word to find, in normal form.
inline constexpr int kMinCandidateLetters = 3;

// The candidates in token order: every token but the first whose normal form has at least 3
// letters, holds no tatweel (U+0640), and was not already taken at an earlier position.
// "*" (between joined ayat), pause marks and empty tokens never qualify.
std::vector<CandidateWord> CandidateWords(const std::vector<std::string>& tokens);

// Whether the token contains the tatweel character.
bool HasTatweel(std::string_view token);

}  // namespace content
