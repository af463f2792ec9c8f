// The authored booster values: the shipped document and what a broken one gives.
#include <gtest/gtest.h>

#include <string>

#include "boosters/BoosterType.h"
#include "engine/resources.h"

namespace {

using boosters::ParseBoosterConfig;

TEST(BoosterConfig, TheShippedDocumentGivesEveryHelpAPriceAndTheDelay) {
  boosters::BoosterConfigResult r = boosters::LoadBoosterConfig(engine::Resources::Default());
  ASSERT_TRUE(r.ok()) << r.error;
  for (int32_t cost : r.config.costs) EXPECT_GT(cost, 0);
  EXPECT_EQ(r.config.helpToolsDelay, 5);
}

// A record's boosterType, not its place in the list, picks its slot: type n goes to costs[n - 1],
// so type 4 with cost 9, listed first, ends up in costs[3].
TEST(BoosterConfig, RecordsArePlacedByTheirTypeInAnyOrder) {
  auto r = ParseBoosterConfig(
      R"({"hintDatas":[{"boosterType":4,"cost":9},{"boosterType":2,"cost":7},
                        {"boosterType":1,"cost":6},{"boosterType":3,"cost":8}]})",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.config.costs, (std::array<int32_t, 4>{6, 7, 8, 9}));
  EXPECT_EQ(r.config.helpToolsDelay, 5) << "no delay key keeps the default";
}

TEST(BoosterConfig, ABrokenDocumentGivesTheDefaultsAndSaysWhy) {
  // A complete set of four valid records without the enclosing brackets, so a case can append one
  // more record or key and have that addition as its sole error.
  const std::string four =
      R"({"boosterType":1,"cost":1},{"boosterType":2,"cost":1},{"boosterType":3,"cost":1},)"
      R"({"boosterType":4,"cost":1})";
  struct Case {
    std::string text, says;
  };
  // Types 0 and 5 sit just outside the range 1 to 4. A cost given as the string "10" is rejected
  // rather than converted, and so is a delay of 1.5.
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {"[]", "not a JSON object"},
      {R"({"hintDatas":{}})", "must be a list"},
      {R"({"hintDatas":[{"boosterType":1,"cost":1}]})", "no record for boosterType 2"},
      {R"({"hintDatas":[)" + four + R"(,{"boosterType":2,"cost":3}]})", "a second record"},
      {R"({"hintDatas":[{"boosterType":0,"cost":1}]})", "is no help"},
      {R"({"hintDatas":[{"boosterType":5,"cost":1}]})", "is no help"},
      {R"({"hintDatas":[{"boosterType":1,"cost":-2}]})", "hintDatas[0].cost"},
      {R"({"hintDatas":[{"boosterType":1,"cost":"10"}]})", "hintDatas[0].cost"},
      {R"({"hintDatas":[)" + four + R"(], "helpToolsDelay": 1.5})", "helpToolsDelay"},
  };
  for (const Case& c : cases) {
    auto r = ParseBoosterConfig(c.text, "config/boosters");
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error.find("config/boosters"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " -> " << r.error;
    // Nothing read before the error is kept: in the duplicate case four records with cost 1 come
    // first, yet all four costs are zero.
    EXPECT_EQ(r.config.costs, (std::array<int32_t, 4>{})) << c.text;
    EXPECT_EQ(r.config.helpToolsDelay, 5) << c.text;
  }
}

TEST(BoosterConfig, AMissingDocumentIsReportedNotFatal) {
  // The test passes just a folder here, so the document name in the error comes from the loader
  // itself.
  auto r = boosters::LoadBoosterConfig(engine::Resources::AtFolder("/nonexistent-assets"));
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("config/boosters"), std::string::npos) << r.error;
}

}  // namespace
