// The game's services in the built game: the analytics log of a solving run, the update popup
// from a configuration served on 127.0.0.1 and its cached copy once the server is gone, the
// usage-statistics switch of the settings screen, and push messages started with the services.
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "boosters/BoosterManager.h"
#include "engine/http_test_server.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/share.h"
#include "game_run_fixture.h"
#include "screens/AdvacedSettings.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/SoundManager.h"
#include "screens/WinPopup.h"
#include "services/HttpsConfigSource.h"
#include "services/StartupSequence.h"
#include "services/messaging_source.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

using testing_http::TestHttpServer;

// Parses one JSON value from each line of the file. A file that cannot be opened gives an empty
// list, since the first getline already fails, so callers compare the content and do not rely on
// an error from here.
std::vector<nlohmann::json> ReadLog(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // With the last argument false a broken line gives a discarded value and does not throw, so
    // the check below can report the text of that line and the rest is still read.
    out.push_back(nlohmann::json::parse(line, nullptr, false));
    EXPECT_FALSE(out.back().is_discarded()) << line;
  }
  return out;
}

// The shipped configuration with another newest version.
std::string ServedConfiguration(const std::string& currentVersion) {
  auto doc = nlohmann::json::parse(
      engine::Resources::Default().ReadTextOrThrow("config/initial_parameters"));
  doc["appVersion"]["currentVersion"] = currentVersion;
  // The document goes in as a string holding JSON text, not as a nested object: the reader has to
  // parse twice, first the outer object and then the value of initialParameters.
  return nlohmann::json{{"initialParameters", doc.dump()}}.dump();
}

// Adds a start-up that waits on two clocks: frames move the game on, while the answer of the test
// server comes in real time.
class ServicesGameTest : public GameRunTest {
 protected:
  // Frames until the start-up has handed on its parts; a real-time guard only, for the answer
  // of the server on this machine.
  bool StartUp(GameRun& run) {
    auto* startup = run.session.objects().startup;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (startup->stage() != services::StartupSequence::Stage::Started) {
      // Giving up returns false, so the ASSERT_TRUE of the caller fails and the suite does not
      // hang.
      if (std::chrono::steady_clock::now() > limit) return false;
      run.driver->Frames(1);
      // Frames may run much faster than real time, so the loop offers the processor to other
      // threads between them.
      std::this_thread::yield();
    }
    return run.driver->WaitForStart();
  }
};

// Builds the expected level positions from the index alone, then compares them with what the log
// file says after the run has ended. The two sides share no state except the order of the ayat.
TEST_F(ServicesGameTest, ASolvingRunLogsEveryLevelStartAndEndAndThePagesShown) {
  hexaya::ServicesSetup setup;
  setup.analyticsDir = dir / "state";
  std::vector<std::string> expected;  // positions of the levels of 001001..001007
  int64_t hilals = 0;
  {
    auto run = Start(setup);
    hexaya::SolveAllOptions solve;
    solve.to = "001007";
    hexaya::SolveAllSummary summary = hexaya::RunSolveAll(*run->scene, run->session, solve);
    ASSERT_TRUE(summary.started) << summary.error;
    ASSERT_TRUE(summary.failures.empty());
    hilals = summary.hilals;
    const content::QuranIndex& index = run->session.index();
    // Steps from level to level, not from aya to aya: a joined level counts once, under its first
    // aya. If aya 6 were joined up to 7, position 6 would be added, aya would become 8 and the
    // loop would end with no entry for 7.
    for (int aya = 1; aya <= 7;) {
      expected.push_back(index.posToStringPos(1, aya));
      const std::vector<int> joined = index.GetJoinedAyat(1, aya);
      aya = joined.empty() ? aya + 1 : joined.back() + 1;
    }
    // Checked before the log is read, so a wrong expected list shows up here and not as a
    // confusing difference in the log.
    ASSERT_EQ(summary.levelsPlayed, int(expected.size()));
  }  // quitting writes what the log still holds

  std::vector<std::string> starts, ends, pages;
  std::string lastHilals;
  for (const nlohmann::json& line : ReadLog(setup.analyticsDir / "analytics.jsonl")) {
    ASSERT_TRUE(line.contains("time"));
    // Property lines carry no event, so they must be handled before line["event"] is read. Later
    // values overwrite earlier ones, which leaves the last one reported.
    if (line.contains("property")) {
      if (line["property"] == "hilals") lastHilals = line["value"];
      continue;
    }
    const std::string event = line["event"];
    // The parameters are an array of name and value pairs, so their order is part of the format:
    // params[i][0] is a name and params[i][1] its value.
    const auto& params = line["params"];
    if (event == "EnterPage") {
      pages.push_back(params[0][1]);
      continue;
    }
    // Any other event ends the test. An event newly logged during a solving run has to be handled
    // above this line.
    ASSERT_TRUE(event == "LevelStart" || event == "LevelEnd") << line.dump();
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"path", "sections", "ayat", "range", "difficulty"}));
    EXPECT_EQ(params[1][1], "1");
    EXPECT_EQ(params[3][1], "FQ");
    EXPECT_EQ(params[4][1], "1");
    (event == "LevelStart" ? starts : ends).push_back(params[0][1]);
    // A level's end follows its own start.
    if (event == "LevelEnd") {
      // Compares the newest entries as the end arrives. Starts A, B followed by an end of A would
      // fail here, although the finished lists might still match.
      EXPECT_EQ(starts.back(), ends.back());
    }
  }
  // Equal vectors mean the same levels in the same order, with none logged twice or left out.
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(ends, expected);
  EXPECT_EQ(pages, (std::vector<std::string>{"Splash", "Onboarding", "Main", "Game"}));
  EXPECT_EQ(lastHilals, std::to_string(hilals)) << "the last save reported the crescents";
}

