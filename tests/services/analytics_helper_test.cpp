// What AnalyticsHelper sends: the event names, the parameters in their order with the texts of
// the help kinds, share places, ranges and page names, and the user properties of the state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/AnalyticsHelper.h"

using services::AnalyticsHelper;
using services::AnalyticsParams;
using services::HelpUseKind;
using services::ShareAppWhere;

namespace {

// A fresh helper and one recording sink are set up for each test; the test calls the helper and
// compares what arrived. Events and user properties land in one vector, told apart by a flag, so
// their number and order can be checked together. The helper reads the player's state through a
// callback, which lets a test change or withhold that state between two calls. Delivery has to be
// synchronous: the record is read straight after a call, with no frame or flush between.
struct RecordingSink : services::AnalyticsSink {
  struct Sent {
    std::string name;
    AnalyticsParams params;  // for a property: one pair, name and value
    bool property = false;
  };
  std::vector<Sent> sent;
  void LogEvent(const std::string& name, const AnalyticsParams& params) override {
    sent.push_back({name, params, false});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    // The name goes into the pair, not into Sent::name, so a property compares with an expected
    // pair in one step.
    sent.push_back({"", {{name, value}}, true});
  }
};

class AnalyticsHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Custom is sent as "MainNavigation", not under its own name; the expected range texts below
    // depend on this value.
    data.currentRangeName = player::Ranges::Custom;
    data.diffLevel = 2;
    data.hilals = 19;
    data.lastLevel = 42;
    // Hands out the address of the live state, so a change to data is seen at the next call
    // without setting the callback again.
    helper.dataInGame = [this] { return &data; };
    helper.AddSink(&sink);
  }
  // Needs at least one recorded call, as back() on an empty vector is undefined. The next report
  // may reallocate the vector and end the reference.
  const RecordingSink::Sent& Last() { return sink.sent.back(); }

  // Data and sink stand before the helper, so they are destroyed after it: the helper was given
  // pointers to both.
  player::DataInGame data;
  RecordingSink sink;
  AnalyticsHelper helper;
};

}  // namespace

TEST_F(AnalyticsHelperTest, EachEventHasItsNameAndItsParametersInOrder) {
  struct Case {
    std::function<void(AnalyticsHelper&)> send;
    std::string name;
    AnalyticsParams params;
  };
  const std::string path = "البقرة - 255";
  // Range and difficulty are not arguments of the level events; they come from the fixture's
  // state, here Custom and 2.
  const AnalyticsParams level = {{"path", path},
                                 {"sections", "2"},
                                 {"ayat", "1"},
                                 {"range", "MainNavigation"},
                                 {"difficulty", "2"}};
  // Values with no text of their own, such as the casts of 9 and 7, still send the event, with the
  // parameter present but empty.
  const std::vector<Case> cases = {
      {[&](AnalyticsHelper& h) { h.EventLevelStart(path, 2, 1); }, "LevelStart", level},
      {[&](AnalyticsHelper& h) { h.EventLevelEnd(path, 2, 1); }, "LevelEnd", level},
      {[](AnalyticsHelper& h) { h.EventSetDifficulty(3); }, "SetDifficulty", {{"difficulty", "3"}}},
      {[](AnalyticsHelper& h) { h.EventSetRandom(true); }, "SetRandom", {{"value", "1"}}},
      {[](AnalyticsHelper& h) { h.EventSetRandom(false); }, "SetRandom", {{"value", "0"}}},
      {[](AnalyticsHelper& h) { h.EventSetRange(player::Ranges::JAma); },
       "SetRange",
       {{"range", "JAma"}}},
      {[](AnalyticsHelper& h) { h.EventSetRange(player::Ranges::Custom); },
       "SetRange",
       {{"range", "MainNavigation"}}},
      {[](AnalyticsHelper& h) { h.EventSetRange(static_cast<player::Ranges>(9)); },
       "SetRange",
       {{"range", ""}}},
      {[&](AnalyticsHelper& h) { h.EventHelpUse(HelpUseKind::Reshuffel, path); },
       "HelpUse",
       {{"kind", "reshuffel"}, {"path", path}}},
      {[&](AnalyticsHelper& h) { h.EventHelpUse(HelpUseKind::ProgramHelp, path); },
       "HelpUse",
       {{"kind", "program help"}, {"path", path}}},
      {[&](AnalyticsHelper& h) { h.EventHelpUse(HelpUseKind::None, path); },
       "HelpUse",
       {{"kind", ""}, {"path", path}}},
      {[&](AnalyticsHelper& h) { h.EventHelpUse(static_cast<HelpUseKind>(7), path); },
       "HelpUse",
       {{"kind", ""}, {"path", path}}},
      {[&](AnalyticsHelper& h) { h.EventShareApp(ShareAppWhere::LevelEnd, path); },
       "ShareApp",
       {{"where", "level end"}, {"path", path}}},
      {[](AnalyticsHelper& h) { h.EventShareApp(ShareAppWhere::Settings, ""); },
       "ShareApp",
       {{"where", "settings"}, {"path", ""}}},
      {[](AnalyticsHelper& h) { h.EventEnterPage("menu"); }, "EnterPage", {{"pageName", "Main"}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].send(helper);
    // All cases share one sink, so case i must leave i + 1 records. Stopping here keeps Last()
    // from reading an empty vector or the record of the case before.
    ASSERT_EQ(sink.sent.size(), i + 1);
    EXPECT_FALSE(Last().property);
    EXPECT_EQ(Last().name, cases[i].name) << i;
    EXPECT_EQ(Last().params, cases[i].params) << i;
  }
}

TEST_F(AnalyticsHelperTest, ScreenIdsAreSentAsTheirPageNames) {
  // Ids match exactly, case included: "menu" gives "Main", but "Menu" falls to "Default", as does
  // the empty id.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"Splash", "Splash"},
      {"onboarding", "Onboarding"},
      {"menu", "Main"},
      {"game", "Game"},
      {"levels", "Navigation"},
      {"settings", "Settings"},
      {"help", "Help"},
      {"about", "Vidudid"},
      {"dorerUvazar", "AboutUs"},
      {"achievement", "Achievments"},
      {"shop", "Shop"},
      {"market", "Default"},
      {"", "Default"},
      {"Menu", "Default"},
  };
  for (const auto& [id, page] : table) {
    helper.EventEnterPage(id);
    EXPECT_EQ(Last().params, (AnalyticsParams{{"pageName", page}})) << id;
  }
}

