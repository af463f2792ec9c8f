/*
 * Turns a verse source into the text of a shipped aya file, turns that text back, and decides
 * which neighbouring ayat are played as one level. ShippedAyaFile is the forward chain: clean the
 * text, split it into tokens, cut long ayat into parts, join the parts with line breaks. Grouping
 * works on token lists, one per aya: JoinedGroups grows a group as long as GroupTakesNext, which
 * counts the candidate words of the joined list, agrees. The functions keep no state between
 * calls.
 */
#include "content/aya_text_rules.h"

#include <algorithm>

#include "content/utf8.h"
#include "content/word_candidates.h"

namespace content::aya_rules {

bool IsPauseMark(char32_t cp) { return cp >= 0x06D6 && cp <= 0x06DC; }

// The position reaches the end after one decode only if that code point is the whole token.
bool IsPauseMarkToken(std::string_view token) {
  size_t pos = 0;
  if (token.empty()) return false;
  char32_t cp = NextCodePoint(token, pos);
  return pos == token.size() && IsPauseMark(cp);
}

std::string ShippedAyaText(std::string_view source) {
  const std::vector<char32_t> cps = DecodeUtf8(source);
  std::vector<char32_t> out;
  out.reserve(cps.size() + 8);
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i];
    if (IsPauseMark(cp)) {
      // In a run of marks each one but the last is followed by a mark, so each gets its own space.
      // A space already in the source is doubled here and collapsed below.
      const bool endsWord = i + 1 == cps.size() || cps[i + 1] == U' ' || IsPauseMark(cps[i + 1]);
      if (endsWord) out.push_back(U' ');
    }
    // No shipped value is also a source value, so the loop changes a character at most once
    // without a break.
    for (const auto& r : kMarkReplacements) {
      if (cp == r.source) cp = r.shipped;
    }
    out.push_back(cp);
  }
  // Collapse runs of spaces and trim the ends.
  std::vector<char32_t> clean;
  clean.reserve(out.size());
  for (char32_t cp : out) {
    if (cp == U' ' && (clean.empty() || clean.back() == U' ')) continue;
    clean.push_back(cp);
  }
  while (!clean.empty() && clean.back() == U' ') clean.pop_back();
  return EncodeUtf8(clean);
}

std::vector<std::vector<std::string>> SplitIntoParts(const std::vector<std::string>& tokens) {
  if (tokens.size() <= kMaxTokensWithoutParts) return {tokens};
  std::vector<std::vector<std::string>> parts;
  size_t start = 0;
  while (tokens.size() - start > kMaxPartTokens) {
    const size_t rest = tokens.size() - start;
    // The loop runs with rest at 17 or more, so rest - 5 is at least 12: the subtraction cannot
    // wrap and the default cut of 12 also leaves 5 tokens. With 17 left the window is 8..12, with
    // 21 or more it is 8..16.
    const size_t last = std::min(kCutWindowLast, rest - kMinPartTokens);
    size_t cut = kDefaultCut;
    for (size_t k = last; k >= kCutWindowFirst; --k) {
      if (IsPauseMarkToken(tokens[start + k - 1])) {
        cut = k;
        break;
      }
    }
    parts.emplace_back(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                       tokens.begin() + static_cast<std::ptrdiff_t>(start + cut));
    start += cut;
  }
  std::vector<std::string> tail(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
  if (tail.size() < kMinPartTokens && !parts.empty()) {
    parts.back().insert(parts.back().end(), tail.begin(), tail.end());
  } else {
    parts.push_back(std::move(tail));
  }
  return parts;
}

std::string JoinParts(const std::vector<std::vector<std::string>>& parts) {
  std::string out;
  for (size_t p = 0; p < parts.size(); ++p) {
    if (p > 0) out += '\n';
    for (size_t t = 0; t < parts[p].size(); ++t) {
      if (t > 0) out += ' ';
      out += parts[p][t];
    }
  }
  return out;
}

std::string ShippedAyaFile(std::string_view source) {
  // Pause marks must be tokens of their own before the split, or SplitIntoParts would find no mark
  // to cut after.
  return JoinParts(SplitIntoParts(SplitTokens(ShippedAyaText(source))));
}

std::vector<std::string> FileTokens(std::string_view fileText) {
  std::vector<std::string> tokens;
  for (auto& line : SplitTokens(fileText, '\n')) {
    for (auto& token : SplitTokens(line)) tokens.push_back(std::move(token));
  }
  return tokens;
}

std::vector<std::string> GroupTokens(const std::vector<std::vector<std::string>>& suraTokens,
                                     const std::vector<int>& ayat) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < ayat.size(); ++i) {
    if (i > 0) tokens.emplace_back("*");
    // An aya number of 0 or past the sura makes at() throw std::out_of_range.
    const auto& aya = suraTokens.at(static_cast<size_t>(ayat[i] - 1));
    tokens.insert(tokens.end(), aya.begin(), aya.end());
  }
  return tokens;
}

bool GroupTakesNext(const std::vector<std::vector<std::string>>& suraTokens,
                    const std::vector<int>& group) {
  if (group.empty()) return false;
  const size_t next = static_cast<size_t>(group.back());  // 0-based index of the next aya
  if (next >= suraTokens.size()) return false;
  // Counted afresh over the whole group. With 1 candidate it takes a next aya of any length, with
  // 2 only one of up to 8 tokens, with 3 none.
  const size_t candidates = CandidateWords(GroupTokens(suraTokens, group)).size();
  return candidates < kGroupEnoughCandidates && group.size() < kMaxGroupAyat &&
         (suraTokens[next].size() <= kShortAyaTokens || candidates < kGroupFewCandidates);
}

std::vector<std::vector<int>> JoinedGroups(
    const std::vector<std::vector<std::string>>& suraTokens) {
  std::vector<std::vector<int>> groups;
  int aya = 1;
  const int count = static_cast<int>(suraTokens.size());
  while (aya <= count) {
    std::vector<int> group{aya};
    while (GroupTakesNext(suraTokens, group)) group.push_back(group.back() + 1);
    // Read before the group is moved from on the next line.
    aya = group.back() + 1;
    if (group.size() > 1) groups.push_back(std::move(group));
  }
  return groups;
}

std::string SourceFromShipped(std::string_view fileText) {
  std::vector<char32_t> cps = DecodeUtf8(fileText);
  std::vector<char32_t> out;
  out.reserve(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t cp = cps[i] == U'\n' ? U' ' : cps[i];
    // Tests the converted character, so a line break before a pause mark is dropped as well.
    if (cp == U' ' && i + 1 < cps.size() && IsPauseMark(cps[i + 1])) continue;
    for (const auto& r : kMarkReplacements) {
      if (cp == r.shipped) cp = r.source;
    }
    out.push_back(cp);
  }
  return EncodeUtf8(out);
}

}  // namespace content::aya_rules
