// The HTTP client against a real server on 127.0.0.1: downloads and their limits (status,
// time, size), the scheme allow-list, where redirects may lead, delivery on the main thread,
// cancellation, and decoding a downloaded Ogg Vorbis clip in memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "build_config.h"
#include "common/pump.h"
#include "engine/audio.h"
#include "engine/curl_api.h"
#include "engine/http.h"
#include "engine/http_test_server.h"
#include "engine/loaded_libraries.h"
#include "engine/log.h"
#include "engine/platform/sdl_audio.h"
#include "engine/scene.h"

using namespace engine;
using testing_http::TestHttpServer;

namespace {

// Runs HttpClient against a local TestHttpServer whose routes, set up by the fixture, answer,
// stall, stream without end or redirect. A request is carried out on a worker, its answer is
// posted to the Scene, and the callback runs when a frame does, so tests pump frames until the
// answer arrives. Fetch wraps that cycle for tests that need just the response; the others hold
// the HttpRequest themselves to check cancelling and lifetimes. The redirect and address rules are
// also tested as plain functions, and the library-loading tests run in child processes.
std::string ReadAsset(const std::string& rel) {
  const char* root = std::getenv("HEXAYA_ASSETS");
  std::filesystem::path p = std::filesystem::path(root ? root : HEXAYA_SOURCE_ASSETS) / rel;
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clip = ReadAsset("sounds/Button.ogg");
    // ReadAsset returns an empty string for a file it cannot open. Stopping here keeps the later
    // body comparisons from passing on two empty strings.
    ASSERT_GT(clip.size(), 100u);
    server.Reply("/clip.ogg", 200, clip);
    server.Reply("/missing.ogg", 404, "not here");
    server.Silent("/slow.ogg");
    server.Endless("/big-declared.ogg", true);
    server.Endless("/big-streamed.ogg", false);
    server.Reply("/to-clip", 302, "", "Location: /clip.ogg\r\n");
    server.Reply("/to-file", 302, "", "Location: file:///etc/passwd\r\n");
    server.Reply("/to-ftp", 302, "", "Location: ftp://127.0.0.1/x\r\n");
    server.Reply("/to-slow", 302, "", "Location: /slow.ogg\r\n");
    // Points at itself, so only the client's limit on redirects can end it.
    server.Reply("/loop", 307, "", "Location: /loop\r\n");
  }

  // One GET with its own client; the response once delivered.
  HttpResponse Fetch(const std::string& url, HttpOptions options) {
    HttpClient http(scene, options);
    std::optional<HttpResponse> got;
    // Declared after got, so it is destroyed first. If the wait runs out, dropping the handle
    // cancels the request before the variable its callback writes to is gone.
    HttpRequest req = http.Get(url, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(PumpUntil(scene, [&] { return got.has_value(); })) << url;
    EXPECT_FALSE(req.pending());
    // After a wait that ran out, an empty response is returned, so the caller's checks fail
    // instead of reading an empty optional.
    return got ? std::move(*got) : HttpResponse{};
  }

  TestHttpServer server;  // first: outlives every client below
  // Answers are delivered by this scene's frames. The clients are locals of the tests, so they end
  // before it does.
  Scene scene;
  std::string clip;
  // The short total time keeps the stalled routes from slowing the run. 1 << 20 is 1048576, the
  // number the size errors are expected to quote.
  HttpOptions quick{
      .connectTimeoutSeconds = 5, .totalTimeoutSeconds = 0.4, .maxBodyBytes = 1 << 20};
};

TEST_F(HttpClientTest, DownloadsABodyWholeAndDeliversItOnTheMainThread) {
  HttpClient http(scene, quick);
  std::optional<HttpResponse> got;
  std::thread::id deliveredOn;
  HttpRequest req = http.Get(server.Url("/clip.ogg"), [&](HttpResponse r) {
    deliveredOn = std::this_thread::get_id();
    got = std::move(r);
  });
  // Holds however fast the server is: the answer is delivered by a frame, and none has run yet.
  EXPECT_TRUE(req.pending());
  ASSERT_TRUE(PumpUntil(scene, [&] { return got.has_value(); }));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->status, 200);
  EXPECT_TRUE(got->error.empty());
  EXPECT_EQ(std::string(got->body.begin(), got->body.end()), clip);
  EXPECT_FALSE(req.pending());

