// Word grouping: which words of a token list are chosen, how many, in what order, and the
// filler letters that go with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_data_creator.h"
#include "content/localization_helper.h"

namespace content {
namespace {

// A distinct word of `length` letters for each k below 100.
std::string Word(int k, int length = 3) {
  static const std::vector<std::string> letters = {"ب", "ت", "ث", "ج", "ح",
                                                   "خ", "د", "ذ", "ر", "ز"};
  // The two digits of k pick the first two letters, units first: k = 21 gives letters[1] then
  // letters[2]. The rest is padding with one fixed letter, so words are distinct only among equal
  // lengths, and a length below 2 still gives two letters.
  std::string w = letters[k % 10] + letters[(k / 10) % 10];
  for (int i = 2; i < length; ++i) w += "س";
  return w;
}

// "opening" then n distinct candidate words.
std::vector<std::string> WordTokens(int n, int length = 3) {
  // The first token can never be chosen, so it is added on top of the n words and does not use up
  // one of them.
  std::vector<std::string> tokens = {"بسم"};
  for (int k = 0; k < n; ++k) tokens.push_back(Word(k, length));
  return tokens;
}

// The words to find, in the order of the result, with the fillers dropped.
std::vector<std::string> Chosen(const std::vector<WordObj>& result) {
  std::vector<std::string> words;
  for (const auto& obj : result) {
    if (!obj.ignored) words.push_back(obj.word);
  }
  return words;
}

bool IsAllowedLetter(const std::string& letter) {
  // The length test is needed besides the search: find would also accept a run of several
  // neighbouring letters, or an empty string.
  return LetterLength(letter) == 1 && LocalizationHelper::okLets.find(letter) != std::string::npos;
}

TEST(WordGrouping, OneTokenAyaGivesOnlyTheTwoOpeningFillers) {
  engine::Random random(1);
  LevelDataCreator creator(random);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    // The lone token is also the first one, so there is no candidate at any difficulty and just
    // the two leading fillers remain.
    auto result = creator.convertAya({"الرحمن"}, difficulty);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_TRUE(result[0].ignored && result[1].ignored);
    EXPECT_TRUE(IsAllowedLetter(result[0].word) && IsAllowedLetter(result[1].word));
  }
}

TEST(WordGrouping, NeverChoosesShortWordsTatweelPauseMarksOrTheFirstToken) {
  // Only "الرحمن" (first occurrence, written with alef wasla elsewhere) can be chosen: the first
  // token, two-letter words, a word with tatweel, a pause mark, "*" and a repeat never are.
  const std::vector<std::string> tokens = {"الرحيم", "من", "في",     "قـال",
                                           "ۚ",       "*",  "ٱلرَّحْمَٰنِ", "الرحمن"};
  engine::Random random(7);
  LevelDataCreator creator(random);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    // The choice is random, so a token wrongly let in might be missed by a single draw; twenty
    // runs per difficulty make that unlikely. The exact comparison also shows that the repeated
    // word is not chosen twice.
    for (int run = 0; run < 20; ++run) {
      EXPECT_EQ(Chosen(creator.convertAya(tokens, difficulty)), std::vector<std::string>{"الرحمن"});
    }
  }
}

struct CountCase {
  int difficulty;
  int candidates;
  size_t words;
};

TEST(WordGrouping, NumberOfWordsFollowsDifficultyAndCandidates) {
  // Levels 1, 2 and 3 ask for 1, 2 and 4 words, level 3 for 3 when there are fewer than 7
  // candidates. The candidates then cap the number: level 3 with 2 candidates gives 2. Difficulty
  // 0 counts as 1, and 9 as 3.
  const CountCase cases[] = {
      {1, 10, 1}, {2, 10, 2}, {3, 10, 4}, {3, 7, 4},  {3, 6, 3},  {3, 2, 2},
      {2, 1, 1},  {1, 0, 0},  {3, 0, 0},  {0, 10, 1}, {9, 10, 4},  // out of range: nearest level
  };
  engine::Random random(3);
  LevelDataCreator creator(random);
  for (const auto& c : cases) {
    auto words = Chosen(creator.convertAya(WordTokens(c.candidates), c.difficulty));
    EXPECT_EQ(words.size(), c.words)
        << "difficulty " << c.difficulty << ", " << c.candidates << " candidates";
  }
}

TEST(WordGrouping, WordsInVerseOrderEachFollowedByHalfItsLengthInFillers) {
  // Lengths 5, 4, 6, 3, 7 give 2, 2, 3, 1, 3 fillers after the word.
  std::vector<std::string> tokens = {"بسم",      Word(0, 5), Word(1, 4),
                                     Word(2, 6), Word(3, 3), Word(4, 7)};
  engine::Random random(11);
  LevelDataCreator creator(random);
  for (int run = 0; run < 30; ++run) {
    auto result = creator.convertAya(tokens, 3);
    ASSERT_GE(result.size(), 2u);
    EXPECT_TRUE(result[0].ignored && result[1].ignored);
    // Walks the result block by block, starting behind the two leading fillers. A word of 5
    // letters at index 2 has fillers at 3 and 4, so the next word must be at 5.
    size_t i = 2;
    size_t lastPosition = 0;
    std::set<std::string> seen;
    while (i < result.size()) {
      ASSERT_FALSE(result[i].ignored) << "a word must follow its fillers";
      const std::string& word = result[i].word;
      // The test words carry no vowel signs and differ from each other, so a chosen word can be
      // looked up by its exact text and has one position.
      auto at = std::find(tokens.begin(), tokens.end(), word);
      ASSERT_NE(at, tokens.end());
      size_t position = static_cast<size_t>(at - tokens.begin());
      // As lastPosition starts at 0, this also rejects the opening token as the first word.
      EXPECT_GT(position, lastPosition) << "verse order";
      lastPosition = position;
      EXPECT_TRUE(seen.insert(word).second);
      const size_t fillers = static_cast<size_t>(LetterLength(word) / 2);
      for (size_t f = 1; f <= fillers; ++f) {
        ASSERT_LT(i + f, result.size());
        EXPECT_TRUE(result[i + f].ignored);
        EXPECT_TRUE(IsAllowedLetter(result[i + f].word));
      }
      i += 1 + fillers;
    }
    EXPECT_EQ(seen.size(), 3u);  // fewer than 7 candidates at the hardest level
  }
}

