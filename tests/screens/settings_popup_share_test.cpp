// Sharing from the settings column and through the share helper, the notice, rating, and the
// links settings.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "services/RemoteConfigManager.h"
#include "settings_popup_fixture.h"

using settings_test::kStore;
using settings_test::SettingsPopupTest;

namespace {

std::string NoticeText(screens::ShareHelper* share) {
  // Reads the string given to the shaping component and not the text box, whose contents may hold
  // reshaped Arabic letters that would not compare equal.
  return share->noticeText->GetComponent<engine::ArabicShapedText>()->fixedText;
}

}  // namespace

// Follows one tap through the whole chain: the event with its origin and level position, the
// folding of the column, then the copy and its notice one frame later.
TEST_F(SettingsPopupTest, ShareReportsTheEventCopiesTheMessageAndFoldsTheColumn) {
  ToggleColumn();
  Tap(Button("share"));
  ASSERT_EQ(shareEvents.size(), 1u);
  EXPECT_EQ(shareEvents[0].first, screens::ShareAppWhere::Settings);
  EXPECT_EQ(shareEvents[0].second, "البقرة-255");
  EXPECT_FALSE(popup->isOpenSetting);

  scene.Frame(settings_test::kFrame);  // the sheet opens at the end of a frame
  ASSERT_EQ(clipboard.copies().size(), 1u);
  // The text is built as subject, blank line, message, line break and link. It is Arabic because
  // the test leaves the scene's language at its default.
  EXPECT_EQ(clipboard.text(), std::string("هكسايا\n\nاقرأ الآيات كلمة كلمة:\n") + kStore);
  EXPECT_EQ(share->resultCount, 1);
  EXPECT_TRUE(share->lastResult.success);
  EXPECT_EQ(share->lastResult.chosenApp, "clipboard");
  EXPECT_TRUE(share->notice->activeSelf());
  EXPECT_EQ(NoticeText(share), share->copiedText);

  Run(0.4f);
  EXPECT_FLOAT_EQ(ColumnY(), popup->positionHide);
}

// Pairs a device language with whether the Arabic wording is expected; the alternative is English.
struct LanguageCase {
  const char* language;
  bool arabic;
};

class ShareLanguageTest : public SettingsPopupTest,
                          public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ShareLanguageTest, MessageAndSubjectFollowTheDeviceLanguage) {
  scene.language = GetParam().language;
  // Builds the request without opening a sheet, so subject, message and link can be checked apart,
  // before they are joined into one text.
  const engine::ShareRequest r = share->UrlShareRequest();
  const services::ShareMessage m = settings_test::TestMessage();
  EXPECT_EQ(r.text, GetParam().arabic ? *m.message.AR : *m.message.EN);
  EXPECT_EQ(r.subject, GetParam().arabic ? *m.subject.AR : *m.subject.EN);
  EXPECT_EQ(r.link, kStore);
}

// A region suffix, as in "ar-SA", still counts as Arabic. Another language such as "fr", or an
// empty one, falls back to English.
INSTANTIATE_TEST_SUITE_P(Table, ShareLanguageTest,
                         ::testing::Values(LanguageCase{"ar", true}, LanguageCase{"ar-SA", true},
                                           LanguageCase{"en", false}, LanguageCase{"fr", false},
                                           LanguageCase{"", false}));

TEST_F(SettingsPopupTest, WithoutItsOwnMessageTheHelperTakesTheConfiguration) {
  // The helper's own message takes precedence, so it has to be removed before the configuration is
  // consulted.
  share->shareMessage.reset();
  auto* config = scene.CreateObject("config")->AddComponent<services::RemoteConfigManager>();
  services::InitialData doc;
  doc.shareMessage.message.EN = "From the configuration";
  doc.shareMessage.subject.EN = "Configured";
  config->initialData = doc;
  // Only the English texts are filled in above, so the language is set to match them.
  scene.language = "en";
  share->StartShareURL();
  scene.Frame(settings_test::kFrame);
  EXPECT_EQ(clipboard.text(), std::string("Configured\n\nFrom the configuration\n") + kStore);
}

TEST_F(SettingsPopupTest, WithNoMessageAtAllOnlyTheLinkIsShared) {
  // There is no configuration component in this scene, so both sources of a message are gone.
  // Sharing still goes ahead, and the text is the bare link with no leading blank lines.
  share->shareMessage.reset();
  engine::Log::Capture log;
  share->StartShareURL();
  scene.Frame(settings_test::kFrame);
  EXPECT_EQ(clipboard.text(), kStore);
  EXPECT_TRUE(log.Contains("no share message"));
}

