// The start-up order: readiness, configuration, update check, loading routine, market, booster
// delay; and where it stops.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/frame.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "fake_config_source.h"
#include "services/StartupSequence.h"
#include "services/UpdateCheck.h"

using services::DependencyStatus;
using services::RemoteConfigManager;
using services::StartupSequence;
using services_test::FakeConfigSource;
using Stage = services::StartupSequence::Stage;

namespace {

// The document fills in the parts that the start-up passes on. With SetUp's application version
// 1.5, between minimum 1.0 and current 2.0, the update is optional; the single group gives the
// step "products 1 g", and helpToolsDelay gives "delay 8".
constexpr const char* kDocument = R"({
  "appVersion": {"minVersion": "1.0", "currentVersion": "2.0"},
  "packagesGroups": [{"group_id": "g", "packages": [{"id": "p1"}, {"id": "p2"}]}],
  "defaultGroupId": "g",
  "helpToolsDelay": 8
})";

// The hooks append to steps and the fake source writes to record, so a test can compare the order
// of the start-up with one list and the traffic to the source with the other.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* o = scene.CreateObject("services");
    config = o->AddComponent<RemoteConfigManager>();
    auto s = std::make_unique<FakeConfigSource>(record);
    // The raw pointer is taken before the move, because s is empty afterwards and the tests still
    // have to set the source's values and status.
    source = s.get();
    config->SetSource(std::move(s));
    startup = o->AddComponent<StartupSequence>();
    startup->remoteConfig = config;

    update.applicationVersion = "1.5";
    update.showUpdate = [this](bool force) { steps.push_back(force ? "update forced" : "update"); };
    auto& h = startup->hooks;
    h.startMessaging = [this] { steps.push_back("messaging"); };
    // "check" is recorded before the call is passed on, so a popup shows up as the step after it.
    // A "check" with no "update" behind it means the versions asked for no popup.
    h.checkNeedUpdate = [this](const services::AppVersion& v) {
      steps.push_back("check");
      update.CheckNeedUpdate(v);
    };
    h.loadData = [this] { return LoadData(); };
    h.setupProducts = [this](const std::vector<services::PackagesGroup>& groups,
                             const std::optional<std::string>& defaultGroupId) {
      steps.push_back("products " + std::to_string(groups.size()) + " " +
                      defaultGroupId.value_or("<none>"));
    };
    h.setDelay = [this](int32_t delay) { steps.push_back("delay " + std::to_string(delay)); };
  }

  // The wait for a frame splits the routine in two. Steps that land between "load begins" and
  // "load ends" show that the start-up goes on without waiting for the loading to finish.
  engine::Routine LoadData() {
    steps.push_back("load begins");
    co_await engine::NextFrame{};
    steps.push_back("load ends");
  }

  void Run(int frames = 12) {
    for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
  }

  engine::Scene scene;
  FakeConfigSource::Record record;
  FakeConfigSource* source = nullptr;
  RemoteConfigManager* config = nullptr;
  StartupSequence* startup = nullptr;
  services::UpdateCheck update;
  std::vector<std::string> steps;
};

}  // namespace

TEST_F(StartupTest, RunsTheWholeOrderOnceTheConfigurationIsRead) {
  source->remote["initialParameters"] = kDocument;
  startup->Begin();
  // Begin returns with the check still open; the later stages need frames of the scene.
  EXPECT_EQ(startup->stage(), Stage::CheckingServices);
  Run();
  EXPECT_EQ(startup->stage(), Stage::Started);
  EXPECT_TRUE(startup->servicesReady());
  // This "check" is the source's own call for readiness, kept in record, and not the version check
  // of the same name in steps.
  EXPECT_EQ(record.calls.front(), "check");
  EXPECT_EQ(steps, (std::vector<std::string>{"messaging", "check", "update", "load begins",
                                             "products 1 g", "delay 8", "load ends"}));
}

class StartupWithoutValueTest : public StartupTest,
                                public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(StartupWithoutValueTest, NothingAfterTheReadHappens) {
  // With nullopt the key stays out of the source altogether, which is a different case from a key
  // that holds an empty string.
  if (GetParam()) source->remote["initialParameters"] = *GetParam();
  startup->Begin();
  Run();
  EXPECT_EQ(startup->stage(), Stage::NoConfiguration);
  // Messaging needs just the readiness answer, so it has started by the time the read yields
  // nothing usable.
  EXPECT_EQ(steps, (std::vector<std::string>{"messaging"}));
  EXPECT_FALSE(config->initialData);
  // The last call shows that the sequence got as far as reading the value, so it was the value
  // that stopped it.
  EXPECT_EQ(record.calls.back(), "get initialParameters");
}

