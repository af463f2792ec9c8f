// The start-up order from the readiness check to the first screen, with the steps that belong
// to upper layers handed in as hooks:
//
//   readiness check -> (services available) configuration chain + messaging
//     -> "initialParameters" read and parsed -> update check -> loading routine
//     -> market products -> booster delay
//
// Without a configuration value nothing after the read happens and the splash screen stays.
// Every step runs on the main thread, whatever thread the source reports on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "services/InitialData.h"
#include "services/RemoteConfigManager.h"

namespace services {

struct StartupHooks {
  // Subscribes to push messages once the services are available.
  std::function<void()> startMessaging;
  // GameManager.CheckNeedUpdate.
  std::function<void(const AppVersion&)> checkNeedUpdate;
  // The saved-state loading routine; it runs on the RemoteConfigManager.
  std::function<engine::Routine()> loadData;
  // The market's product set-up.
  std::function<void(const std::vector<PackagesGroup>& packagesGroups,
                     const std::optional<std::string>& defaultGroupId)>
      setupProducts;
  // The booster manager's delay; called only when the document sets helpToolsDelay.
  std::function<void(int32_t helpToolsDelay)> setDelay;
};

class StartupSequence : public engine::Component {
 public:
  enum class Stage {
    Idle,
    CheckingServices,     // waiting for the readiness check
    ServicesUnavailable,  // the check reported another status: nothing further starts
    ReadingConfiguration,
    NoConfiguration,  // no value or a bad document: the start-up stopped after the read
    Started,          // the loading routine, market and booster delay were handed their parts
  };

  engine::Ref<RemoteConfigManager> remoteConfig;
  StartupHooks hooks;

  // Starts the readiness check of the configuration source.
  void Begin();
  Stage stage() const;
  bool servicesReady() const { return servicesReady_; }

 private:
  void OnDependencies(DependencyStatus status);
  void OnInitialData(InitialData& data);

  Stage stage_ = Stage::Idle;
  bool servicesReady_ = false;
};

}  // namespace services
