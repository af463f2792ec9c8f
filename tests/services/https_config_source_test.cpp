// The configuration fetched over the network against a server on 127.0.0.1: a good document
// is activated and cached with its ETag, a second start within the interval asks nothing, a
// 304 reuses the cache, and every kind of bad answer leaves the previous configuration in force.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "common/pump.h"
#include "engine/http_test_server.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "services/HttpsConfigSource.h"
#include "services/RemoteConfigManager.h"
#include "services/ServicesSettings.h"

using services::HttpsConfigOptions;
using services::HttpsConfigSource;
using Result = services::HttpsConfigSource::FetchResult;
using Origin = services::HttpsConfigSource::Origin;
using testing_http::TestHttpServer;

namespace {

// A configuration answer: "initialParameters" holding a document with this delay.
std::string Answer(int delay) {
  // The document is dumped to text and stored as a string value, so the answer is JSON inside
  // JSON: for 3 it is {"initialParameters": "{\"helpToolsDelay\":3}", "other": "x"}. A bare object
  // in its place is one of the bad answers below.
  nlohmann::json doc = {{"helpToolsDelay", delay}};
  return nlohmann::json{{"initialParameters", doc.dump()}, {"other", "x"}}.dump();
}

// Plays a series of game starts against one server, one cache folder and one hand-set clock. Each
// call to Source() builds a new source over the same folder, which stands for a restart: what the
// second source knows of the first has come through the cache on disk.
class HttpsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // A random number in the name gives each test a folder of its own, so an earlier or parallel
    // run does not hand it a filled cache.
    dir = std::filesystem::temp_directory_path() / ("hexaya-config-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    // The quotes belong to the ETag's value, so the tests expect them in the cache file and in the
    // request header too.
    server.Tagged("/config", "\"v1\"", Answer(3));
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // TearDown.
    std::filesystem::remove_all(dir, ec);
  }

  std::unique_ptr<HttpsConfigSource> Source(const std::string& path = "/config",
                                            double limit = 10) {
    HttpsConfigOptions o;
    // An empty path gives an empty address, not the server's root;
    // NoAddressMeansTheShippedDocumentOnly depends on that.
    o.url = path.empty() ? "" : server.Url(path);
    o.cacheDir = dir;
    o.timeLimitSeconds = limit;
    // The clock reads the fixture's member at each call, so adding to now moves time for sources
    // that already exist as well, with no waiting.
    o.now = [this] { return now; };
    return std::make_unique<HttpsConfigSource>(scene, o);
  }

  // Runs one fetch and activation as the chain does; the delay read, or none.
  std::optional<int> FetchAndActivate(HttpsConfigSource& source) {
    // Optionals tell a callback that has not run from one that ran with false. The fetch result is
    // not asserted here, because the tests of bad answers go through this helper too and look at
    // lastFetch() afterwards.
    std::optional<bool> fetched, activated;
    source.SetConfigSettings({}, nullptr);
    // The one-minute interval is what the steps of 59 and 61 seconds in the tests fall just short
    // of and just past.
    source.Fetch(std::chrono::minutes(1), [&](bool ok) { fetched = ok; });
    // The answer comes in while the scene is pumped, so activation has to wait until the callback
    // has set the result.
    EXPECT_TRUE(PumpUntil(scene, [&] { return fetched.has_value(); }));
    source.Activate([&](bool ok) { activated = ok; });
    // There is no pumping here: Activate must have called back by the time it returns. It must
    // also report true after a failed fetch, since the cached or shipped values are then the ones
    // in force.
    EXPECT_TRUE(activated.value_or(false));
    auto text = source.GetString("initialParameters");
    if (!text) return std::nullopt;
    // With exceptions turned off, bad text parses to a discarded value, which is not an object, so
    // the helper returns none instead of throwing.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("helpToolsDelay")) return std::nullopt;
    return doc["helpToolsDelay"].get<int>();
  }

  // A good document fetched and cached at `now`.
  void PrimeCache() {
    // The source dies at the end of this function, so the test that follows starts from the file
    // on disk and not from memory.
    auto source = Source();
    ASSERT_EQ(FetchAndActivate(*source), 3);
    ASSERT_EQ(source->lastFetch(), Result::Fetched);
  }

