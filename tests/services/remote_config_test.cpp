// The configuration chain of RemoteConfigManager: its order, the main thread, what a missing
// value or a bad document does, and the shipped default source.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "common/frame.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "fake_config_source.h"
#include "services/DefaultConfigSource.h"
#include "services/RemoteConfigManager.h"

using services::InitialData;
using services::RemoteConfigManager;
using services_test::FakeConfigSource;
using State = services::RemoteConfigManager::ChainState;

namespace {

// Joins a manager to a scripted source in a scene that the tests advance by hand. The source
// writes its calls into record, which belongs to the fixture and can be read whatever becomes of
// the source.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = scene.CreateObject("remoteConfig")->AddComponent<RemoteConfigManager>();
    auto s = std::make_unique<FakeConfigSource>(record);
    // The plain pointer is taken before ownership moves to the manager. It lets tests change the
    // source's script later, but is good only as long as the manager keeps that source.
    source = s.get();
    manager->SetSource(std::move(s));
    // Counts the documents that were read successfully. A test that sets its own handler replaces
    // this one, and reads then stays at 0.
    manager->onInitialData = [this](InitialData&) { ++reads; };
  }
  // Runs frames until the chain has ended (a handful is plenty; each step takes one).
  void RunChain() {
    // The limit of 20 frames turns a chain that hangs into a failed check on its state instead of
    // an endless loop.
    for (int i = 0; i < 20 && manager->chainState() == State::Running; ++i) scene.Frame(kFrame);
  }

  engine::Scene scene;
  FakeConfigSource::Record record;
  FakeConfigSource* source = nullptr;
  RemoteConfigManager* manager = nullptr;
  int reads = 0;
};

}  // namespace

TEST_F(RemoteConfigTest, RegistersItselfWhenCreated) {
  EXPECT_EQ(RemoteConfigManager::Instance(scene), manager);
  engine::Log::Capture log;
  auto* second = scene.CreateObject("other")->AddComponent<RemoteConfigManager>();
  // The first manager keeps its place; the second logs a message and does not take over.
  EXPECT_EQ(RemoteConfigManager::Instance(scene), manager);
  EXPECT_TRUE(log.Contains("[RemoteConfigManager]"));
  manager->gameObject().Destroy();
  // The destruction is carried out by a frame, so the manager is looked up after one. The second
  // manager, still in the scene, does not move up into the empty place.
  scene.Frame(kFrame);
  EXPECT_EQ(RemoteConfigManager::Instance(scene), nullptr);
  (void)second;
}

TEST_F(RemoteConfigTest, ChainRunsItsStepsInOrderWithItsSettings) {
  source->remote["initialParameters"] = R"({"helpToolsDelay": 3})";
  manager->SetupRemoteConfig();
  RunChain();
  // The order matters: settings and defaults are in place before the fetch, and the value is read
  // after activation, or a newly fetched document would be missed.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"settings", "defaults", "fetch", "activate",
                                                    "get initialParameters"}));
  // The minimum interval of 60000 milliseconds and the cache expiration of 60 seconds below are
  // the same minute, handed over in two units.
  EXPECT_EQ(record.settings.minimumFetchIntervalInMilliseconds, 60000u);
  EXPECT_EQ(record.settings.fetchTimeoutInMilliseconds, 0u);
  EXPECT_TRUE(record.defaults.empty());
  EXPECT_EQ(record.cacheExpiration, std::chrono::seconds(60));
  EXPECT_EQ(manager->chainState(), State::Read);
  ASSERT_TRUE(manager->initialData);
  EXPECT_EQ(manager->initialData->helpToolsDelay, 3);
  EXPECT_EQ(reads, 1);
}

TEST_F(RemoteConfigTest, StepsReportedFromAWorkerThreadContinueOnTheMainThread) {
  source->fromWorkerThread = true;
  source->remote["initialParameters"] = "{}";
  const auto mainThread = std::this_thread::get_id();
  std::thread::id readOn;
  // Replaces the counting handler, because this test asks on which thread the document is handed
  // over.
  manager->onInitialData = [&](InitialData&) { readOn = std::this_thread::get_id(); };
  manager->SetupRemoteConfig();
  // The settings call reported from its worker; the next step waits for the main thread.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"settings"}));
  // One frame carries the chain from the settings to the next step, the defaults.
  scene.Frame(kFrame);
  EXPECT_EQ(record.calls.back(), "defaults");
  RunChain();
  EXPECT_EQ(manager->chainState(), State::Read);
  // Without this check the loop below would pass with no reports at all.
  ASSERT_FALSE(record.reportThreads.empty());
  for (auto id : record.reportThreads) EXPECT_NE(id, mainThread);
  EXPECT_EQ(readOn, mainThread);
}