TEST(WordGrouping, FillersCoverEveryAllowedLetter) {
  engine::Random random(5);
  LevelDataCreator creator(random);
  // Calls the filler step by itself, with enough draws that a letter missing from the result
  // points to the choice of letters and not to chance.
  creator.addDist(2000);
  std::set<std::string> letters;
  for (const auto& obj : creator.finalWrds) {
    EXPECT_TRUE(obj.ignored);
    EXPECT_TRUE(IsAllowedLetter(obj.word)) << obj.word;
    letters.insert(obj.word);
  }
  // Each letter was checked against the allowed ones above, so the number of distinct letters
  // tells whether any was left out.
  EXPECT_EQ(letters.size(), 36u);
}

TEST(WordGrouping, JoinedAyatAtHardestLevelGetAWordEach) {
  // First aya: 8 candidates, so the main draw of 4 can fall in it alone. Second: 2 candidates.
  // Third: none. Fourth: one candidate.
  std::vector<std::string> tokens = WordTokens(8);
  // The "*" opens a new group and is itself never a candidate. With 8 + 2 + 0 + 1 = 11 candidates
  // the main draw takes 4 words from the whole list.
  std::vector<std::string> second = {"*", Word(20), Word(21)};
  std::vector<std::string> third = {"*", "من", "ۚ"};
  std::vector<std::string> fourth = {"*", Word(30)};
  for (const auto* part : {&second, &third, &fourth}) {
    tokens.insert(tokens.end(), part->begin(), part->end());
  }
  bool sawBothExtras = false;
  for (uint64_t seed = 0; seed < 200; ++seed) {
    engine::Random random(seed);
    LevelDataCreator creator(random);
    auto words = Chosen(creator.convertAya(tokens, 3));
    auto count = [&](const std::vector<std::string>& group) {
      return std::count_if(words.begin(), words.end(), [&](const std::string& w) {
        return std::find(group.begin(), group.end(), w) != group.end();
      });
    };
    EXPECT_GE(count(second), 1);
    // Exactly one, whether the main draw took the group's single candidate or it was added as the
    // extra; it must not come twice.
    EXPECT_EQ(count(fourth), 1);
    const auto first = std::vector<std::string>(tokens.begin() + 1, tokens.begin() + 9);
    // All four main words fell in the first aya, so the words of the second and fourth ayat can
    // only be extras. The third has no candidate and adds nothing, which makes six words.
    if (count(first) == 4) {
      // The extra word of a group is drawn below its last candidate.
      EXPECT_EQ(words, (std::vector<std::string>{words[0], words[1], words[2], words[3], Word(20),
                                                 Word(30)}));
      sawBothExtras = true;
    }
  }
  // Without this the comparison above could be skipped for all 200 seeds and the test would still
  // pass.
  EXPECT_TRUE(sawBothExtras);
}

TEST(WordGrouping, SeparatorsOpenNoGroupsBelowTheHardestLevel) {
  // Four groups of one candidate each: if separators counted here, there would be more words than
  // the 1 and 2 expected.
  std::vector<std::string> tokens = {"بسم", Word(0), "*", Word(1), "*", Word(2), "*", Word(3)};
  for (uint64_t seed = 0; seed < 50; ++seed) {
    engine::Random random(seed);
    LevelDataCreator creator(random);
    EXPECT_EQ(Chosen(creator.convertAya(tokens, 1)).size(), 1u);
    EXPECT_EQ(Chosen(creator.convertAya(tokens, 2)).size(), 2u);
  }
}

TEST(WordGrouping, SameSeedSameLevel) {
  const auto tokens = WordTokens(12, 5);
  // Each creator needs its own generator: with a shared one the second call would continue the
  // first one's sequence. Both advance in step, so the later difficulties are compared from equal
  // states too.
  engine::Random a(42);
  engine::Random b(42);
  LevelDataCreator ca(a);
  LevelDataCreator cb(b);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    EXPECT_EQ(ca.convertAya(tokens, difficulty), cb.convertAya(tokens, difficulty));
  }
}

TEST(RandomIndexes, DistinctInRangeAndCappedAtTheLength) {
  engine::Random random(9);
  LevelDataCreator creator(random);
  // Pairs of count and length. {4, 4} must return every index, {4, 2} is cut to 2, and a zero on
  // either side gives an empty list.
  const std::pair<int, int> cases[] = {{4, 10}, {4, 4}, {4, 2}, {1, 1}, {3, 0}, {0, 5}};
  for (const auto& [count, length] : cases) {
    auto indexes = creator.getRandomIndexes(count, length);
    EXPECT_EQ(static_cast<int>(indexes.size()), std::min(count, length));
    // A set drops repeats, so equal sizes mean that no index came twice.
    EXPECT_EQ(std::set<int>(indexes.begin(), indexes.end()).size(), indexes.size());
    for (int i : indexes) {
      EXPECT_GE(i, 0);
      EXPECT_LT(i, length);
    }
  }
}

}  // namespace
}  // namespace content
