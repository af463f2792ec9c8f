// Level identifiers, position texts, joined groups and the loading of the Quran index.
#include "content/quran_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content/json_array.h"
#include "engine/resources.h"

namespace content {
namespace {

TEST(LevelIdentifier, PosToIdPadsEachNumberToThreeDigits) {
  struct Case {
    int sura, aya;
    std::string id;
  };
  // Padding sets a least width and does not cut: aya 1000 gives 0021000, seven digits long.
  for (const Case& c : std::vector<Case>{{1, 7, "001007"},
                                         {114, 6, "114006"},
                                         {2, 255, "002255"},
                                         {10, 10, "010010"},
                                         {2, 1000, "0021000"}}) {  // never cut
    EXPECT_EQ(QuranIndex::PosToId(c.sura, c.aya), c.id);
    // Parsing back is tried for six-digit identifiers alone, since the seven-digit one is not a
    // form that the parser accepts.
    if (c.id.size() == 6) {
      EXPECT_EQ(QuranIndex::IdToPos(c.id), std::make_pair(c.sura, c.aya)) << c.id;
    }
  }
}

TEST(LevelIdentifier, MalformedIdentifiersParseToNothing) {
  // The last three have the right length, so counting characters is not enough. A plain number
  // conversion would also take the leading space and the minus sign, which is why each character
  // has to be a digit.
  for (const std::string bad : {"", "00225", "0022555", "00a255", " 02255", "-02255"}) {
    EXPECT_FALSE(QuranIndex::TryIdToPos(bad)) << bad;
    // The two parsers report failure differently: TryIdToPos gives no value, IdToPos gives 0, 0.
    // Suras and ayat count from 1, so that pair cannot be mistaken for a real position.
    EXPECT_EQ(QuranIndex::IdToPos(bad), std::make_pair(0, 0)) << bad;
  }
}

TEST(LevelIdentifier, AyaTextPathSplitsTheIdentifier) {
  // The first three digits name the folder and the last three the file, with the zeros kept:
  // 114006 leads to quran/114/006, not to quran/114/6.
  EXPECT_EQ(QuranIndex::AyaTextPath("002255"), "quran/002/255");
  EXPECT_EQ(QuranIndex::AyaTextPath("114006"), "quran/114/006");
}

// Read as a number, an identifier is sura times 1000 plus aya, so 2:286 is 2286 and comes before
// 9:1, which is 9001. This holds while aya numbers stay below 1000.
TEST(LevelIdentifier, IntegerOrderIsQuranOrder) {
  std::vector<std::pair<int, int>> positions;
  for (int sura : {1, 2, 9, 10, 99, 100, 114}) {
    for (int aya : {1, 9, 10, 99, 100, 286}) positions.emplace_back(sura, aya);
  }
  std::vector<std::string> ids;
  for (auto [s, a] : positions) ids.push_back(QuranIndex::PosToId(s, a));
  // The fixed seed gives the generator the same numbers on each run, so a failure can be repeated.
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  std::sort(ids.begin(), ids.end(),
            [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  std::vector<std::pair<int, int>> sorted;
  for (const auto& id : ids) sorted.push_back(QuranIndex::IdToPos(id));
  EXPECT_EQ(sorted, positions);  // built in (sura, aya) order
}

// A small index: sura 1 with groups, sura 2 without, sura 3 with a group of one aya.
class SmallIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    // A group is a JSON text stored as a string inside the outer JSON, hence the escaped quotes;
    // it has to be parsed a second time to get at the numbers.
    index.loadQuranIndexFromText(R"({"private_ad":[
      {"sura_num":1,"ayat_count":9,"sura_name":"A","joinAyat":["{\"private_ad\":[3,4,5]}",
                                                               "{\"private_ad\":[7,8]}"]},
      {"sura_num":2,"ayat_count":4,"sura_name":"B"},
      {"sura_num":3,"ayat_count":5,"sura_name":"C","joinAyat":["{\"private_ad\":[2]}"]}]})");
  }
  QuranIndex index;
};