// The third value is JSON cut off in the middle; the fourth is well-formed JSON but an array where
// an object is needed.
INSTANTIATE_TEST_SUITE_P(AbsentEmptyOrBad, StartupWithoutValueTest,
                         ::testing::Values(std::nullopt, std::string(), std::string("{\"x\": "),
                                           std::string("[]")));

TEST_F(StartupTest, UnavailableServicesStartNothing) {
  source->status = DependencyStatus::UnavailableUpdaterequired;
  source->remote["initialParameters"] = kDocument;
  engine::Log::Capture log;
  startup->Begin();
  Run();
  EXPECT_EQ(startup->stage(), Stage::ServicesUnavailable);
  EXPECT_FALSE(startup->servicesReady());
  // A usable document is set, yet the source sees no request after the readiness check.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"check"}));
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(log.Contains("UnavailableUpdaterequired"));
}

TEST_F(StartupTest, ReadinessReportedFromAWorkerThreadIsHandledOnTheMainThread) {
  source->fromWorkerThread = true;
  source->remote["initialParameters"] = kDocument;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> hookThreads;
  // The two replaced hooks sit near both ends of the order, so the thread is checked right after
  // readiness and again after the configuration has been read.
  startup->hooks.startMessaging = [&] { hookThreads.push_back(std::this_thread::get_id()); };
  startup->hooks.setDelay = [&](int32_t) { hookThreads.push_back(std::this_thread::get_id()); };
  startup->Begin();
  // Whatever the worker has reported by now, nothing acts on it until a frame runs.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"check"}));
  EXPECT_EQ(startup->stage(), Stage::CheckingServices);
  Run();
  EXPECT_EQ(startup->stage(), Stage::Started);
  EXPECT_EQ(hookThreads, (std::vector<std::thread::id>{mainThread, mainThread}));
}

TEST_F(StartupTest, ForcedUpdateStillLoadsUnderThePopup) {
  source->remote["initialParameters"] = kDocument;
  // 0.9 is below the document's minimum of 1.0, which turns the optional popup into a forced one;
  // the steps after it stay the same as for 1.5.
  update.applicationVersion = "0.9";
  startup->Begin();
  Run();
  EXPECT_EQ(steps, (std::vector<std::string>{"messaging", "check", "update forced", "load begins",
                                             "products 1 g", "delay 8", "load ends"}));
}

TEST_F(StartupTest, DocumentWithoutOptionalPartsStillStarts) {
  source->remote["initialParameters"] = "{}";
  startup->Begin();
  Run();
  EXPECT_EQ(startup->stage(), Stage::Started);
  // No groups for the market, no update popup, and the booster manager keeps its own delay.
  EXPECT_EQ(steps, (std::vector<std::string>{"messaging", "check", "load begins",
                                             "products 0 <none>", "load ends"}));
}

TEST_F(StartupTest, LoadingRoutineBelongsToTheConfigurationManager) {
  source->remote["initialParameters"] = kDocument;
  // A coroutine lambda reaches its captures through the closure object, so the closure has to
  // outlive the suspended routine. Here it is stored in the hook, which stays in place for the
  // whole test.
  startup->hooks.loadData = [this]() -> engine::Routine {
    steps.push_back("load begins");
    co_await engine::WaitSeconds{1.0f};
    steps.push_back("load ends");
  };
  startup->Begin();
  Run(6);
  // The routine is still inside its wait here; had it finished, "load ends" would be the last step
  // and the test would prove nothing.
  ASSERT_EQ(steps.back(), "delay 8");
  config->SetEnabled(false);  // stops the manager's routines
  Run(120);
  EXPECT_EQ(steps.back(), "delay 8");
}

TEST_F(StartupTest, ALaterReadDoesNotRunTheStartUpAgain) {
  source->remote["initialParameters"] = kDocument;
  startup->Begin();
  Run();
  // Clearing the list leaves it to the second read alone to add steps.
  steps.clear();
  source->remote["initialParameters"] = R"({"helpToolsDelay": 2})";
  config->SetupRemoteConfig();
  Run();
  EXPECT_TRUE(steps.empty());
  // The new value proves that the second read went through, so the empty list is not the result of
  // a read that failed.
  EXPECT_EQ(config->initialData->helpToolsDelay, 2);
}

TEST(StartupWithoutManager, StopsWithAnError) {
  engine::Scene scene;
  // remoteConfig is left unset, and Begin gives up within the call, without a frame being run.
  auto* startup = scene.CreateObject("startup")->AddComponent<StartupSequence>();
  engine::Log::Capture log;
  startup->Begin();
  EXPECT_EQ(startup->stage(), Stage::ServicesUnavailable);
  EXPECT_TRUE(log.Contains("[StartupSequence]"));
}
