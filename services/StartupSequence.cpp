/*
 * Carries the start-up from the readiness check to the hooks of the upper layers, with stage_
 * marking how far it has come. Begin posts the check's status to OnDependencies, which starts the
 * configuration chain, and the manager's callback then leads to OnInitialData. remoteConfig and
 * the hooks must be set before Begin; an empty hook is skipped.
 */
#include "services/StartupSequence.h"

#include "engine/log.h"

namespace services {

void StartupSequence::Begin() {
  RemoteConfigManager* config = remoteConfig.get();
  if (!config || !config->source()) {
    engine::Log::Error(
        "[StartupSequence] no remote configuration manager or source; start-up stops");
    stage_ = Stage::ServicesUnavailable;
    return;
  }
  servicesReady_ = false;
  stage_ = Stage::CheckingServices;
  engine::Scene* s = &scene();
  engine::Ref<StartupSequence> self(this);
  // The check may complete on a platform thread: hand the status to the main thread.
  config->source()->CheckAndFixDependencies([s, self](DependencyStatus status) {
    s->Post([self, status] {
      if (StartupSequence* seq = self.get()) seq->OnDependencies(status);
    });
  });
}

void StartupSequence::OnDependencies(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    engine::Log::Error(
        std::string("[StartupSequence] could not resolve the service dependencies: ") +
        ToString(status));
    stage_ = Stage::ServicesUnavailable;
    return;
  }
  RemoteConfigManager* config = remoteConfig.get();
  if (!config) {
    stage_ = Stage::ServicesUnavailable;
    return;
  }
  servicesReady_ = true;
  engine::Log::Info("[StartupSequence] services ready");
  stage_ = Stage::ReadingConfiguration;
  engine::Ref<StartupSequence> self(this);
  // Set before the chain starts, so the callback is in place when the document arrives. It holds a
  // Ref because the manager may outlive this sequence.
  config->onInitialData = [self](InitialData& data) {
    if (StartupSequence* seq = self.get()) seq->OnInitialData(data);
  };
  config->SetupRemoteConfig();
  if (hooks.startMessaging) hooks.startMessaging();
}

void StartupSequence::OnInitialData(InitialData& data) {
  if (stage_ == Stage::Started) return;  // a later read refreshes the data only
  if (hooks.checkNeedUpdate) hooks.checkNeedUpdate(data.appVersion);
  RemoteConfigManager* config = remoteConfig.get();
  if (hooks.loadData && config) config->StartRoutine(hooks.loadData());
  if (hooks.setupProducts) hooks.setupProducts(data.packagesGroups, data.defaultGroupId);
  // The test is for presence, so a delay of 0 in the document is still passed on.
  if (data.helpToolsDelay && hooks.setDelay) hooks.setDelay(*data.helpToolsDelay);
  stage_ = Stage::Started;
}

// The manager has no callback for a failed read, so the failure is derived from its chain state at
// each call. stage_ itself stays ReadingConfiguration, which lets a later successful read still
// reach Started.
StartupSequence::Stage StartupSequence::stage() const {
  if (stage_ == Stage::ReadingConfiguration) {
    if (RemoteConfigManager* config = remoteConfig.get()) {
      auto chain = config->chainState();
      if (chain == RemoteConfigManager::ChainState::NoValue ||
          chain == RemoteConfigManager::ChainState::BadDocument)
        return Stage::NoConfiguration;
    }
  }
  return stage_;
}

}  // namespace services
