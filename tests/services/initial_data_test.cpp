// Reading the configuration document: every field, absent and unknown keys, bad documents, and
// the language choice of localized texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_config.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "services/InitialData.h"

using services::InitialData;
using services::LocalizedString;
using services::ParseInitialData;

namespace {

// Gives the fields values that differ from those of an empty InitialData, so one that the parser
// skips shows up in ReadsEveryField. The key motivatioMessage is spelled as the parser reads it; a
// new field should be added here too.
constexpr const char* kFullDocument = R"({
  "initialValues": {"motivatioMessage": {"showAfterLevels": [3, 5], "snoozeDaysAfterPayment": 2}},
  "appVersion": {"minVersion": "1.2.0", "currentVersion": "1.3"},
  "packagesGroups": [
    {"group_id": "support", "packages": [{"id": "p.small"}, {"id": "p.large"}]},
    {"group_id": "empty", "packages": []}
  ],
  "shareMessage": {
    "message": {"EN": "Play", "AR": "العب"},
    "subject": {"EN": "Hexaya", "AR": "هكسايا"}
  },
  "textInTheStore": "store text",
  "defaultGroupId": "support",
  "helpToolsDelay": 7,
  "requireNetworkToPlay": true,
  "coinPacks": [{"id": "c.small", "coins": 100}, {"id": "c.large", "coins": 900}],
  "supportAddress": "https://example.org/support"
})";

}  // namespace

// Optional fields are compared directly with plain values. An empty optional equals no value, so a
// field that was not read fails its check without being dereferenced.
TEST(InitialDataParse, ReadsEveryField) {
  auto r = ParseInitialData(kFullDocument);
  ASSERT_TRUE(r) << r.error;
  // A reference into the result, so r has to stay alive as long as d is used.
  const InitialData& d = *r.data;
  EXPECT_EQ(d.initialValues.motivatioMessage.showAfterLevels, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(d.initialValues.motivatioMessage.snoozeDaysAfterPayment, 2);
  EXPECT_EQ(d.appVersion.minVersion, "1.2.0");
  EXPECT_EQ(d.appVersion.currentVersion, "1.3");
  ASSERT_EQ(d.packagesGroups.size(), 2u);
  EXPECT_EQ(d.packagesGroups[0].group_id, "support");
  ASSERT_EQ(d.packagesGroups[0].packages.size(), 2u);
  EXPECT_EQ(d.packagesGroups[0].packages[1].id, "p.large");
  // A group with an empty list is kept as a group and not dropped.
  EXPECT_TRUE(d.packagesGroups[1].packages.empty());
  EXPECT_EQ(d.shareMessage.message.AR, "العب");
  EXPECT_EQ(d.shareMessage.subject.EN, "Hexaya");
  EXPECT_EQ(d.textInTheStore, "store text");
  EXPECT_EQ(d.defaultGroupId, "support");
  EXPECT_EQ(d.helpToolsDelay, 7);
  EXPECT_TRUE(d.requireNetworkToPlay);
  ASSERT_EQ(d.coinPacks.size(), 2u);
  EXPECT_EQ(d.coinPacks[1].id, "c.large");
  EXPECT_EQ(d.coinPacks[1].coins, 900);
  EXPECT_EQ(d.supportAddress, "https://example.org/support");
}

// Checks the document that players get when nothing can be fetched, so it demands content where
// the parser itself would accept absent fields.
TEST(InitialDataParse, ShippedDefaultIsCompleteAndNeverAsksForAnUpdate) {
  auto text = engine::Resources::Default().ReadText("config/initial_parameters");
  ASSERT_TRUE(text) << text.reason;
  auto r = ParseInitialData(*text.text);
  ASSERT_TRUE(r) << r.error;
  const InitialData& d = *r.data;
  EXPECT_FALSE(d.initialValues.motivatioMessage.showAfterLevels.empty());
  // Both versions equal the version of this build, so neither can be newer than the running game.
  // Raising the build's version means changing the shipped document with it, or this test fails.
  EXPECT_EQ(d.appVersion.minVersion, HEXAYA_VERSION);
  EXPECT_EQ(d.appVersion.currentVersion, HEXAYA_VERSION);
  ASSERT_FALSE(d.packagesGroups.empty());
  // Collected over the whole loop, since the default group may stand anywhere in the list; without
  // a listed match the default would point at nothing.
  bool defaultGroupListed = false;
  for (const auto& g : d.packagesGroups) {
    EXPECT_FALSE(g.packages.empty()) << *g.group_id;
    // Presence is tested before content, so an absent id fails the check instead of being
    // dereferenced.
    for (const auto& p : g.packages) EXPECT_TRUE(p.id && !p.id->empty());
    defaultGroupListed |= g.group_id == d.defaultGroupId;
  }
  EXPECT_TRUE(defaultGroupListed);
  // Pointers let one loop check both texts in place, without copying them.
  for (const LocalizedString* s : {&d.shareMessage.message, &d.shareMessage.subject}) {
    EXPECT_TRUE(s->EN && !s->EN->empty());
    EXPECT_TRUE(s->AR && !s->AR->empty());
  }
  // An absent delay counts as 0 here and fails just as a zero would.
  EXPECT_GT(d.helpToolsDelay.value_or(0), 0);
  EXPECT_FALSE(d.requireNetworkToPlay) << "the shipped game plays offline";
  ASSERT_FALSE(d.coinPacks.empty());
  for (const auto& p : d.coinPacks) EXPECT_TRUE(p.id && !p.id->empty() && p.coins > 0);
  EXPECT_FALSE(d.supportAddress) << "no support page to send anyone to yet";
}

// An explicit null means the same as a missing key, whereas a value of the wrong type refuses the
// whole document, as the bad documents below show.
TEST(InitialDataParse, AbsentAndNullValuesReadAsNone) {
  auto r = ParseInitialData(R"({
    "appVersion": {"minVersion": null},
    "packagesGroups": [{"packages": [{}]}],
    "shareMessage": {"message": {"EN": "only english"}},
    "defaultGroupId": null,
    "requireNetworkToPlay": null
  })");
  ASSERT_TRUE(r) << r.error;
  const InitialData& d = *r.data;
  EXPECT_FALSE(d.appVersion.minVersion);
  EXPECT_FALSE(d.appVersion.currentVersion);
  // An empty object in a list still counts as an entry: one group holding one package, both
  // without an id. Code that walks the lists has to expect such entries.
  ASSERT_EQ(d.packagesGroups.size(), 1u);
  EXPECT_FALSE(d.packagesGroups[0].group_id);
  ASSERT_EQ(d.packagesGroups[0].packages.size(), 1u);
  EXPECT_FALSE(d.packagesGroups[0].packages[0].id);
  EXPECT_FALSE(d.shareMessage.message.AR);
  // The subject is missing altogether, yet it can be read without a check, because the nested
  // parts are plain members and just their texts are optional.
  EXPECT_FALSE(d.shareMessage.subject.EN);
  EXPECT_FALSE(d.textInTheStore);
  EXPECT_FALSE(d.defaultGroupId);
  EXPECT_FALSE(d.helpToolsDelay);
  EXPECT_FALSE(d.requireNetworkToPlay);
  EXPECT_TRUE(d.initialValues.motivatioMessage.showAfterLevels.empty());

  auto empty = ParseInitialData("{}");
  ASSERT_TRUE(empty) << empty.error;
  // An empty object is a valid document and gives exactly the default values.
  EXPECT_EQ(*empty.data, InitialData{});
}