// Two starts over the same data folder: the first fetches and caches the document, the second has
// the same address but nobody answering there.
TEST_F(ServicesGameTest,
       ANewerVersionServedOpensTheUpdatePopupAndTheCacheServesOnceTheServerIsGone) {
  auto server = std::make_unique<TestHttpServer>();
  server->Tagged("/config", "\"c1\"", ServedConfiguration("9.0.0"));
  hexaya::ServicesSetup setup;
  setup.configUrl = server->Url("/config");
  {
    auto run = Start(setup);
    ASSERT_TRUE(StartUp(*run));
    EXPECT_TRUE(run->driver->PopupShowing("update"));
    // One start asks once; a repeated request would fail here even though the popup shows.
    EXPECT_EQ(server->Requests("/config"), 1);
  }
  // The address stays in setup, so the second start still tries to fetch and runs into the
  // failure.
  server.reset();
  // Make the cached copy older than the fetch interval, so the next start asks and fails.
  const auto cacheFile = dir / services::HttpsConfigSource::kCacheFile;
  // The reading stream is a temporary and is closed when this statement ends, before the same file
  // is opened for writing. The writing stream is closed the same way, so the changed copy is
  // complete before the next start.
  nlohmann::json cached = nlohmann::json::parse(std::ifstream(cacheFile));
  cached["fetchedAt"] = 0;
  std::ofstream(cacheFile) << cached.dump();

  // Must exist before Start, or lines logged early in the start would be missed.
  engine::Log::Capture log;
  auto run = Start(setup);
  ASSERT_TRUE(StartUp(*run));
  // The popup alone would not prove the path taken: it would also show if the fetch had been
  // skipped. The two log lines show that the fetch was tried, failed, and gave way to the cached
  // copy.
  EXPECT_TRUE(log.Contains("fetch: failed"));
  EXPECT_TRUE(log.Contains("active: the cached document"));
  EXPECT_TRUE(run->driver->PopupShowing("update")) << "the cached document names the version";
}

// The counterpart of the test above: with the shipped document no popup opens, which is why the
// popup seen there must come from the served version 9.0.0.
TEST_F(ServicesGameTest, WithoutAnAddressTheShippedDocumentStartsTheGameAndNothingIsCached) {
  auto run = Start();
  ASSERT_TRUE(StartUp(*run));
  EXPECT_FALSE(run->driver->PopupShowing("update"));
  EXPECT_FALSE(std::filesystem::exists(dir / services::HttpsConfigSource::kCacheFile));
}

