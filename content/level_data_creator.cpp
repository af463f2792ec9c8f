#include "content/level_data_creator.h"

#include <algorithm>

#include "content/level_data.h"
#include "content/localization_helper.h"
#include "content/utf8.h"
#include "content/word_candidates.h"

namespace content {

namespace {

// The allowed letters, one UTF-8 string per letter, so a filler can be drawn by index.
const std::vector<std::string>& AllowedLetters() {
  static const std::vector<std::string> letters = [] {
    std::vector<std::string> out;
    for (char32_t cp : DecodeUtf8(LocalizationHelper::okLets)) out.push_back(EncodeUtf8({cp}));
    return out;
  }();
  return letters;
}

}  // namespace

std::vector<int> LevelDataCreator::getRandomIndexes(int count, int arrayLength) {
  std::vector<int> result;
  const int wanted = std::max(0, std::min(count, arrayLength));
  while (static_cast<int>(result.size()) < wanted) {
    int r = random_->Range(0, arrayLength);
    if (std::find(result.begin(), result.end(), r) == result.end()) result.push_back(r);
  }
  return result;
}

void LevelDataCreator::addDist(int letCount) {
  const auto& letters = AllowedLetters();
  for (int i = 0; i < letCount; ++i) {
    int r = random_->Range(0, static_cast<int>(letters.size()));
    finalWrds.emplace_back(letters[r], true);
  }
}

std::vector<WordObj> LevelDataCreator::convertAya(const std::vector<std::string>& wordArray,
                                                  int diffLevel) {
  const int difficulty = std::clamp(diffLevel, 1, 3);
  finalWrds.clear();

  // The same rule as the content checks: no first token, no tatweel, at least three letters,
  // first occurrence only.
  const std::vector<CandidateWord> candidates = CandidateWords(wordArray);

  // At the hardest level each aya of a joined group ("*" between ayat) gets its own group of
  // candidate numbers; a "*" token opens the group the following candidates go to.
  std::vector<std::vector<int>> groups(1);
  if (difficulty == 3) {
    size_t next = 0;
    for (size_t i = 1; i < wordArray.size(); ++i) {
      if (wordArray[i] == "*") groups.emplace_back();
      if (next < candidates.size() && candidates[next].position == static_cast<int>(i)) {
        groups.back().push_back(static_cast<int>(next++));
      }
    }
  }

  const int n = static_cast<int>(candidates.size());
  const int w = wordsCounts[difficulty - 1];
  std::vector<int> chosen = getRandomIndexes(n < 7 && w == 4 ? 3 : w, n);

  // Every aya of a joined group with candidates gets at least one word. The draw is in
  // [first, last), so a group's last candidate is never taken here.
  if (groups.size() > 1 && difficulty == 3) {
    for (const auto& g : groups) {
      if (g.empty()) continue;
      bool hasChosen = std::any_of(g.begin(), g.end(), [&](int k) {
        return std::find(chosen.begin(), chosen.end(), k) != chosen.end();
      });
      if (!hasChosen) chosen.push_back(random_->Range(g.front(), g.back()));
    }
  }
  std::sort(chosen.begin(), chosen.end());

  addDist(2);
  for (int k : chosen) {
    const std::string& word = candidates[k].word;
    finalWrds.emplace_back(word, false);
    addDist(LetterLength(word) / 2);
  }
  return finalWrds;
}

}  // namespace content