  TestHttpServer server;  // first: outlives the sources' clients
  engine::Scene scene;
  std::filesystem::path dir;
  // Counted in seconds; only the distance between two starts matters to the tests, not the
  // starting value.
  int64_t now = 1'800'000'000;
};

}  // namespace

TEST_F(HttpsConfigTest, AGoodDocumentIsActivatedAndCachedWithItsETag) {
  auto source = Source();
  EXPECT_EQ(FetchAndActivate(*source), 3);
  EXPECT_EQ(source->lastFetch(), Result::Fetched);
  EXPECT_EQ(source->origin(), Origin::Fetched);
  // The other string values of the answer are served as well, not just the document.
  EXPECT_EQ(source->GetString("other"), "x");
  // With nothing cached there is no ETag to send, so the header reads as empty.
  EXPECT_EQ(server.LastRequest("/config").Header("If-None-Match"), "");

  std::ifstream in(source->cacheFile());
  auto cached = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(cached.is_object());
  EXPECT_EQ(cached["etag"], "\"v1\"");
  EXPECT_EQ(cached["values"]["other"], "x");
  // Nothing is left half-written beside it.
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename(), HttpsConfigSource::kCacheFile);
}

TEST_F(HttpsConfigTest, ASecondStartWithinTheIntervalUsesTheCacheWithoutARequest) {
  PrimeCache();
  // 59 seconds after the fetch in PrimeCache is one short of the 60-second interval.
  now += 59;
  auto source = Source();
  EXPECT_EQ(FetchAndActivate(*source), 3);
  EXPECT_EQ(source->lastFetch(), Result::Throttled);
  EXPECT_EQ(source->origin(), Origin::Cache);
  // The single request is the one made by PrimeCache.
  EXPECT_EQ(server.Requests("/config"), 1);
}

TEST_F(HttpsConfigTest, ALaterStartAsksWithTheETagAndA304KeepsTheCachedCopy) {
  PrimeCache();
  // 61 seconds is past the interval, so the source has to ask; the server still holds the same
  // ETag and can answer 304.
  now += 61;
  auto source = Source();
  EXPECT_EQ(FetchAndActivate(*source), 3);
  EXPECT_EQ(source->lastFetch(), Result::NotModified);
  EXPECT_EQ(source->origin(), Origin::Cache);
  EXPECT_EQ(server.Requests("/config"), 2);
  EXPECT_EQ(server.LastRequest("/config").Header("If-None-Match"), "\"v1\"");
  // The 304 counts as a fetch: the next start within the interval asks nothing.
  now += 30;
  // This start is 91 seconds after the first fetch but 30 after the 304. If the 304 did not renew
  // the fetch time, a third request would go out here.
  EXPECT_EQ(FetchAndActivate(*Source()), 3);
  EXPECT_EQ(server.Requests("/config"), 2);
}

TEST_F(HttpsConfigTest, ANewerDocumentReplacesTheCachedOne) {
  PrimeCache();
  now += 61;
  // The new ETag differs from the cached "v1", so the conditional request gets the full document
  // and not a 304.
  server.Tagged("/config", "\"v2\"", Answer(9));
  auto source = Source();
  EXPECT_EQ(FetchAndActivate(*source), 9);
  EXPECT_EQ(source->lastFetch(), Result::Fetched);
  now += 61;
  // With the server down, the delay can come from the cache alone: 9 shows that the file was
  // rewritten, 3 would mean that the old copy was still there.
  server.Reply("/config", 500, "down");
  EXPECT_EQ(FetchAndActivate(*Source()), 9) << "the newer copy is the cached one now";
}

// Every bad answer: the fetch reports a failure, and the previously cached document (delay 3)
// stays in force; an answer that arrived but is no document is kept aside for inspection.
struct BadAnswer {
  // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Replaces the good answer at /config; it is applied after PrimeCache, which needs the good one.
  std::function<void(TestHttpServer&)> route;
  Result result;
  // True for the rows that are Rejected, false for those that are Failed.
  bool keptAside;
};

