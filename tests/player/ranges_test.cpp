// The seven reading ranges: authored bounds, the level lists built from the index (one id per
// level, a joined group once), broken configuration, and the stored form of the positions.
#include "player/ranges.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/quran_index.h"
#include "engine/resources.h"

namespace player {
namespace {

// The lambda fills the index on the first call and the static keeps it, so the tests here load the
// shipped resources once. The const reference keeps one test from changing what the next one sees.
const content::QuranIndex& ShippedIndex() {
  static const content::QuranIndex index = [] {
    content::QuranIndex i;
    i.loadQuranIndex(engine::Resources::Default());
    return i;
  }();
  return index;
}

TEST(RangeLevelList, AJoinedGroupIsOneLevelListedByItsFirstAya) {
  content::QuranIndex index;
  index.quranIndexList = {
      {1, 7, "a", {R"({"private_ad":[2,3]})", R"({"private_ad":[4,5]})"}, 0},
      // A group of one aya is an ordinary level.
      {2, 3, "b", {R"({"private_ad":[2]})"}, 0},
      {3, 4, "c", {R"({"private_ad":[1,2,3,4]})"}, 0},
  };
  // Groups 2-3 and 4-5 turn the seven ayat of sura 1 into five levels. An id is three digits of
  // sura and three of aya, so 001003 and 001005 must not appear.
  EXPECT_EQ(BuildRangeAyatList(index, 1, 1),
            (std::vector<std::string>{"001001", "001002", "001004", "001006", "001007"}));
  // Sura 2 keeps three levels because its only group has one member, while the four ayat of sura 3
  // shrink to 003001.
  EXPECT_EQ(BuildRangeAyatList(index, 2, 3),
            (std::vector<std::string>{"002001", "002002", "002003", "003001"}));
}

TEST(ShippedRanges, BoundsOfTheSevenRanges) {
  const RangesData data = LoadRangesData(engine::Resources::Default(), ShippedIndex());
  struct Case {
    Ranges range;
    int first, last;
    bool custom;
  };
  const Case cases[] = {
      {Ranges::FQ, 1, 114, false},    {Ranges::Q1, 1, 6, false},    {Ranges::Q2, 7, 18, false},
      {Ranges::Q3, 19, 35, false},    {Ranges::Q4, 36, 114, false}, {Ranges::JAma, 78, 114, false},
      {Ranges::Custom, 1, 114, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RangeName(c.range)));
    const RangeData& range = data.Get(c.range);
    // suraList is a pair of inclusive bounds, not a list of each sura: Q2 is stored as 7 and 18.
    EXPECT_EQ(range.suraList, (std::vector<int32_t>{c.first, c.last}));
    EXPECT_EQ(range.isCustom, c.custom);
  }
}

// Every level of the range exactly once, in Quran order, against the index itself.
TEST(ShippedRanges, LevelListsMatchTheIndex) {
  const auto& index = ShippedIndex();
  const RangesData data = LoadRangesData(engine::Resources::Default(), index);
  for (Ranges r : kAllRanges) {
    SCOPED_TRACE(std::string(RangeName(r)));
    const RangeData& range = data.Get(r);
    // A repeated id would collapse in the set, so equal sizes prove that no id is listed twice.
    std::set<std::string> listed(range.rangeAyatList.begin(), range.rangeAyatList.end());
    ASSERT_EQ(listed.size(), range.rangeAyatList.size()) << "no id twice";
    // Ids are padded with zeros, so text order is Quran order: 002009 sorts before 002010.
    EXPECT_TRUE(std::is_sorted(range.rangeAyatList.begin(), range.rangeAyatList.end()));

    size_t levels = 0;
    for (int sura = range.firstSura(); sura <= range.lastSura(); ++sura) {
      const int count = index.Sura(sura)->ayat_count;
      for (int aya = 1; aya <= count; ++aya) {
        const auto group = index.GetJoinedAyat(sura, aya);
        // An aya outside a group starts its own level; inside a group only the first member does.
        // In a group 2-3, aya 2 counts and aya 3 does not.
        const bool startsLevel = group.size() < 2 || group.front() == aya;
        levels += startsLevel;
        const std::string id = content::QuranIndex::PosToId(sura, aya);
        EXPECT_EQ(listed.count(id), startsLevel ? 1u : 0u) << id;
      }
    }
    // The loop looks up only ayat of the range's own suras; comparing the totals also catches a
    // listed id from outside them.
    EXPECT_EQ(range.rangeAyatList.size(), levels);
  }
  // The shipped index does group ayat, so the whole Quran has fewer levels than ayat.
  EXPECT_LT(data.FQ.rangeAyatList.size(), 6236u);
  EXPECT_EQ(data.FQ.rangeAyatList, data.Custom.rangeAyatList);
}

TEST(RangesConfiguration, BrokenTextsAreRefusedWithTheirReason) {
  content::QuranIndex index;
  index.quranIndexList = {{1, 7, "a", {}, 0}, {2, 3, "b", {}, 0}};
  // These six ranges are valid for an index of two suras, so a case built on them can fail only
  // through FQ. Used alone, the text leaves FQ out.
  const std::string rest =
      R"("Q1":{"suraList":[1,1]},"Q2":{"suraList":[1,1]},"Q3":{"suraList":[1,1]},)"
      R"("Q4":{"suraList":[1,1]},"JAma":{"suraList":[2,2]},"Custom":{"suraList":[1,2]})";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"not JSON", "{", "not JSON"},
      {"not an object", "[1,2]", "not a JSON object"},
      {"range missing", "{" + rest + "}", "range FQ is missing"},
      {"one bound", R"({"FQ":{"suraList":[1]},)" + rest + "}", "range FQ: suraList"},
      {"reversed", R"({"FQ":{"suraList":[2,1]},)" + rest + "}", "range FQ: suraList"},
      {"beyond index", R"({"FQ":{"suraList":[1,3]},)" + rest + "}", "range FQ: suraList"},
      {"wrong type", R"({"FQ":{"suraList":"1-2"},)" + rest + "}", "range FQ"},
      {"fraction", R"({"FQ":{"suraList":[1.5,2]},)" + rest + "}", "suraList[0]: expected a whole"},
      {"huge", R"({"FQ":{"suraList":[1,1e300]},)" + rest + "}", "number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseRangesData(c.text, index, "config/ranges");
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.path(), "config/ranges");
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
    }
  }
  // The same remaining ranges with a valid FQ are accepted, which shows that the refusals came
  // from FQ. Suras 1 and 2 give 7 + 3 = 10 levels.
  const RangesData ok = ParseRangesData(R"({"FQ":{"suraList":[1,2]},)" + rest + "}", index);
  EXPECT_EQ(ok.FQ.rangeAyatList.size(), 10u);
  EXPECT_EQ(ok.JAma.rangeAyatList.front(), "002001");
}