// Two runs over one data folder: the first turns the switch on, the second finds it on and turns
// it off again.
TEST_F(ServicesGameTest, TheStatisticsSwitchIsOffUntilThePlayerTurnsItOn) {
  {
    auto run = Start();
    run->ToMenu();
    hexaya::GameServices& services = run->session.services();
    EXPECT_FALSE(services.shareUsageStatistics());
    run->session.ShowScreen("settings");
    run->driver->Frames(10);
    engine::SceneObject* row = run->session.objects()
                                   .screens->GetScreenById("settings")
                                   ->gameObject()
                                   .FindChild("statisticsRow");
    ASSERT_NE(row, nullptr);
    engine::SceneObject* toggle = row->FindChild("statisticsSwitch");
    ASSERT_NE(toggle, nullptr);
    // Kept from before the tap, so the later check only asks that the knob has moved and does not
    // depend on the layout.
    const float offX = toggle->FindChild("statisticsKnob")->rect.anchoredPosition.x;
    EXPECT_FALSE(run->store.HasKey(hexaya::GameServices::kInstallIdKey))
        << "no identifier is made for a player who never allowed the upload";
    run->driver->Tap(*toggle);
    run->driver->Frames(2);
    EXPECT_TRUE(services.shareUsageStatistics());
    EXPECT_NE(toggle->FindChild("statisticsKnob")->rect.anchoredPosition.x, offX);
    // The identifier appears with the switch: absent before the tap, 32 characters after it, and
    // the same one is given to the uploader.
    const std::string id = run->store.GetString(hexaya::GameServices::kInstallIdKey);
    EXPECT_EQ(id.size(), 32u);
    ASSERT_NE(services.uploader(), nullptr);
    EXPECT_EQ(services.uploader()->options.installId, id);
  }
  {
    // The first run has been destroyed by now, so the choice read here comes from what it stored
    // and not from memory.
    auto run = Start();
    run->ToMenu();
    EXPECT_TRUE(run->session.services().shareUsageStatistics()) << "the choice is kept";
    run->session.ShowScreen("settings");
    run->driver->Frames(10);
    run->driver->Tap(*run->session.objects()
                          .screens->GetScreenById("settings")
                          ->gameObject()
                          .FindChild("statisticsRow")
                          ->FindChild("statisticsSwitch"));
    run->driver->Frames(2);
    EXPECT_FALSE(run->session.services().shareUsageStatistics());
  }
}

TEST_F(ServicesGameTest, MessagingStartsWithTheServicesAndTheTokenCanBeShared) {
  // Declared before the run, so it is destroyed after it; setup passes on only a raw pointer.
  services_test::ThreadMessagingSource source;
  hexaya::ServicesSetup setup;
  setup.messaging = &source;
  auto run = Start(setup);
  // Building the run does not subscribe yet; the subscription comes during the start-up driven
  // below, and only once.
  EXPECT_EQ(source.subscriptions(), 0);
  ASSERT_TRUE(StartUp(*run));
  EXPECT_EQ(source.subscriptions(), 1);
  source.Drive({services_test::ThreadMessagingSource::Token{"push", "tok-42"}});
  // Joining before the token is read keeps the check from racing the source's delivery.
  source.Join();
  EXPECT_EQ(run->session.services().messages().msgtoken(), "tok-42");

  // Stands in for the system's share sheet: it records the request and reports success at once.
  // The list lives in the test because the sheet itself is moved into the helper.
  struct Recording : engine::ShareSheet {
    std::vector<engine::ShareRequest>* got;
    void Share(const engine::ShareRequest& r, const engine::ShareDone& done) override {
      got->push_back(r);
      done({true, "test", ""});
    }
  };
  std::vector<engine::ShareRequest> shared;
  auto sheet = std::make_unique<Recording>();
  sheet->got = &shared;
  screens::ShareHelper::Instance(*run->scene)->shareSheet = std::move(sheet);
  run->session.services().shareToken(*run->scene);
  run->driver->Frames(3);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].text, "tok-42");
  EXPECT_TRUE(shared[0].link.empty());
}

// The reports of the player's own acts, as the analytics sink receives them.
struct Recorder : services::AnalyticsSink {
  std::vector<std::pair<std::string, services::AnalyticsParams>> events;
  void LogEvent(const std::string& name, const services::AnalyticsParams& params) override {
    events.emplace_back(name, params);
  }
  void SetUserProperty(const std::string&, const std::string&) override {}
  // Keeps the order of arrival, so front() is the first report of that name and back() the latest.
  // With no such report the list is empty.
  std::vector<services::AnalyticsParams> Of(const std::string& name) const {
    std::vector<services::AnalyticsParams> out;
    for (const auto& [n, p] : events)
      if (n == name) out.push_back(p);
    return out;
  }
};