class HttpsConfigBadAnswerTest : public HttpsConfigTest,
                                 public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(HttpsConfigBadAnswerTest, LeavesThePreviousDocumentInForce) {
  PrimeCache();
  // Without this step past the interval the source would be throttled and would not see the bad
  // answer at all.
  now += 61;
  GetParam().route(server);
  engine::Log::Capture log;
  // Half a second keeps the silent and endless answers from holding the test for the default ten.
  auto source = Source("/config", 0.5);
  EXPECT_EQ(FetchAndActivate(*source), 3);
  EXPECT_EQ(source->lastFetch(), GetParam().result);
  EXPECT_EQ(source->origin(), Origin::Cache);
  EXPECT_EQ(std::filesystem::exists(source->rejectedFile()), GetParam().keptAside);
  EXPECT_TRUE(log.Contains("[HttpsConfigSource]"));
  // The cache itself is untouched: a later start still has it.
  now += 61;
  server.Reply("/config", 500, "down");
  EXPECT_EQ(FetchAndActivate(*Source()), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpsConfigBadAnswerTest,
    ::testing::Values(
        BadAnswer{"ServerError", [](TestHttpServer& s) { s.Reply("/config", 500, "oops"); },
                  Result::Failed, false},
        BadAnswer{"SlowPastTheLimit", [](TestHttpServer& s) { s.Silent("/config"); },
                  Result::Failed, false},
        BadAnswer{"InvalidJson", [](TestHttpServer& s) { s.Reply("/config", 200, "{\"init"); },
                  Result::Rejected, true},
        BadAnswer{"NotAnObjectOfStrings",
                  [](TestHttpServer& s) {
                    // Valid JSON, but the value is an object where a string holding the document
                    // is expected.
                    s.Reply("/config", 200, R"({"initialParameters": {"helpToolsDelay": 1}})");
                  },
                  Result::Rejected, true},
        BadAnswer{"WrongTypesInTheDocument",
                  [](TestHttpServer& s) {
                    // The outer answer has the right shape; the fault is one level down, where the
                    // delay is a string and not a whole number. The document is therefore checked
                    // before it replaces the cached one.
                    s.Reply("/config", 200,
                            R"({"initialParameters": "{\"helpToolsDelay\": \"1\"}"})");
                  },
                  Result::Rejected, true},
        BadAnswer{"NoInitialParameters",
                  [](TestHttpServer& s) { s.Reply("/config", 200, R"({"other": "x"})"); },
                  Result::Rejected, true},
        BadAnswer{"OversizedBody",
                  [](TestHttpServer& s) {
                    // The padding is 1048576 + 10 characters, just over 1 MiB. The answer is
                    // otherwise well formed, with "{}" as a valid document, so its size is what
                    // makes it fail.
                    s.Reply("/config", 200,
                            R"({"initialParameters": "{}", "pad": ")" +
                                std::string((1 << 20) + 10, 'x') + "\"}");
                  },
                  Result::Failed, false},
        BadAnswer{"EndlessBody", [](TestHttpServer& s) { s.Endless("/config", false); },
                  Result::Failed, false},
        BadAnswer{"RedirectToFile",
                  [](TestHttpServer& s) {
                    // The last argument is a raw header line, so it carries its own line ending.
                    // The redirect counts as a failed fetch, like the 500.
                    s.Reply("/config", 302, "", "Location: file:///etc/passwd\r\n");
                  },
                  Result::Failed, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(HttpsConfigTest, WithoutACacheAFailedFetchFallsBackToTheShippedDocument) {
  server.Reply("/config", 500, "down");
  auto source = Source();
  // The delay is ignored because it depends on the shipped document; the checks below ask where
  // the values came from and that there are some.
  FetchAndActivate(*source);
  EXPECT_EQ(source->lastFetch(), Result::Failed);
  EXPECT_EQ(source->origin(), Origin::Shipped);
  ASSERT_TRUE(source->GetString("initialParameters"));
  // A failed fetch must not write the shipped values as a cache, or a later start would take them
  // for a fetched copy.
  EXPECT_FALSE(std::filesystem::exists(source->cacheFile()));
}

// A cache that cannot serve is ignored with a warning, not a reason to stop: the shipped
// document stands.
TEST_F(HttpsConfigTest, ACacheThatCannotServeIsIgnored) {
  const std::filesystem::path cache = dir / HttpsConfigSource::kCacheFile;
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a value of the wrong type",
       [&] { std::ofstream(cache) << R"({"values": {"initialParameters": 5}})"; }},
      // The name cannot even be looked up.
      {"a link to itself",
       [&] { std::filesystem::create_symlink(HttpsConfigSource::kCacheFile, cache); }},
  };
  // A failing server leaves two places for the values to come from, the broken cache and the
  // shipped document.
  server.Reply("/config", 500, "down");
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    // Clears what the previous case made, since a link cannot be created over an existing file. On
    // a link this removes the link itself, and on the first pass a missing file is no error.
    std::filesystem::remove(cache);
    make();
    engine::Log::Capture log;
    auto source = Source();
    FetchAndActivate(*source);
    EXPECT_EQ(source->origin(), Origin::Shipped);
    EXPECT_TRUE(log.Contains("cached configuration"));
  }
}

