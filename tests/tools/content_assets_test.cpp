// The committed verse content against the rules it is made by (tools/README.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "content/aya_letters_counter.h"
#include "content/aya_text_rules.h"
#include "content/json_array.h"
#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "content/utf8.h"
#include "content/word_candidates.h"
#include "engine/resources.h"

namespace content {
namespace {

namespace fs = std::filesystem;
namespace rules = aya_rules;

// Checks the shipped verse files, the sura index and the letters table against each other and
// against the rules in aya_rules. The fixture reads the index first, since it says how many ayat
// to load for each sura, and the tests then share that one copy and only read it. Vectors are
// indexed from 0 while sura and aya numbers start at 1, hence the shifts by one. Several tests
// recompute the expected result from the texts, so a changed rule needs content that matches it.
const fs::path kAssets = HEXAYA_SOURCE_ASSETS;
// Sits beside the assets folder. parent_path drops only the last path element, so kAssets must not
// end in a slash, or the cache would be looked for inside the assets.
const fs::path kCachedSource =
    kAssets.parent_path() / ".cache/npm/quran-json-3.1.2/package/dist/quran.json";

// The parts test walks tokens by the sizes of parts, so both must split the text into the same
// words in the same order.
struct Aya {
  std::string text;
  std::vector<std::vector<std::string>> parts;  // tokens of each line
  std::vector<std::string> tokens;              // all tokens
};

// Loads the committed content once for all checks.
class ShippedContent : public ::testing::Test {
 protected:
  // googletest makes a new fixture object for each test but calls this once for the suite, so the
  // data has to live in static members.
  static void SetUpTestSuite() {
    resources_ = new engine::Resources(engine::Resources::AtFolder(kAssets));
    index_ = new QuranIndex();
    index_->loadQuranIndex(*resources_);
    ayat_ = new std::vector<std::vector<Aya>>();
    for (const auto& sura : index_->quranIndexList) {
      std::vector<Aya> list;
      for (int a = 1; a <= sura.ayat_count; ++a) {
        Aya aya;
        auto read =
            resources_->ReadText(QuranIndex::AyaTextPath(QuranIndex::PosToId(sura.sura_num, a)));
        // A file that cannot be read leaves the text empty, which the text test reports with the
        // aya's number.
        if (read) aya.text = *read.text;
        for (const auto& line : SplitTokens(aya.text, '\n')) aya.parts.push_back(SplitTokens(line));
        aya.tokens = rules::FileTokens(aya.text);
        list.push_back(std::move(aya));
      }
      ayat_->push_back(std::move(list));
    }
  }
  static void TearDownTestSuite() {
    delete ayat_;
    delete index_;
    delete resources_;
  }

  static std::vector<std::vector<std::string>> SuraTokens(size_t s) {
    std::vector<std::vector<std::string>> out;
    for (const auto& aya : (*ayat_)[s]) out.push_back(aya.tokens);
    return out;
  }
  // The index keeps each group as JSON text: "[3,4]" becomes {3, 4}, numbered from 1 within the
  // sura.
  static std::vector<std::vector<int>> Groups(size_t s) {
    std::vector<std::vector<int>> out;
    for (const auto& text : index_->quranIndexList[s].joinAyat) {
      out.push_back(JsonArray::FromJson<int>(text));
    }
    return out;
  }

  static engine::Resources* resources_;
  static QuranIndex* index_;
  static std::vector<std::vector<Aya>>* ayat_;
};

engine::Resources* ShippedContent::resources_ = nullptr;
QuranIndex* ShippedContent::index_ = nullptr;
std::vector<std::vector<Aya>>* ShippedContent::ayat_ = nullptr;

TEST_F(ShippedContent, IndexHas114SurasAnd6236AyaFiles) {
  const auto& list = index_->quranIndexList;
  ASSERT_EQ(list.size(), 114u);
  int total = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].sura_num, static_cast<int>(k + 1));
    EXPECT_FALSE(list[k].sura_name.empty());
    total += list[k].ayat_count;
  }
  EXPECT_EQ(total, 6236);
  EXPECT_EQ(list[0].ayat_count, 7);
  EXPECT_EQ(list[1].ayat_count, 286);
  EXPECT_EQ(list[113].ayat_count, 6);

  // exactly the files the index names, nothing more
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "quran")) {
    const std::string rel = fs::relative(entry.path(), kAssets / "quran").generic_string();
    // Files lying directly in the quran folder are left out, as their relative path has no slash;
    // only those in a subfolder count as verse files.
    if (entry.is_regular_file() && rel.find('/') != std::string::npos) files.insert(rel);
  }
  EXPECT_EQ(files.size(), 6236u);
  for (const auto& sura : list) {
    for (int a = 1; a <= sura.ayat_count; ++a) {
      const std::string id = QuranIndex::PosToId(sura.sura_num, a);
      // The first three characters of the id name the folder: 002255 is looked up as 002/255. With
      // the equal count above, finding every file also rules out extra ones.
      EXPECT_TRUE(files.count(id.substr(0, 3) + "/" + id.substr(3))) << id;
    }
  }
}