TEST(InitialDataParse, UnknownKeysAreIgnoredAtEveryLevel) {
  // The last key, motivationMessage, is close to a known one but sits at the top level under
  // another spelling. Its 99 must not end up in showAfterLevels, which stays at the single 4.
  auto r = ParseInitialData(R"({
    "newFeature": {"deep": [1, 2, 3]},
    "initialValues": {"other": 1, "motivatioMessage": {"showAfterLevels": [4], "extra": "x"}},
    "appVersion": {"currentVersion": "2.0", "build": 17},
    "packagesGroups": [{"group_id": "g", "icon": "a.png", "packages": [{"id": "p", "price": 1}]}],
    "shareMessage": {"message": {"EN": "e", "FR": "f"}},
    "motivationMessage": {"showAfterLevels": [99]}
  })");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.data->initialValues.motivatioMessage.showAfterLevels, (std::vector<int32_t>{4}));
  EXPECT_EQ(r.data->appVersion.currentVersion, "2.0");
  // With at(), a list that is too short throws and fails the test instead of reading past the end.
  EXPECT_EQ(r.data->packagesGroups.at(0).packages.at(0).id, "p");
  EXPECT_EQ(r.data->shareMessage.message.EN, "e");
}

// One bad value anywhere refuses the whole document. The error gives the path to the value, with
// list positions counted from 0: the 3 in second place is reported as packagesGroups[1].
TEST(InitialDataParse, BadDocumentsAreRefusedWithTheReason) {
  struct Case {
    // A string and not a character pointer, because one case has a NUL in the middle and a pointer
    // would lose the text after it.
    std::string text;
    // A part of the expected message, so the wording around it may change freely.
    const char* errorMentions;
  };
  // The NUL case needs its length spelled out: 21 characters, the NUL and 23 more make 45. The
  // number 4294967296 is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits.
  // Near misses are not converted either: 2.5 is not rounded, "5" is no number and 1 is not true.
  const Case cases[] = {
      {"", "not valid JSON"},
      // A NUL would end the text for the parser: the document before it would be taken whole.
      {std::string("{\"helpToolsDelay\": 3}\0{\"helpToolsDelay\": \"x\"}", 45), "NUL byte"},
      // No document nests like this; unknown keys are no place to hide it.
      {"{\"other\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"x\": 1}",
       "nested deeper than"},
      {"{\"appVersion\": ", "not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {"\"initialParameters\"", "expected a JSON object"},
      {R"({"helpToolsDelay": "5"})", "helpToolsDelay: expected a whole number, found a string"},
      {R"({"helpToolsDelay": 2.5})", "helpToolsDelay"},
      {R"({"helpToolsDelay": 4294967296})", "helpToolsDelay: number out of range"},
      {R"({"requireNetworkToPlay": "yes"})",
       "requireNetworkToPlay: expected true or false, found a string"},
      {R"({"requireNetworkToPlay": 1})", "requireNetworkToPlay: expected true or false"},
      {R"({"appVersion": {"minVersion": 1.2}})", "appVersion.minVersion: expected a string"},
      {R"({"appVersion": "1.2"})", "appVersion: expected an object"},
      {R"({"packagesGroups": {"group_id": "g"}})", "packagesGroups: expected a list"},
      {R"({"packagesGroups": [{"group_id": "g"}, 3]})", "packagesGroups[1]: expected an object"},
      {R"({"packagesGroups": [{"packages": [{"id": 12}]}]})",
       "packagesGroups[0].packages[0].id: expected a string"},
      {R"({"initialValues": {"motivatioMessage": {"showAfterLevels": [3, "5"]}}})",
       "initialValues.motivatioMessage.showAfterLevels[1]"},
      {R"({"shareMessage": {"subject": {"AR": false}}})", "shareMessage.subject.AR"},
      {R"({"coinPacks": [{"id": "c", "coins": "100"}]})", "coinPacks[0].coins"},
      {R"({"coinPacks": ["c"]})", "coinPacks[0]: expected an object"},
      {R"({"supportAddress": 3})", "supportAddress: expected a string"},
  };
  for (const Case& c : cases) {
    auto r = ParseInitialData(c.text);
    EXPECT_FALSE(r) << c.text;
    // The reason is checked as well as the refusal, so a document refused for another fault does
    // not pass.
    EXPECT_NE(r.error.find(c.errorMentions), std::string::npos) << c.text << " gave: " << r.error;
  }
}