TEST_F(RemoteConfigTest, FailedFetchGoesOnWithTheValuesKeptBefore) {
  // Two different documents tell the sources apart: "kept" is what was active before the fetch,
  // and "new" would show up only if the failed fetch had been used.
  source->active["initialParameters"] = R"({"defaultGroupId": "kept"})";
  source->remote["initialParameters"] = R"({"defaultGroupId": "new"})";
  source->fetchFails = true;
  manager->SetupRemoteConfig();
  RunChain();
  // The chain goes on to the read after the failure, so the game still gets a configuration.
  EXPECT_EQ(record.calls.back(), "get initialParameters");
  ASSERT_TRUE(manager->initialData);
  EXPECT_EQ(manager->initialData->defaultGroupId, "kept");
}

TEST_F(RemoteConfigTest, NoValueOrAnEmptyOneStopsAfterTheRead) {
  // The null pass has to come first, because the empty value set in the second pass stays in the
  // source. The cast gives both list entries the same type.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    source->active.clear();
    if (value) source->remote["initialParameters"] = value;
    engine::Log::Capture log;
    manager->SetupRemoteConfig();
    RunChain();
    EXPECT_EQ(manager->chainState(), State::NoValue);
    EXPECT_FALSE(manager->initialData);
    // The handler is not called for a missing or an empty value, and the count covers both passes.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(log.Contains("no value for initialParameters"));
  }
}

TEST_F(RemoteConfigTest, BadDocumentKeepsThePreviousConfiguration) {
  source->remote["initialParameters"] = R"({"defaultGroupId": "first"})";
  manager->SetupRemoteConfig();
  RunChain();
  ASSERT_EQ(reads, 1);

  // Valid JSON with a list where a string belongs, so it is the check of the field's type that
  // refuses it.
  source->remote["initialParameters"] = R"({"defaultGroupId": ["not", "a", "string"]})";
  engine::Log::Capture log;
  manager->SetupRemoteConfig();
  RunChain();
  // The state tells of the failed run while initialData still holds the document of the earlier
  // one. Code that needs a configuration should look at initialData and not at the state alone.
  EXPECT_EQ(manager->chainState(), State::BadDocument);
  EXPECT_EQ(reads, 1);
  ASSERT_TRUE(manager->initialData);
  EXPECT_EQ(manager->initialData->defaultGroupId, "first");
  EXPECT_TRUE(log.Contains("defaultGroupId: expected a string"));

  // Text that is not JSON at all, given directly to the parsing step, reports false and leaves the
  // kept document alone.
  EXPECT_FALSE(manager->ParseInitialParameters("{ broken"));
  EXPECT_EQ(manager->initialData->defaultGroupId, "first");
}

TEST_F(RemoteConfigTest, AbsentCurrentVersionBecomesZeroForBoth) {
  struct Case {
    const char* doc;
    std::optional<std::string> min, current;
  };
  // An absent current version sets both to "0.0", even where a minimum of "9.0" was given. An
  // empty current version is present, so nothing is replaced and "9.0" stays. An absent minimum
  // beside a current version stays none.
  const Case cases[] = {
      {R"({"appVersion": {"minVersion": "9.0"}})", "0.0", "0.0"},
      {R"({})", "0.0", "0.0"},
      {R"({"appVersion": {"minVersion": "9.0", "currentVersion": ""}})", "9.0", ""},
      {R"({"appVersion": {"currentVersion": "2.0"}})", std::nullopt, "2.0"},
  };
  // One manager runs through all the rows, so each document must replace the one before it: the
  // last row expects no minimum right after a row that had "9.0".
  for (const Case& c : cases) {
    source->remote["initialParameters"] = c.doc;
    manager->SetupRemoteConfig();
    RunChain();
    ASSERT_TRUE(manager->initialData) << c.doc;
    EXPECT_EQ(manager->initialData->appVersion.minVersion, c.min) << c.doc;
    EXPECT_EQ(manager->initialData->appVersion.currentVersion, c.current) << c.doc;
  }
}

TEST_F(RemoteConfigTest, SecondStartWhileRunningIsIgnored) {
  // Steps reported from a worker wait for the main thread, and no frame runs between the two
  // starts, so the second is sure to find the chain still running.
  source->fromWorkerThread = true;
  source->remote["initialParameters"] = "{}";
  manager->SetupRemoteConfig();
  manager->SetupRemoteConfig();
  RunChain();
  // A second chain would have called the settings step again.
  EXPECT_EQ(std::count(record.calls.begin(), record.calls.end(), "settings"), 1);
  EXPECT_EQ(reads, 1);
}