TEST_F(ShippedContent, TextsAreCleanAndWordFinalPauseMarksStandAlone) {
  const std::set<char32_t> privateMarks{0x0657, 0x065E, 0x0656, 0x0652};
  for (size_t s = 0; s < ayat_->size(); ++s) {
    for (size_t a = 0; a < (*ayat_)[s].size(); ++a) {
      const Aya& aya = (*ayat_)[s][a];
      const std::string where = std::to_string(s + 1) + ":" + std::to_string(a + 1);
      ASSERT_FALSE(aya.text.empty()) << where;
      for (const auto& part : aya.parts) {
        for (const auto& token : part) {
          EXPECT_FALSE(token.empty()) << where << ": stray space or empty line";
          const auto cps = DecodeUtf8(token);
          for (size_t i = 0; i < cps.size(); ++i) {
            EXPECT_NE(cps[i], kInvalidCodePoint) << where;
            EXPECT_FALSE(privateMarks.count(cps[i])) << where;
            // A mark alone in its token passes. For 0x06DC inside a longer token, another code
            // point must follow that is not itself a pause mark, so one at the end of a word still
            // fails.
            if (rules::IsPauseMark(cps[i]) && cps.size() > 1) {
              // only a small seen over a letter may sit inside a word
              EXPECT_TRUE(cps[i] == 0x06DC && i + 1 < cps.size() && !rules::IsPauseMark(cps[i + 1]))
                  << where << ": pause mark glued to a word";
            }
          }
        }
      }
    }
  }
}

TEST_F(ShippedContent, LongAyatAreCutIntoPartsByTheRule) {
  size_t withParts = 0;
  for (size_t s = 0; s < ayat_->size(); ++s) {
    for (size_t a = 0; a < (*ayat_)[s].size(); ++a) {
      const Aya& aya = (*ayat_)[s][a];
      const std::string where = std::to_string(s + 1) + ":" + std::to_string(a + 1);
      if (aya.tokens.size() <= rules::kMaxTokensWithoutParts) {
        EXPECT_EQ(aya.parts.size(), 1u) << where;
        continue;
      }
      ++withParts;
      ASSERT_GE(aya.parts.size(), 2u) << where;
      size_t rest = aya.tokens.size();
      for (size_t p = 0; p < aya.parts.size(); ++p) {
        const auto& part = aya.parts[p];
        EXPECT_LE(part.size(), 16u) << where;
        EXPECT_GE(part.size(), 5u) << where;
        if (p + 1 < aya.parts.size()) {
          // after the last pause mark among tokens 8..16 that leaves 5 behind, else after 12
          size_t expected = 12;
          // Searching downwards meets the last mark first. With 20 tokens left, k starts at
          // min(16, 15) = 15; marks at 9 and 13 give a part of 13, and no mark from 8 to 15 gives
          // 12.
          for (size_t k = std::min<size_t>(16, rest - 5); k >= 8; --k) {
            if (rules::IsPauseMarkToken(aya.tokens[aya.tokens.size() - rest + k - 1])) {
              expected = k;
              break;
            }
          }
          EXPECT_EQ(part.size(), expected) << where << " part " << p + 1;
        }
        // Follows the real length of the part and not the expected one, so one wrong cut does not
        // shift the check of the parts after it.
        rest -= part.size();
      }
    }
  }
  EXPECT_GT(withParts, 1000u);
}

TEST_F(ShippedContent, LettersTableIsFilterWOfEveryText) {
  AyaLettersCounter counter;
  counter.LoadAyatCounts(*resources_);
  ASSERT_EQ(counter.quranLetters.surasLetters.size(), ayat_->size());
  for (size_t s = 0; s < ayat_->size(); ++s) {
    const auto& counts = counter.quranLetters.surasLetters[s].ayasLetters;
    ASSERT_EQ(counts.size(), (*ayat_)[s].size()) << "sura " << s + 1;
    for (size_t a = 0; a < counts.size(); ++a) {
      const std::string& text = (*ayat_)[s][a].text;
      // Counts code points and not bytes: a basic Arabic letter takes two bytes in UTF-8 and
      // counts once.
      EXPECT_EQ(counts[a], static_cast<int>(DecodeUtf8(LocalizationHelper::filterW(text)).size()))
          << s + 1 << ":" << a + 1;
    }
  }
}