TEST_F(SmallIndex, GetJoinedAyatGivesTheWholeGroupFromAnyOfItsAyat) {
  const std::vector<int> group{3, 4, 5};
  EXPECT_EQ(index.GetJoinedAyat(1, 3), group);  // first
  EXPECT_EQ(index.GetJoinedAyat(1, 4), group);  // middle
  EXPECT_EQ(index.GetJoinedAyat(1, 5), group);  // last
  // The second group of the same sura is found as well, so the search must go on when the first
  // group does not contain the aya.
  EXPECT_EQ(index.GetJoinedAyat(1, 8), (std::vector<int>{7, 8}));
}

// An empty list is the answer for an aya without a group and also for a sura that is not in the
// index, 0 or 4 here, so callers need no range check first.
TEST_F(SmallIndex, GetJoinedAyatIsEmptyOutsideGroups) {
  EXPECT_TRUE(index.GetJoinedAyat(1, 1).empty());
  EXPECT_TRUE(index.GetJoinedAyat(1, 6).empty());  // between two groups
  EXPECT_TRUE(index.GetJoinedAyat(1, 9).empty());
  EXPECT_TRUE(index.GetJoinedAyat(2, 2).empty());  // sura without joinAyat
  EXPECT_TRUE(index.GetJoinedAyat(0, 1).empty());  // outside the index
  EXPECT_TRUE(index.GetJoinedAyat(4, 1).empty());
}

TEST_F(SmallIndex, SingleAyaGroupMatchesOnlyThatAya) {
  // A group of one gives a list with that aya, which is different from the empty list its
  // neighbours 1 and 3 get.
  EXPECT_EQ(index.GetJoinedAyat(3, 2), std::vector<int>{2});
  EXPECT_TRUE(index.GetJoinedAyat(3, 1).empty());
  EXPECT_TRUE(index.GetJoinedAyat(3, 3).empty());
}

TEST_F(SmallIndex, PositionTextIsNameDashUnpaddedAya) {
  EXPECT_EQ(index.posToStringPos(2, 4), "B-4");
  EXPECT_EQ(index.IdToStringPos("001009"), "A-9");
  // A position outside the index still gives the dash and the number, with nothing in place of the
  // name.
  EXPECT_EQ(index.posToStringPos(7, 1), "-1");  // no such sura: no name, no crash
}

TEST(QuranIndexSuraJson, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  // The first object has an unknown key with a nested object as its value, and the second has no
  // sura_num; neither may stop the parser or shift the values that follow.
  auto list = JsonArray::FromJson<QuranIndexSura>(
      R"({"private_ad":[{"sura_num":5,"extra":{"x":1}},{"sura_name":"N","finishedAyat":3}]})");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].sura_num, 5);
  EXPECT_EQ(list[0].ayat_count, 0);
  EXPECT_TRUE(list[0].joinAyat.empty());
  EXPECT_EQ(list[1].sura_name, "N");
  EXPECT_EQ(list[1].finishedAyat, 3);
}

TEST(QuranIndexSuraJson, RoundTripsThroughTheWrapperInFieldOrder) {
  // The values are given in member order: number, count, name, groups, finished ayat. The group is
  // made with the same wrapper that the index uses.
  QuranIndexSura s{7,
                   206,
                   "\u0627\u0644\u0623\u0639\u0631\u0627\u0641",
                   {JsonArray::ToJson(std::vector<int>{1, 2})},
                   4};
  const std::string text = JsonArray::ToJson(std::vector<QuranIndexSura>{s});
  // Position 0 means that the text begins with exactly this, so both the wrapper key and the order
  // of the first fields are fixed.
  EXPECT_EQ(text.find("{\"private_ad\":[{\"sura_num\":7,\"ayat_count\":206,\"sura_name\""), 0u);
  EXPECT_EQ(JsonArray::FromJson<QuranIndexSura>(text), std::vector<QuranIndexSura>{s});
  EXPECT_EQ(JsonArray::ToJson(std::vector<int>{3, 4}), R"({"private_ad":[3,4]})");
  // An object without the wrapper key gives an empty list here, not an error; the index loader is
  // stricter and refuses a list without a sura.
  EXPECT_TRUE(JsonArray::FromJson<int>("{}").empty());
}