TEST_F(ServicesGameTest, SettingsHelpsAndSharesAreReportedAsThePlayerActs) {
  auto run = Start();
  run->ToMenu();
  Recorder recorder;
  // Added after the menu is reached, so the events of the start-up are not among those recorded.
  run->session.services().analytics.AddSink(&recorder);

  // The settings screen: difficulty, random play, a range.
  run->session.ShowScreen("settings");
  run->driver->Frames(10);
  auto* settings = run->session.objects().screens->GetScreenById("settings");
  auto* advanced = settings->gameObject().GetComponent<screens::AdvacedSettings>();
  ASSERT_NE(advanced, nullptr);
  run->driver->Tap(*advanced->diffLevelBg);
  run->driver->Tap(*advanced->randomBg);
  run->driver->Tap(advanced->rangeOptButtons[1]->gameObject());
  run->driver->Frames(2);
  EXPECT_EQ(recorder.Of("SetDifficulty"),
            (std::vector<services::AnalyticsParams>{{{"difficulty", "2"}}}));
  EXPECT_EQ(recorder.Of("SetRange"), (std::vector<services::AnalyticsParams>{{{"range", "Q1"}}}));
  // Random play may be reported more than once here, so only the first report is pinned down.
  ASSERT_GE(recorder.Of("SetRandom").size(), 1u);
  EXPECT_EQ(recorder.Of("SetRandom").front(), (services::AnalyticsParams{{"value", "1"}}));

  // Back to the menu; a help in a level, then sharing from the settings column.
  run->driver->Tap(*settings->gameObject().FindChild("panel")->FindChild("okButton"));
  run->driver->Frames(10);
  ASSERT_TRUE(run->driver->PressPlay());
  auto* boosters = run->session.objects().boosters;
  run->driver->RunUntil([&] { return boosters->buttonShuffle->interactable; }, 30);
  run->driver->Tap(boosters->buttonShuffle->gameObject());
  run->driver->Frames(5);
  // Read from the running level, since random play was switched on above and the test cannot know
  // the position beforehand.
  const std::string path = run->game().LevelPosition();
  EXPECT_EQ(recorder.Of("HelpUse"),
            (std::vector<services::AnalyticsParams>{{{"kind", "reshuffel"}, {"path", path}}}));
  screens::ShareHelper::Instance(*run->scene)
      ->shareSheet.reset(
          new engine::ClipboardShareSheet([](const std::string&, std::string*) { return true; }));
  run->session.objects().settings->ShareBut();
  run->driver->Frames(3);
  EXPECT_EQ(recorder.Of("ShareApp"),
            (std::vector<services::AnalyticsParams>{{{"where", "settings"}, {"path", path}}}));
  EXPECT_EQ(recorder.Of("EnterPage").back(), (services::AnalyticsParams{{"pageName", "Game"}}));
  // The recorder is destroyed before the run, so the services must let go of the pointer first.
  run->session.services().analytics.RemoveSink(&recorder);
}

// One button is tapped twice without a network: first with nothing kept, which brings the message,
// then with a stored file, which plays.
TEST_F(ServicesGameTest, WithoutANetworkAKeptRecitationPlaysAndAnotherOneIsToldAbout) {
  hexaya::ServicesSetup setup;
  setup.recitationCacheDir = dir / "cache" / "recitation";
  auto run = Start(setup);
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  ASSERT_TRUE(run->driver->PlayLevel().won);
  auto* win = run->session.objects().win;
  auto* sound = run->session.objects().sound;
  ASSERT_TRUE(run->driver->PopupShowing("win"));
  const std::vector<std::string> ayat = run->session.GetCurrentLevelData()->ayatSequence;
  ASSERT_FALSE(ayat.empty());
  run->network.Set(false);
  run->driver->Frames(40);  // the popup has come in
  // Counts only clips from this source, so other sounds played meanwhile do not pass for a
  // recitation.
  auto Recited = [&] {
    std::vector<std::string> out;
    for (const auto& p : run->audio.played())
      if (p.source == "audioSource") out.push_back(p.clip);
    return out;
  };

  run->driver->Tap(win->listenButton->gameObject());
  run->driver->Frames(2);
  EXPECT_TRUE(run->driver->PopupShowing("internet"));
  EXPECT_TRUE(Recited().empty());

  // The same recitation kept from an earlier listen plays without a network.
  ASSERT_NE(sound->recitationCache(), nullptr);
  // Any readable sound will do as the recording: the cache finds it by the name made from the
  // recitation's address, not by its content.
  std::ifstream in(engine::Resources::Default().root() / "sounds" / "hint_used.ogg",
                   std::ios::binary);
  ASSERT_TRUE(sound->recitationCache()->Store(
      screens::SoundManager::CacheName(sound->RecitationAddress(ayat.front())),
      std::string(std::istreambuf_iterator<char>(in), {})));
  // The first message has to be gone before the second tap, or the last check could not tell an
  // old message from a new one.
  run->driver->RunUntil([&] { return !run->driver->PopupShowing("internet"); }, 10);
  run->driver->Frames(40);  // the message has faded out
  run->driver->Tap(win->listenButton->gameObject());
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Playing may need real time as well as frames. The loop stops at the first recitation; at the
  // limit the list stays empty and the next check fails.
  while (Recited().empty() && std::chrono::steady_clock::now() < limit) {
    run->driver->Frames(1);
    std::this_thread::yield();
  }
  EXPECT_EQ(Recited(), std::vector<std::string>{ayat.front()});
  EXPECT_FALSE(run->driver->PopupShowing("internet"));
}

}  // namespace
}  // namespace app_test