TEST(RangesProgressJson, AbsentEntriesStayAbsentAndMissingKeysKeepDefaults) {
  RangesProgress progress;
  progress.Assign(Ranges::Q2)->current = "007001";
  progress.Q2->lastAllowed = "007005";
  // Assign alone creates the entry. It is therefore written with two empty texts, while a range
  // that was never assigned gets no key.
  progress.Assign(Ranges::Custom);
  const std::string text = nlohmann::ordered_json(progress).dump();
  EXPECT_EQ(text, R"({"Q2":{"current":"007001","lastAllowed":"007005"},)"
                  R"("Custom":{"current":"","lastAllowed":""}})");
  EXPECT_EQ(nlohmann::ordered_json::parse(text).get<RangesProgress>(), progress);

  // An unknown key is ignored, a missing lastAllowed stays empty, and a null entry reads as
  // absent, not as an entry with empty positions.
  const auto read = nlohmann::json::parse(R"({"FQ":{"current":"002001","extra":1},"Q1":null})")
                        .get<RangesProgress>();
  ASSERT_TRUE(read.FQ.has_value());
  EXPECT_EQ(*read.FQ, (RangeProgress{"002001", ""}));
  EXPECT_FALSE(read.Q1.has_value());
  EXPECT_FALSE(read.JAma.has_value());
  EXPECT_EQ(read.Slot(static_cast<Ranges>(9)), nullptr);
}

}  // namespace
}  // namespace player