TEST_F(AnalyticsHelperTest, UserPropertiesComeFromTheStateInTheirOrder) {
  helper.setUserProperties();
  ASSERT_EQ(sink.sent.size(), 4u);
  const AnalyticsParams expected = {
      {"hilals", "19"}, {"current_level", "42"}, {"range", "MainNavigation"}, {"difficulty", "2"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(sink.sent[i].property);
    // Comparing by index fixes the order as well as the values; a property's record holds a single
    // pair, so front() is all of it.
    EXPECT_EQ(sink.sent[i].params.front(), expected[i]);
  }
}

// Every save of the state sets the properties: only the ones that changed are sent again, and a
// sink added later is told them all.
TEST_F(AnalyticsHelperTest, APropertyIsSentAgainOnlyWhenItChanges) {
  helper.setUserProperties();
  // Nothing changed since the first call, so this one adds no record and the count stays at 4.
  helper.setUserProperties();
  EXPECT_EQ(sink.sent.size(), 4u);
  // Only hilals now differs from what was last sent: 4 + 1 = 5 records.
  data.hilals = 48;
  helper.setUserProperties();
  ASSERT_EQ(sink.sent.size(), 5u);
  EXPECT_EQ(Last().params.front(), (std::pair<std::string, std::string>{"hilals", "48"}));
  RecordingSink later;
  helper.AddSink(&later);
  helper.setUserProperties();
  EXPECT_EQ(later.sent.size(), 4u);
}

TEST_F(AnalyticsHelperTest, BeforeTheStateIsReadPropertiesWaitAndLevelsUseTheDefaults) {
  // The callback is set but returns null, which stands for a state not read yet.
  helper.dataInGame = [] { return nullptr; };
  helper.setUserProperties();
  EXPECT_TRUE(sink.sent.empty());
  helper.EventLevelStart("الفاتحة - 1", 1, 1);
  // Index 3 is the range, after path, sections and ayat. "FQ" is the default, since the fixture's
  // Custom cannot be reached.
  EXPECT_EQ(Last().params[3], (std::pair<std::string, std::string>{"range", "FQ"}));
}

TEST_F(AnalyticsHelperTest, EverySinkGetsEveryReportUntilRemoved) {
  RecordingSink second;
  helper.AddSink(&second);
  helper.AddSink(&second);  // once only
  helper.EventSetRandom(true);
  EXPECT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(second.sent.size(), 1u);
  // Removing one sink must not disturb the other: the next event takes the first to 2 and leaves
  // this one at 1.
  helper.RemoveSink(&second);
  helper.EventSetRandom(true);
  EXPECT_EQ(second.sent.size(), 1u);
  EXPECT_EQ(sink.sent.size(), 2u);
}