TEST_F(SettingsPopupTest, AFailedCopyIsReportedAndTheNoticeSaysSo) {
  // The failure is set up before sharing, and the attempt still counts as one result: resultCount
  // is 1 while success is false. The LevelEnd origin also shows that the helper passes on the
  // place it was given.
  clipboard.FailWith("clipboard busy");
  engine::Log::Capture log;
  share->ShareBut(screens::ShareAppWhere::LevelEnd);
  scene.Frame(settings_test::kFrame);
  EXPECT_EQ(shareEvents.back().first, screens::ShareAppWhere::LevelEnd);
  EXPECT_EQ(share->resultCount, 1);
  EXPECT_FALSE(share->lastResult.success);
  EXPECT_EQ(NoticeText(share), share->failedText);
  EXPECT_TRUE(log.Contains("clipboard busy"));
}

TEST_F(SettingsPopupTest, ShareTextSharesTheTextAlone) {
  // The text goes out with no subject or link around it, and the notice uses a wording of its own,
  // separate from the one for a shared link.
  share->StartShareText("token-123");
  EXPECT_TRUE(clipboard.copies().empty()) << "not before the end of the frame";
  scene.Frame(settings_test::kFrame);
  EXPECT_EQ(clipboard.text(), "token-123");
  EXPECT_EQ(NoticeText(share), share->copiedTextOnly);
}

TEST_F(SettingsPopupTest, TheNoticeGoesAwayByItselfAndAgainAfterASecondShare) {
  share->StartShareURL();
  scene.Frame(settings_test::kFrame);
  ASSERT_TRUE(share->notice->activeSelf());
  // With a notice time of N, the second share comes at about 0.6 N. At 1.2 N the first timer would
  // have run out, but the second has used only 0.6 N, so the notice must still show. A further N
  // takes that to 1.6 N and the notice is gone.
  Run(share->noticeSeconds * 0.6f);
  share->StartShareURL();  // the second notice gets its full time
  scene.Frame(settings_test::kFrame);
  Run(share->noticeSeconds * 0.6f);
  EXPECT_TRUE(share->notice->activeSelf());
  Run(share->noticeSeconds);
  EXPECT_FALSE(share->notice->activeSelf());
}

TEST_F(SettingsPopupTest, TheNoticeTakesNoTouches) {
  share->StartShareURL();
  scene.Frame(settings_test::kFrame);
  // The middle of the visible notice is probed, where it would be hit first if it accepted
  // touches.
  const engine::Vec2 p = share->notice->CanvasPosition();
  EXPECT_NE(scene.events().Raycast(p), share->notice.get());
}

TEST_F(SettingsPopupTest, RateOpensTheStorePageInTheBrowser) {
  ToggleColumn();
  Tap(Button("rate"));
  ASSERT_EQ(launches.size(), 1u);
  // The address is an argument of its own, so it reaches the launcher as one piece and not as part
  // of a command line.
  EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", kStore}));
}

TEST_F(SettingsPopupTest, RateRefusesAStoreAddressThatIsNotHttp) {
  engine::Log::Capture log;
  // The empty address accounts for the "no store address" message; the other two are turned down
  // because of their scheme. None of the three may reach the launcher.
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", ""}) {
    popup->storeAddress = address;
    popup->OnEventRate();
  }
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(log.Contains("no store address"));
  EXPECT_TRUE(log.Contains("[OpenUrl] not opened"));
}

TEST_F(SettingsPopupTest, ARateLinkThatCannotBeOpenedTellsThePlayer) {
  // The launcher still records the call and then reports failure, so launches has one entry even
  // though no browser opened. The popup shows the message through the share helper's notice.
  failLaunches = true;
  ToggleColumn();
  Tap(Button("rate"));
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_TRUE(share->notice->activeSelf());
  EXPECT_EQ(NoticeText(share), share->linkFailedText);
}

TEST_F(SettingsPopupTest, WithoutAStorePageTheRateButtonIsHiddenAndSharingSendsNoLink) {
  // The rate button and the shared text read separate fields, so both are cleared. Reload then
  // applies the empty address to the button.
  popup->storeAddress = "";
  share->storeLink = "";
  popup->Reload();
  ToggleColumn();
  // The button is hidden and not destroyed, so it can still be found by name and this reference
  // stays usable until the end of the test.
  engine::SceneObject& rate = Button("rate")->gameObject();
  EXPECT_FALSE(rate.activeInHierarchy());
  TapAt(rate.CanvasPosition());
  EXPECT_TRUE(launches.empty());
  for (const char* other : {"music", "sound", "chapter", "about", "help", "settings", "share"})
    EXPECT_TRUE(Button(other)->gameObject().activeInHierarchy()) << other;

  Tap(Button("share"));
  scene.Frame(settings_test::kFrame);
  // Without a link the text ends right after the message, with no trailing line break.
  EXPECT_EQ(clipboard.text(), "هكسايا\n\nاقرأ الآيات كلمة كلمة:");

  // A store page set later brings the button back the next time the column opens.
  Run(0.4f);
  // No Reload follows this change, so opening the column has to check the address itself.
  popup->storeAddress = kStore;
  ToggleColumn();
  EXPECT_TRUE(rate.activeInHierarchy());
}