// The code "ar" counts in either case, alone or followed by a region after a hyphen or underscore,
// and so does the name "Arabic". A plain prefix test would be wrong, as "arn" shows, and an AR in
// the region's place, as in "en-AR", does not count.
TEST(LocalizedStringChoice, ArabicDeviceLanguageTakesArabic) {
  struct Case {
    const char* language;
    bool arabic;
  };
  const Case cases[] = {{"ar", true},     {"AR", true},     {"ar-SA", true}, {"ar_EG", true},
                        {"Arabic", true}, {"en", false},    {"", false},     {"a", false},
                        {"arn", false},   {"en-AR", false}, {"fr", false},   {"English", false}};
  const LocalizedString s{"english", "عربي"};
  for (const Case& c : cases) {
    EXPECT_EQ(services::IsArabicLanguage(c.language), c.arabic) << c.language;
    // The same table runs through Get, so the choice of text cannot drift away from
    // IsArabicLanguage.
    EXPECT_EQ(s.Get(c.language), c.arabic ? "عربي" : "english") << c.language;
  }
}

TEST(LocalizedStringChoice, FallsBackToTheOtherLanguageWhenOneIsAbsent) {
  EXPECT_EQ((LocalizedString{"english", std::nullopt}).Get("ar"), "english");
  EXPECT_EQ((LocalizedString{std::nullopt, "عربي"}).Get("en"), "عربي");
  // An empty text counts as absent and gives way to the other language.
  EXPECT_EQ((LocalizedString{"", "عربي"}).Get("en"), "عربي");
  // With neither text there is nothing to fall back to, and the result is empty text.
  EXPECT_EQ(LocalizedString{}.Get("ar"), "");
}

TEST(LocalizedStringChoice, FollowsTheSceneLanguage) {
  engine::Scene scene;
  const LocalizedString s{"english", "عربي"};
  // The language is read from the scene at the time of the call, so a change takes effect on the
  // same LocalizedString.
  scene.language = "ar";
  EXPECT_EQ(s.Get(scene), "عربي");
  scene.language = "en-GB";
  EXPECT_EQ(s.Get(scene), "english");
}