TEST_F(RemoteConfigTest, ChainStepsAfterTheManagerIsGoneDoNothing) {
  source->remote["initialParameters"] = "{}";
  manager->SetupRemoteConfig();  // the settings step is posted for the end of this frame
  // The manager goes while its first step is still waiting in the scene. The pointer must not be
  // used after the frames below, which is why the check rests on the fixture's own counter.
  manager->gameObject().Destroy();
  scene.Frame(kFrame);
  scene.Frame(kFrame);
  EXPECT_EQ(reads, 0);
}

TEST_F(RemoteConfigTest, TypedAccessorsReadTheStringValue) {
  // Filled in directly as active values, so the accessors can be tested without running the chain.
  source->active = {{"d", "2.5"}, {"l", "42"}, {"b", "true"}, {"one", "1"}, {"junk", "4x"}};
  EXPECT_EQ(manager->GetRemoteString("l"), "42");
  EXPECT_EQ(manager->GetRemoteString("missing"), "");
  EXPECT_DOUBLE_EQ(manager->GetRemoteDouble("d"), 2.5);
  EXPECT_EQ(manager->GetRemoteLong("l"), 42);
  // The whole text has to be a number: "4x" gives 0 and not 4. The caller cannot tell this from a
  // stored 0 or, as the next line shows for doubles, from a missing key.
  EXPECT_EQ(manager->GetRemoteLong("junk"), 0);
  EXPECT_DOUBLE_EQ(manager->GetRemoteDouble("missing"), 0);
  EXPECT_TRUE(manager->GetRemoteBool("b"));
  EXPECT_TRUE(manager->GetRemoteBool("one"));
  // A number other than 1 does not count as true, so "42" is false.
  EXPECT_FALSE(manager->GetRemoteBool("l"));
}

// Stands outside the fixture, which would supply a source. The chain must end in NoValue with a
// message, and the accessors must still answer with their empty values.
TEST(RemoteConfigNoSource, ReportsAndStays) {
  engine::Scene scene;
  auto* manager = scene.CreateObject("remoteConfig")->AddComponent<RemoteConfigManager>();
  engine::Log::Capture log;
  manager->SetupRemoteConfig();
  scene.Frame(kFrame);
  EXPECT_EQ(manager->chainState(), State::NoValue);
  EXPECT_EQ(manager->GetRemoteString("initialParameters"), "");
  EXPECT_TRUE(log.Contains("no configuration source"));
}

TEST(DefaultConfigSource, ServesTheShippedDocumentThroughTheChain) {
  engine::Scene scene;
  auto* manager = scene.CreateObject("remoteConfig")->AddComponent<RemoteConfigManager>();
  manager->SetSource(std::make_unique<services::DefaultConfigSource>());
  manager->SetupRemoteConfig();
  // A fixed number of frames, without a look at the state: the ones left over after the chain has
  // ended change nothing.
  for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
  ASSERT_EQ(manager->chainState(), State::Read);
  EXPECT_FALSE(manager->initialData->packagesGroups.empty());
  // The text is passed on exactly as shipped and not rebuilt from the parsed document.
  EXPECT_EQ(manager->GetRemoteString("initialParameters"),
            engine::Resources::Default().ReadText("config/initial_parameters").value());
}

TEST(DefaultConfigSource, MissingDocumentFailsTheFetchAndLeavesNoValue) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hexaya_config_XXXXXX").string();
  // The call writes the final name over the six X characters in place, so the string has to be
  // writable, and the path is made from it afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  auto resources = engine::Resources::AtFolder(dir);
  // Declared after the resources it is given, so it is destroyed before them.
  services::DefaultConfigSource source(resources);
  engine::Log::Capture log;
  std::vector<bool> results;
  source.Fetch(std::chrono::seconds(60), [&](bool ok) { results.push_back(ok); });
  source.Activate([&](bool ok) { results.push_back(ok); });
  // Both callbacks have run by the time the calls return, since no frame is run here. Activation
  // reports true even after the failed fetch, with nothing new to put in force.
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_FALSE(source.GetString("initialParameters"));
  EXPECT_TRUE(log.Contains("config/initial_parameters"));

  // A document that appears later is picked up by the next fetch; defaults answer before.
  source.SetDefaults({{"initialParameters", "{}"}}, nullptr);
  EXPECT_EQ(source.GetString("initialParameters"), "{}");
  std::filesystem::create_directories(dir / "config");
  // The temporary stream closes at the end of this statement, so the whole document is on disk
  // before the fetch reads it. The folder has to be made first, as a stream does not create one.
  std::ofstream(dir / "config" / "initial_parameters.json") << R"({"helpToolsDelay": 9})";
  source.Fetch(std::chrono::seconds(60), nullptr);
  source.Activate(nullptr);
  // The activated document now takes precedence over the default "{}", which is still set.
  EXPECT_EQ(source.GetString("initialParameters"), R"({"helpToolsDelay": 9})");
  std::filesystem::remove_all(dir);
}