  // Same-scheme redirects are followed.
  HttpResponse redirected = Fetch(server.Url("/to-clip"), quick);
  // The route gives a relative Location, and quick lists no extra hosts: staying on the same host
  // needs no entry.
  EXPECT_TRUE(redirected.ok) << redirected.error;
  EXPECT_EQ(redirected.body.size(), clip.size());
}

TEST_F(HttpClientTest, PreparationRunsOnTheWorkerBeforeTheCallbackAndOnlyOnSuccess) {
  HttpClient http(scene, quick);
  struct Seen {
    std::thread::id thread;
    size_t bytes = 0;
    int runs = 0;
  };
  // Shared ownership lets the copy inside prepare keep the record alive on the worker, whatever
  // the test's own scope does.
  auto seen = std::make_shared<Seen>();  // written on the worker, read after delivery
  auto prepare = [seen](const HttpResponse& r) {
    seen->thread = std::this_thread::get_id();
    seen->bytes = r.body.size();
    ++seen->runs;
  };
  size_t bytesAtCallback = 0;
  bool done = false;
  HttpRequest ok = http.Get(
      server.Url("/clip.ogg"),
      [&](HttpResponse) {
        // Copied inside the callback on purpose. Reading seen after the wait would show only that
        // prepare ran at some point, not that it had finished before the callback.
        bytesAtCallback = seen->bytes;
        done = true;
      },
      prepare);
  ASSERT_TRUE(PumpUntil(scene, [&] { return done; }));
  EXPECT_EQ(bytesAtCallback, clip.size());
  EXPECT_NE(seen->thread, std::this_thread::get_id());

  done = false;
  HttpRequest missing = http.Get(
      server.Url("/missing.ogg"), [&](HttpResponse) { done = true; }, prepare);
  ASSERT_TRUE(PumpUntil(scene, [&] { return done; }));
  // Still 1 from the first request: the 404 answer reached its callback without running prepare.
  EXPECT_EQ(seen->runs, 1);
}

TEST_F(HttpClientTest, FailuresCarryTheirReasonAndNoBody) {
  struct Case {
    std::string url;
    // 0 means the status is not compared, as in the cases that time out or never connect.
    long status;
    std::string errorHas;
  };
  // Nothing listens on this port, so connecting fails. The case expects no particular wording,
  // only that some reason is given.
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing_http::ClosedPort());
  // A refused redirect reports the status of the redirect answer itself, 302 or 307. A body over
  // the cap reports 200, because the status had arrived before the transfer was cut off.
  const std::vector<Case> cases = {
      {server.Url("/missing.ogg"), 404, "HTTP status 404"},
      {server.Url("/slow.ogg"), 0, "imed out"},  // "Operation timed out after ..."
      {server.Url("/big-declared.ogg"), 200, "larger than 1048576 bytes"},
      {server.Url("/big-streamed.ogg"), 200, "larger than 1048576 bytes"},
      {closed + "/clip.ogg", 0, ""},
      {server.Url("/to-file"), 302, "refused: only http and https"},
      {server.Url("/to-ftp"), 302, "refused: only http and https"},
      {server.Url("/loop"), 307, "more than 5 redirects"},
      {server.Url("/to-slow"), 0, "imed out"},  // the time limit covers the redirects
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpResponse r = Fetch(c.url, quick);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
    if (c.status) {
      EXPECT_EQ(r.status, c.status);
    }
    if (!c.errorHas.empty()) {
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    }
  }
  // The size cap ended the endless bodies: the client hung up on both.
  EXPECT_TRUE(server.WaitHangUp("/big-declared.ogg"));
  // These routes never finish by themselves, so a hang-up can come only from the client's side.
  EXPECT_TRUE(server.WaitHangUp("/big-streamed.ogg"));
  // Redirects to other schemes were never followed anywhere.
  EXPECT_EQ(server.Requests("/etc/passwd"), 0);
  EXPECT_EQ(server.Requests("/x"), 0);
}