TEST_F(ShippedContent, EveryGroupObeysTheJoiningRule) {
  size_t total = 0;
  for (size_t s = 0; s < ayat_->size(); ++s) {
    const auto tokens = SuraTokens(s);
    const auto groups = Groups(s);
    total += groups.size();
    // Lowest aya the next group may start at: after [3,4,5] it is 6, which keeps the groups in
    // order and without overlap.
    int nextFree = 1;
    for (const auto& g : groups) {
      const std::string where = "sura " + std::to_string(s + 1) + " group " + JsonArray::ToJson(g);
      ASSERT_GE(g.size(), 2u) << where;
      EXPECT_LE(g.size(), 5u) << where;
      EXPECT_GE(g.front(), nextFree) << where;
      for (size_t i = 1; i < g.size(); ++i) ASSERT_EQ(g[i], g[i - 1] + 1) << where;
      // each aya was taken in while the group so far was short of words
      for (size_t k = 1; k < g.size(); ++k) {
        std::vector<int> before(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(k));
        const size_t found = CandidateWords(rules::GroupTokens(tokens, before)).size();
        EXPECT_LT(found, 3u) << where;
        // With two words already found, only an aya of at most 8 tokens may still join; with fewer
        // than two its length does not matter.
        EXPECT_TRUE(tokens[static_cast<size_t>(g[k] - 1)].size() <= 8 || found < 2) << where;
      }
      EXPECT_FALSE(rules::GroupTakesNext(tokens, g)) << where << " should have gone on";
      nextFree = g.back() + 1;
    }
    // the same walk from the texts gives the same groups, so no aya left alone should join
    EXPECT_EQ(rules::JoinedGroups(tokens), groups) << "sura " << s + 1;
  }
  EXPECT_EQ(total, 493u);
}

TEST_F(ShippedContent, EveryLevelHasAWordToFind) {
  for (size_t s = 0; s < ayat_->size(); ++s) {
    const auto groups = Groups(s);
    const int sura = static_cast<int>(s + 1);
    for (int a = 1; a <= static_cast<int>((*ayat_)[s].size()); ++a) {
      // the level's text as it is played: one aya, or the group joined with " * "
      std::vector<int> ayat = index_->GetJoinedAyat(sura, a);
      if (ayat.size() < 2) ayat = {a};
      if (ayat.front() != a) continue;  // a group is checked from its first aya
      std::string text;
      for (size_t i = 0; i < ayat.size(); ++i) {
        // The separator has no line break, so the last line of one aya and the first of the next
        // become one stage: lines a and b followed by an aya c give the stages "a" and "b * c".
        text += (i ? " * " : "") + (*ayat_)[s][static_cast<size_t>(ayat[i] - 1)].text;
      }
      for (const auto& part : SplitTokens(text, '\n')) {
        EXPECT_FALSE(CandidateWords(SplitTokens(part)).empty())
            << sura << ":" << a << " has a stage without a word: " << part;
      }
    }
  }
}

TEST_F(ShippedContent, TextsMapBackToTheCachedSource) {
  std::ifstream in(kCachedSource, std::ios::binary);
  if (!in) GTEST_SKIP() << "no cached source at " << kCachedSource << " (run quran_content)";
  std::stringstream data;
  data << in.rdbuf();
  // Throws on malformed JSON, which googletest reports as a failure; only a file that cannot be
  // opened skips the test.
  const auto source = nlohmann::json::parse(data.str());
  ASSERT_EQ(source.size(), ayat_->size());
  for (size_t s = 0; s < source.size(); ++s) {
    EXPECT_EQ(source[s].at("name").get<std::string>(), index_->quranIndexList[s].sura_name);
    const auto& verses = source[s].at("verses");
    ASSERT_EQ(verses.size(), (*ayat_)[s].size());
    for (size_t a = 0; a < verses.size(); ++a) {
      EXPECT_EQ(rules::SourceFromShipped((*ayat_)[s][a].text),
                verses[a].at("text").get<std::string>())
          << s + 1 << ":" << a + 1;
    }
  }
}

}  // namespace
}  // namespace content
