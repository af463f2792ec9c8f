// The configuration answer: the start-up sequence from the readiness check to the hooks of the
// upper layers, with a source that answers the input as the value of "initialParameters".
#include <map>

#include "engine/scene.h"
#include "fuzz/entries/shared.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "services/UpdateCheck.h"

namespace hexaya_fuzz::remote_answer {
namespace {

// Answers every step at once with the value it was given.
class AnswerSource final : public services::RemoteConfigSource {
 public:
  explicit AnswerSource(std::string value) : value_(std::move(value)) {}
  void CheckAndFixDependencies(std::function<void(services::DependencyStatus)> done) override {
    done(services::DependencyStatus::Available);
  }
  void SetConfigSettings(const services::ConfigSettings&, Done done) override { done(true); }
  void SetDefaults(const std::map<std::string, std::string>&, Done done) override { done(true); }
  void Fetch(std::chrono::seconds, Done done) override { done(true); }
  void Activate(Done done) override {
    // Set before the callback, which may go on to read the value at once.
    active_ = true;
    done(true);
  }
  std::optional<std::string> GetString(const std::string& key) const override {
    // Until Activate has run, or for any other key, there is no value. A chain that read too early
    // would therefore see a missing parameter and not the input.
    if (!active_ || key != services::RemoteConfigManager::kInitialParametersKey) return {};
    return value_;
  }

 private:
  std::string value_;
  bool active_ = false;
};

}  // namespace

// Wires a real manager and start-up sequence to the answering source, runs frames until the chain
// settles, then sorts the end state: Read is accepted, and the other end states are refused with a
// reason.
Verdict Run(std::string_view input) {
  engine::Scene scene;
  auto* config = scene.CreateObject("remoteConfig")->AddComponent<services::RemoteConfigManager>();
  config->SetSource(std::make_unique<AnswerSource>(std::string(input)));
  auto* startup = scene.CreateObject("startup")->AddComponent<services::StartupSequence>();
  startup->remoteConfig = engine::Ref<services::RemoteConfigManager>(config);
  services::UpdateCheck update;
  int products = 0;
  // The hooks must be in place before Begin, since the sequence may call them during the frames
  // below. They pass the parsed version and package groups to code that reads them.
  startup->hooks.checkNeedUpdate = [&](const services::AppVersion& v) { update.Decide(v); };
  startup->hooks.setupProducts = [&](const std::vector<services::PackagesGroup>& groups,
                                     const std::optional<std::string>&) {
    for (const auto& g : groups) products += static_cast<int>(g.packages.size());
  };
  startup->hooks.setDelay = [](int32_t) {};
  startup->Begin();
  // Each step of the chain takes one frame.
  using State = services::RemoteConfigManager::ChainState;
  // Stops at the first state that is neither Idle nor Running. The bound of 20 frames turns a
  // chain that hangs into a failed check below instead of an endless loop.
  for (int i = 0;
       i < 20 && (config->chainState() == State::Idle || config->chainState() == State::Running);
       ++i)
    scene.Frame(1.0f / 60);
  const auto state = config->chainState();
  Expect(state != State::Idle && state != State::Running,
         "the configuration chain ends within a few frames");

  // The typed getters read the same answer.
  const std::string key = services::RemoteConfigManager::kInitialParametersKey;
  // The results are dropped: the input can be any text, and the point is that converting it to a
  // number or a flag copes with that.
  config->GetRemoteDouble(key);
  config->GetRemoteLong(key);
  config->GetRemoteBool(key);

  // A chain that ended without a readable document must also have kept the sequence from reaching
  // Started. NoValue gets its own reason, and any other end state is reported as an invalid
  // document.
  if (state != State::Read) {
    Expect(startup->stage() != services::StartupSequence::Stage::Started,
           "the start-up stops when the configuration cannot be read");
    return Refused(state == State::NoValue ? "no value for initialParameters"
                                           : "not a valid configuration document");
  }
  Expect(config->initialData && config->initialData->appVersion.currentVersion.has_value(),
         "a configuration read always has a current version");
  return Accepted();
}

}  // namespace hexaya_fuzz::remote_answer