TEST_F(HttpClientTest, ARedirectIsFollowedOnlyToTheSameHostOrAListedOne) {
  // The same machine under another name: another host.
  const std::string elsewhere = "http://localhost:" + std::to_string(server.port());
  // Same machine and same port as the server, so nothing but the host name can cause the refusal.
  server.Reply("/to-localhost", 302, "", "Location: " + elsewhere + "/other.ogg\r\n");
  server.Reply("/other.ogg", 200, clip);
  // An absolute target on the same host, unlike the relative one of /to-clip.
  server.Reply("/to-same", 301, "", "Location: " + server.Url("/clip.ogg") + "\r\n");

  HttpResponse same = Fetch(server.Url("/to-same"), quick);
  EXPECT_TRUE(same.ok) << same.error;

  Log::Capture log;
  HttpResponse other = Fetch(server.Url("/to-localhost"), quick);
  EXPECT_FALSE(other.ok);
  // The answer that asked for the redirect is the last one received, so its status is kept while
  // its body is dropped.
  EXPECT_EQ(other.status, 302);
  EXPECT_TRUE(other.body.empty());
  EXPECT_NE(other.error.find("redirect to " + elsewhere + "/other.ogg refused: host localhost"),
            std::string::npos)
      << other.error;
  // The error text alone would not show that the target was left alone; the server's count does.
  EXPECT_EQ(server.Requests("/other.ogg"), 0);

  // Listed in the settings, the host is followed (and, the address asked for being on this
  // machine, so is its loopback address).
  HttpOptions listed = quick;
  // Written in mixed case while the redirect says localhost, so this also checks that hosts are
  // matched without regard to case.
  listed.redirectHosts = {"LocalHost"};
  HttpResponse allowed = Fetch(server.Url("/to-localhost"), listed);
  EXPECT_TRUE(allowed.ok) << allowed.error;
  EXPECT_EQ(allowed.body.size(), clip.size());
  // Exactly one, from the allowed fetch: the refused one before it added nothing.
  EXPECT_EQ(server.Requests("/other.ogg"), 1);
}