TEST(QuranIndexLoad, BrokenIndexesAreContentErrorsAndKeepTheOldList) {
  QuranIndex index;
  // A good index goes in first, so that the loop can check that a refused one leaves it in place.
  index.loadQuranIndexFromText(R"({"private_ad":[{"sura_num":1,"ayat_count":3,"sura_name":"A"}]})");
  // In the group rows, 2,1 is out of order and 3,4 goes past the three ayat of the sura. The count
  // 4294967299 is 2 to the power 32 plus 3: cut to 32 bits it would become 3 and look like a good
  // count, so the range must be checked before the conversion.
  for (const std::string bad : {
           "",                                                           // empty file
           "{\"private_ad\":[",                                          // cut short
           "[1,2]",                                                      // not the wrapper
           R"({"private_ad":[]})",                                       // no sura
           R"({"private_ad":[{"sura_num":"one","ayat_count":3}]})",      // wrong type
           R"({"private_ad":[{"sura_num":1,"ayat_count":0}]})",          // no ayat
           R"({"private_ad":[{"ayat_count":3,"joinAyat":["[1,2]"]}]})",  // group form
           R"({"private_ad":[{"ayat_count":3,"joinAyat":["{\"private_ad\":[]}"]}]})",  // empty
           R"({"private_ad":[{"ayat_count":3,"joinAyat":["{\"private_ad\":[2,1]}"]}]})",
           R"({"private_ad":[{"ayat_count":3,"joinAyat":["{\"private_ad\":[3,4]}"]}]})",
           // Numbers an int cannot hold are refused before they are converted.
           R"({"private_ad":[{"sura_num":1e300,"ayat_count":3}]})",
           R"({"private_ad":[{"sura_num":1,"ayat_count":2.5}]})",
           R"({"private_ad":[{"sura_num":1,"ayat_count":4294967299}]})",
           R"({"private_ad":[{"ayat_count":3,"joinAyat":["{\"private_ad\":[1,1e300]}"]}]})",
       }) {
    try {
      index.loadQuranIndexFromText(bad, "quran/quran_index");
      // Reached when the load returns without throwing. It records a failure and goes on, so all
      // bad texts are tried in one run.
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const engine::ContentError& e) {
      // The error carries the path given as the second argument, since the text alone does not
      // tell where it came from.
      EXPECT_EQ(e.path(), "quran/quran_index");
      EXPECT_FALSE(e.reason().empty());
    }
    // The old list must survive, which means that parsing and checking have to be finished before
    // the member is replaced.
    ASSERT_EQ(index.quranIndexList.size(), 1u) << bad;
  }
}

TEST(QuranIndexLoad, MissingResourceNamesThePath) {
  const auto dir = std::filesystem::temp_directory_path() / "hexaya_empty_assets";
  // Does nothing if the folder is already there, so a second run does not fail at this point.
  std::filesystem::create_directories(dir);
  QuranIndex index;
  try {
    index.loadQuranIndex(engine::Resources::AtFolder(dir));
    // Without this the test would pass when no exception is thrown, because the checks stand in
    // the catch block.
    FAIL() << "loaded an index from an empty folder";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.path(), "quran/quran_index");
    EXPECT_NE(e.reason().find("not found"), std::string::npos) << e.reason();
  }
}

TEST(QuranIndexLoad, ShippedIndexLoadsThroughTheDefaultResources) {
  QuranIndex index;
  // Called without an argument, so it reads through the default resources and depends on the real
  // index being found from where the test runs.
  index.loadQuranIndex();
  // Stops here if the size is wrong, because the next line reads element 1 directly. The list
  // counts from 0, so that element is sura 2.
  ASSERT_EQ(index.quranIndexList.size(), 114u);
  EXPECT_EQ(index.quranIndexList[1].ayat_count, 286);
  // al-Baqara, aya 255
  EXPECT_EQ(index.posToStringPos(2, 255), "\u0627\u0644\u0628\u0642\u0631\u0629-255");
  // 2:1 is one token with no word to find, so it plays with 2:2
  EXPECT_EQ(index.GetJoinedAyat(2, 1), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace content