namespace {

// The host of an address, lower case; empty when it has none.
std::string HostOf(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return {};
  std::string host = url.substr(start + 3, url.find_first_of(":/?#", start + 3) - start - 3);
  // The cast is needed because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

// Names reserved for examples and tests, which no real store page has.
bool IsPlaceholderHost(const std::string& host) {
  for (const char* name : {"example", "invalid", "test", "localhost"}) {
    const std::string n(name);
    // The added dot makes the match cover a whole label: "hexaya.example" matches "example", while
    // "myexample" does not.
    if (host == n || host.ends_with("." + n)) return true;
  }
  for (const char* domain : {"example.com", "example.net", "example.org"}) {
    const std::string d(domain);
    if (host == d || host.ends_with("." + d)) return true;
  }
  return false;
}

}  // namespace

TEST(AppLinks, PlaceholderHostsAreRecognised) {
  for (const char* url : {"https://hexaya.example/store", "https://example.com", "http://a.test/x",
                          "https://www.example.org/", "http://localhost:8080"})
    EXPECT_TRUE(IsPlaceholderHost(HostOf(url))) << url;
  for (const char* url : {"https://play.google.com/store/apps", "https://examples.com"})
    EXPECT_FALSE(IsPlaceholderHost(HostOf(url))) << url;
}

TEST(AppLinks, TheShippedStoreAddressIsEmptyOrARealOpenableAddress) {
  const char* assets = std::getenv("HEXAYA_ASSETS");
  ASSERT_TRUE(assets);
  engine::Log::Capture log;
  screens::AppLinks links = screens::LoadAppLinks(engine::Resources::AtFolder(assets));
  // An empty address is a valid setting, which hides the rate button. The log tells it apart from
  // an address that was present but rejected, which also ends up empty.
  if (links.store.empty()) {
    EXPECT_FALSE(log.Contains("not a usable address")) << "empty on purpose, not refused";
    return;
  }
  EXPECT_TRUE(engine::IsAllowedUrl(links.store)) << links.store;
  EXPECT_FALSE(IsPlaceholderHost(HostOf(links.store))) << links.store;
}

// The JSON is a std::string and not a C string, so that a case can contain a NUL byte. An empty
// logged text means the log is not checked for that case.
struct LinksCase {
  std::string json;
  const char* store;
  const char* logged;
};

class AppLinksParseTest : public ::testing::TestWithParam<LinksCase> {};

TEST_P(AppLinksParseTest, BadValuesAreLoggedAndLeftEmpty) {
  engine::Log::Capture log;
  screens::AppLinks links = screens::ParseAppLinks(GetParam().json, "links.json");
  EXPECT_EQ(links.store, GetParam().store);
  // Tests the first character, so an empty expectation skips the log check.
  if (*GetParam().logged) {
    EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().json;
  }
}

// The NUL case gives its length explicitly: 32 characters of valid JSON, the NUL and one brace
// make 34. Without the length, the string would end at the NUL and look like a good document. The
// nesting case puts a valid store address after 40 nested arrays, so the depth alone must cause
// the refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, AppLinksParseTest,
    ::testing::Values(
        LinksCase{R"j({"store": "https://h.example/s", "other": 1})j", "https://h.example/s", ""},
        LinksCase{R"j({"store": "javascript:alert(1)"})j", "", "not a usable address"},
        LinksCase{R"({"store": 42})", "", "is not a string"},
        LinksCase{R"({"store": ""})", "", "is empty"}, LinksCase{R"({})", "", "no \"store\""},
        LinksCase{R"([1, 2])", "", "not a JSON object"},
        LinksCase{"{\"store\": ", "", "not a JSON object"},
        // Read up to the NUL, this would be a good address; nothing after a NUL is JSON.
        LinksCase{std::string("{\"store\": \"https://h.example/s\"}\0{", 34), "", "NUL byte"},
        LinksCase{"{\"x\": " + std::string(40, '[') + std::string(40, ']') +
                      ", \"store\": \"https://h.example/s\"}",
                  "", "nested deeper"}));

// A folder that does not exist must lead to a log entry and empty links, not to a crash or an
// exception.
TEST(AppLinks, AMissingFileGivesEmptyLinks) {
  engine::Log::Capture log;
  screens::AppLinks links =
      screens::LoadAppLinks(engine::Resources::AtFolder(testing::TempDir() + "/no-assets-here"));
  EXPECT_TRUE(links.store.empty());
  EXPECT_TRUE(log.Contains("cannot read"));
}