// RedirectRefusal judges a pair of addresses without any transfer and returns the reason, or an
// empty string when the redirect may be followed. The port may change and http may move up to
// https, but not the other way round. The scheme is judged before the host: the same link-local
// target is refused as "down to http" when coming from https and by its host when coming from
// http.
TEST(HttpRedirects, TheRuleForTargets) {
  // The plain entry matches that host alone, so a name below it is refused. The starred entry
  // matches names at any depth below its domain, but only after a dot: a longer name that merely
  // ends in the same letters is refused, and so is one that has the domain at its front.
  const std::vector<std::string> hosts{"cdn.example.net", "*.archive.org"};
  struct Case {
    const char* from;
    const char* to;
    const char* refusal;  // empty: followed
  } cases[] = {
      {"https://archive.org/d/1.ogg", "https://archive.org/e/1.ogg", ""},
      {"https://archive.org/d/1.ogg", "https://ARCHIVE.org:8443/1.ogg", ""},
      {"http://archive.org/d/1.ogg", "https://archive.org/d/1.ogg", ""},
      {"https://archive.org/d/1.ogg", "https://ia800.us.archive.org/1.ogg", ""},
      {"https://archive.org/d/1.ogg", "https://cdn.example.net/1.ogg", ""},
      {"https://archive.org/d/1.ogg", "http://archive.org/d/1.ogg", "down to http"},
      {"https://archive.org/d/1.ogg", "ftp://archive.org/1.ogg", "only http and https"},
      {"https://archive.org/d/1.ogg", "https://evil.example/1.ogg", "host evil.example"},
      {"https://archive.org/d/1.ogg", "https://archive.org.evil.example/", "neither"},
      {"https://archive.org/d/1.ogg", "https://notarchive.org/", "neither"},
      {"https://archive.org/d/1.ogg", "https://x.cdn.example.net/", "neither"},
      {"https://archive.org/d/1.ogg", "http://169.254.169.254/latest/", "down to http"},
      {"http://archive.org/d/1.ogg", "http://169.254.169.254/latest/", "host 169.254.169.254"},
      {"http://archive.org/d/1.ogg", "http://127.0.0.2/", "host 127.0.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const std::string why = HttpClient::RedirectRefusal(c.from, c.to, hosts);
    // An empty expectation needs its own branch, because find("") succeeds in any string and would
    // let a refusal pass as followed.
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

TEST(HttpRedirects, NonPublicAddressesAreKnownByTheirRanges) {
  // The values sit on the edges of the ranges: in the 172 block a second number of 16 or 31 is
  // inside, while 15 and 32 below are outside. An IPv4 address mapped into IPv6 is judged by the
  // IPv4 part, so the same prefix appears in both lists.
  for (const char* ip : {"127.0.0.1", "127.8.9.10", "10.1.2.3", "172.16.0.1", "172.31.255.255",
                         "192.168.1.1", "169.254.169.254", "0.0.0.0", "::1", "::", "fe80::1",
                         "fd00:ec2::254", "fc00::1", "::ffff:127.0.0.1", "::ffff:169.254.1.1"})
    EXPECT_TRUE(HttpClient::IsNonPublicAddress(ip)) << ip;
  // Text that is no address also gives false. The answer therefore means "not known to be
  // non-public", and a host name has to be judged by other means.
  for (const char* ip : {"8.8.8.8", "172.32.0.1", "172.15.255.255", "192.169.0.1", "169.253.0.1",
                         "2001:4860::8888", "::ffff:8.8.8.8", "not an address"})
    EXPECT_FALSE(HttpClient::IsNonPublicAddress(ip)) << ip;
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreFetched) {
  // Besides other schemes, these cover no scheme at all, a longer scheme that starts with http,
  // and a leading space: the scheme must match in full from the first character.
  for (const std::string url :
       {"file:///etc/passwd", "ftp://127.0.0.1/clip.ogg", "gopher://127.0.0.1/", "", "clip.ogg",
        "127.0.0.1/clip.ogg", "httpx://127.0.0.1/", "javascript:alert(1)", " http://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(HttpClient::IsAllowedUrl(url));
    // A refused address still goes through the callback with an error, so callers handle it on the
    // same path as a failed transfer.
    HttpResponse r = Fetch(url, quick);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
  }
  // The refusals came before any connection to the server.
  EXPECT_EQ(server.TotalRequests(), 0);
  for (const std::string url : {"http://a/", "https://a/b.ogg", "HTTPS://a/", "Http://a"})
    EXPECT_TRUE(HttpClient::IsAllowedUrl(url)) << url;
}

TEST_F(HttpClientTest, ARequestInFlightDoesNotHoldUpAnother) {
  // With the 0.4 seconds of quick, the stalled request could time out and run its callback, and
  // slowDone would no longer show whether the two requests were independent.
  HttpClient http(scene, {.totalTimeoutSeconds = 120});
  bool slowDone = false;
  std::optional<HttpResponse> fast;
  HttpRequest slow = http.Get(server.Url("/slow.ogg"), [&](HttpResponse) { slowDone = true; });
  // Waits until the server holds the slow request, so the second one really starts while the first
  // is in flight.
  ASSERT_TRUE(server.WaitRequests("/slow.ogg", 1));
  HttpRequest quickReq = http.Get(server.Url("/clip.ogg"), [&](HttpResponse r) { fast = r; });
  ASSERT_TRUE(PumpUntil(scene, [&] { return fast.has_value(); }));
  EXPECT_TRUE(fast->ok);
  EXPECT_FALSE(slowDone);
  EXPECT_TRUE(slow.pending());
}

TEST_F(HttpClientTest, CancellingStopsTheTransferAndTheCallbackNeverRuns) {
  // A long time limit: only the cancel can end these transfers.
  HttpClient http(scene, {.totalTimeoutSeconds = 120});
  int calls = 0;
  HttpRequest req = http.Get(server.Url("/slow.ogg"), [&](HttpResponse) { ++calls; });
  // Cancelling earlier could stop the request before it was sent, and there would be no connection
  // for the server to see closed.
  ASSERT_TRUE(server.WaitRequests("/slow.ogg", 1));
  req.Cancel();
  EXPECT_FALSE(req.pending());
  EXPECT_TRUE(server.WaitHangUp("/slow.ogg"));

  // Dropping the handle cancels too, even when the answer has already been posted to the
  // scene: the client is done with it, but no frame has run since.
  {
    HttpRequest dropped = http.Get(server.Url("/clip.ogg"), [&](HttpResponse) { ++calls; });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Yields instead of pumping, because a frame would deliver the answer and spoil the case. The
    // count to reach is 2, as the cancelled request counts as finished too. The deadline keeps a
    // fault from hanging the run.
    while (http.finishedRequests() < 2 && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
    ASSERT_EQ(http.finishedRequests(), 2u);
  }
  // The handle is gone by now. This frame gives the posted answer its chance to run, and the count
  // must stay 0.
  scene.Frame(1.0f / 60);
  EXPECT_EQ(calls, 0);

  // Without a cancel the same answer is delivered (the check above is not vacuous).
  HttpRequest kept = http.Get(server.Url("/clip.ogg"), [&](HttpResponse) { ++calls; });
  // The third request after the two cancelled ones. The count can rise after the last pumped
  // frame, so one more frame follows to deliver the answer.
  ASSERT_TRUE(PumpUntil(scene, [&] { return http.finishedRequests() >= 3; }));
  scene.Frame(1.0f / 60);
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, DestroyingTheClientEndsItsTransfersWithoutCallingBack) {
  int calls = 0;
  // Declared outside the block so that the handles outlive the client, which is destroyed while
  // they still refer to its requests.
  HttpRequest slow, fast;
  {
    HttpClient http(scene, {.totalTimeoutSeconds = 120});
    slow = http.Get(server.Url("/slow.ogg"), [&](HttpResponse) { ++calls; });
    fast = http.Get(server.Url("/clip.ogg"), [&](HttpResponse) { ++calls; });
    // Only the slow request is waited for. The fast one may be waiting, running or already posted
    // when the client goes, and its callback must not run in any of these states.
    ASSERT_TRUE(server.WaitRequests("/slow.ogg", 1));
  }
  EXPECT_TRUE(server.WaitHangUp("/slow.ogg"));
  // An answer posted before the client ended would be delivered by a frame, so a few are run
  // before counting.
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60);
  EXPECT_EQ(calls, 0);
  slow.Cancel();  // handles outliving their client are harmless
}

TEST_F(HttpClientTest, ADownloadedOggClipDecodesInMemoryAndPlays) {
  HttpResponse r = Fetch(server.Url("/clip.ogg"), quick);
  ASSERT_TRUE(r.ok) << r.error;

  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device without a sound card; a set driver wins
  std::unique_ptr<Audio> audio = OpenAudio();
  // Without a usable device there is nothing to decode for, so the test is skipped rather than
  // failed.
  if (!audio->audible()) GTEST_SKIP() << "no SDL audio device here";
  AudioClipPtr decoded = audio->LoadClipFromMemory(r.body, "Button");
  ASSERT_NE(decoded, nullptr);
  auto voice = audio->CreateSource("audioSource");
  voice->clip = decoded;
  voice->Play();
  EXPECT_TRUE(voice->IsPlaying());
  voice->Stop();

  // A body that only looks like Ogg is refused and logged, not played.
  Log::Capture log;
  // The first 64 bytes are the real clip's, so the data starts as Ogg should; the filler up to 400
  // bytes then breaks it. SetUp has checked that the clip is longer than 100 bytes, so the range
  // exists.
  std::vector<uint8_t> broken(r.body.begin(), r.body.begin() + 64);
  broken.resize(400, 0x55);
  EXPECT_EQ(audio->LoadClipFromMemory(broken, "broken"), nullptr);
  // Looks for the name given to the clip, by which a reader of the log can tell which download was
  // bad.
  EXPECT_TRUE(log.Contains("broken"));
}

TEST_F(HttpClientTest, SendsHeadersAndABodyAndKeepsTheHeadersOfTheAnswer) {
  // 201 must count as success just as 200 does. The mixed-case name and the spaces around the
  // value check that header names are stored in lower case and values trimmed.
  server.Reply("/post", 201, "made", "ETag: \"abc\"\r\nX-Mixed-Case:  value \r\n");
  HttpClient http(scene, quick);
  std::optional<HttpResponse> got;
  // To libcurl, a header with nothing after the colon means leaving that header out, here the
  // Expect it may add to a POST by itself.
  HttpRequest req = http.Send(
      {.url = server.Url("/post"), .headers = {"X-Test: 1", "Expect:"}, .postBody = "{\"a\":1}"},
      [&](HttpResponse r) { got = std::move(r); });
  ASSERT_TRUE(PumpUntil(scene, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->headers["etag"], "\"abc\"");
  EXPECT_EQ(got->headers["x-mixed-case"], "value");
  const TestHttpServer::Seen seen = server.LastRequest("/post");
  // The request was never told its method: giving a postBody is what makes it a POST.
  EXPECT_EQ(seen.head.substr(0, 5), "POST ");
  EXPECT_EQ(seen.Header("X-Test"), "1");
  EXPECT_EQ(seen.body, "{\"a\":1}");
}

TEST_F(HttpClientTest, AFailedStatusStillCarriesItsHeaders) {
  // The route carries an entity tag, and the request below sends the same one, so the server
  // answers that nothing has changed.
  server.Tagged("/doc", "\"v1\"", "body");
  HttpClient http(scene, quick);
  std::optional<HttpResponse> got;
  HttpRequest req = http.Send({.url = server.Url("/doc"), .headers = {"If-None-Match: \"v1\""}},
                              [&](HttpResponse r) { got = std::move(r); });
  ASSERT_TRUE(PumpUntil(scene, [&] { return got.has_value(); }));
  // 304 is not a success here, so a caller that keeps copies has to look at the status before
  // treating the answer as an error.
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->status, 304);
  EXPECT_EQ(got->headers["etag"], "\"v1\"");
  EXPECT_TRUE(got->body.empty());
}

// libcurl is opened by the first request, not by making a client (the game makes its clients
// at start), and a library that cannot be opened fails each request with the reason. Each runs
// in a fresh process: a library once opened stays for the rest of the process.
TEST(HttpLibrary, IsOpenedByTheFirstRequestNotByTheClient) {
  using testing_libraries::Require;
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // The block runs in a child process, where a failed EXPECT would not reach the parent's result.
  // The steps therefore use Require, and exit code 0 is reached only at the end. _exit leaves at
  // once, without running destructors or exit handlers.
  EXPECT_EXIT(
      {
        TestHttpServer server;
        server.Reply("/a", 200, "first");
        Scene scene;
        HttpClient http(scene);
        Require(!testing_libraries::Loaded("libcurl.so"), "libcurl is loaded before a request");
        Require(!http.started(), "the client started before a request");
        std::optional<HttpResponse> got;
        HttpRequest req = http.Get(server.Url("/a"), [&](HttpResponse r) { got = std::move(r); });
        Require(PumpUntil(scene, [&] { return got.has_value(); }), "no answer");
        Require(got->ok, got->error.c_str());
        Require(testing_libraries::Loaded("libcurl.so"), "libcurl is not loaded by the request");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HttpLibrary, AMissingLibraryFailsEveryRequestWithTheReason) {
  using testing_libraries::Require;
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // The library name is set before any request, since the first request is what opens it. Two
  // requests are sent to show that the failure is reported again, through Get and Send alike, and
  // not just to the first caller.
  EXPECT_EXIT(
      {
        UseCurlLibrary("libcurl-not-installed.so.4");
        Log::Capture log;
        Scene scene;
        HttpClient http(scene);
        std::vector<HttpResponse> got;
        HttpRequest first =
            http.Get("http://127.0.0.1:9/a", [&](HttpResponse r) { got.push_back(std::move(r)); });
        HttpRequest second = http.Send({.url = "https://127.0.0.1:9/b", .postBody = "x"},
                                       [&](HttpResponse r) { got.push_back(std::move(r)); });
        Require(PumpUntil(scene, [&] { return got.size() == 2; }), "not every request failed");
        for (const HttpResponse& r : got) {
          // Status 0 shows that no server answered. The failure still arrives through the
          // callback, like one from the network.
          Require(!r.ok && r.status == 0 && r.body.empty(), "a request did not fail");
          Require(r.error.find("libcurl cannot be loaded") != std::string::npos, r.error.c_str());
        }
        Require(log.Contains("libcurl cannot be loaded"), "the failure is not logged");
        Require(!Curl().ok, "the table claims a library");
        // Redirect targets are judged without it: a host it cannot read is refused.
        Require(!HttpClient::RedirectRefusal("http://a.test/", "http://a.test/b", {}).empty(),
                "a redirect was allowed without the library");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