TEST_F(HttpsConfigTest, NoAddressMeansTheShippedDocumentOnly) {
  PrimeCache();
  // An hour later throttling cannot be the reason for the missing request; the empty address is.
  now += 3600;
  auto source = Source("");
  FetchAndActivate(*source);
  EXPECT_EQ(source->lastFetch(), Result::ShippedOnly);
  EXPECT_EQ(source->origin(), Origin::Shipped);
  EXPECT_EQ(server.Requests("/config"), 1);
}

TEST_F(HttpsConfigTest, AnAddressOutsideTheAllowedOnesIsNeverAsked) {
  PrimeCache();
  now += 3600;
  HttpsConfigOptions o;
  // Built by hand because Source() takes its address from the server. This one leads to the same
  // machine and port, so a request that was let through would show as a second one in the count.
  o.url = "http://localhost:" + std::to_string(server.port()) + "/config";
  o.cacheDir = dir;
  o.now = [this] { return now; };
  engine::Log::Capture log;
  HttpsConfigSource source(scene, o);
  EXPECT_EQ(FetchAndActivate(source), 3) << "the cached document stays in force";
  EXPECT_EQ(source.lastFetch(), Result::Failed);
  EXPECT_EQ(server.Requests("/config"), 1);
  EXPECT_TRUE(log.Contains("refused"));
}

TEST(ServiceUrls, OnlyHttpsOrLoopbackHttpIsAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://config.example.org/v1", true},
      {"HTTPS://config.example.org", true},
      {"http://127.0.0.1:8080/config", true},
      {"http://127.0.0.1/config", true},
      {"http://127.0.0.1", true},
      {"http://example.org/config", false},
      {"http://127.0.0.1.example.org/config", false},
      {"http://localhost:8080/config", false},
      {"http://user@127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"ftp://127.0.0.1/x", false},
      {"https://exa mple.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(services::IsAllowedServiceUrl(c.url), c.allowed) << c.url;
}

TEST(ServiceSettings, AddressesAndNumbersAreCheckedAsTheyAreRead) {
  engine::Log::Capture log;
  // Values are judged one by one: the refused address becomes empty and the batch of 0 falls back
  // to 50, while the good address and the 60 seconds beside them are kept.
  auto s = services::ParseServicesSettings(
      R"({"configUrl": "http://example.org/c", "analyticsUploadUrl": "https://u.example.org/in",
          "analyticsUploadBatch": 0, "analyticsUploadSeconds": 60})",
      "test");
  EXPECT_EQ(s.configUrl, "");
  EXPECT_EQ(s.analyticsUploadUrl, "https://u.example.org/in");
  EXPECT_EQ(s.analyticsUploadBatch, 50);
  EXPECT_EQ(s.analyticsUploadSeconds, 60);
  EXPECT_TRUE(log.Contains("configUrl"));
  // A document that is no object gives the defaults instead of an exception.
  EXPECT_EQ(services::ParseServicesSettings("[1]", "test").configUrl, "");
}

// An empty configUrl is what makes HttpsConfigSource stay with the shipped document, as the test
// without an address shows.
TEST(ServiceSettings, TheShippedSettingsSendNothingAnywhere) {
  auto s = services::LoadServicesSettings(engine::Resources::Default());
  EXPECT_EQ(s.configUrl, "");
  EXPECT_EQ(s.analyticsUploadUrl, "");
}
