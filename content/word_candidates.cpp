/*
 * Splits a text into tokens and picks those that can serve as words to find, comparing them in
 * normal form.
 */
#include "content/word_candidates.h"

#include <algorithm>

#include "content/localization_helper.h"

namespace content {

std::vector<std::string> SplitTokens(std::string_view text, char separator) {
  std::vector<std::string> tokens;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      // The rest after the last separator is a token even when empty, so "a " gives "a" and "".
      tokens.emplace_back(text.substr(start));
      return tokens;
    }
    tokens.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool HasTatweel(std::string_view token) {
  // U+0640 in UTF-8; no other code point contains this byte pair.
  return token.find("\xD9\x80") != std::string_view::npos;
}

std::vector<CandidateWord> CandidateWords(const std::vector<std::string>& tokens) {
  std::vector<CandidateWord> candidates;
  // Token 0 is skipped without being recorded, so the same word further on can still be taken.
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (HasTatweel(token)) continue;
    std::string f = LocalizationHelper::filterW(token);
    // Counts letters, not bytes: these letters take two bytes each in UTF-8.
    if (LocalizationHelper::FilteredLength(f) < kMinCandidateLetters) continue;
    bool seen = std::any_of(candidates.begin(), candidates.end(),
                            [&](const CandidateWord& c) { return c.word == f; });
    if (seen) continue;
    candidates.push_back({static_cast<int>(i), std::move(f)});
  }
  return candidates;
}

}  // namespace content
