// The one-instance owner of the configuration document: it runs the configuration chain
// (settings, empty defaults, fetch, activate, read "initialParameters") against a
// RemoteConfigSource and keeps the parsed `initialData`.
//
// It registers itself in the scene's one-instance registry when created, like the UI shell's
// SingletonComponent, but derives from engine::Component directly so that services/ stays below
// ui/. Upper layers reach it with RemoteConfigManager::Instance(scene).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "services/InitialData.h"
#include "services/RemoteConfigSource.h"

namespace services {

class RemoteConfigManager : public engine::Component {
 public:
  static constexpr const char* kInitialParametersKey = "initialParameters";

  enum class ChainState {
    Idle,         // not started
    Running,      // waiting for a step of the chain
    Read,         // initialData holds the document just read
    NoValue,      // "initialParameters" had no value: the chain stopped
    BadDocument,  // the value was not a valid document: the chain stopped, initialData unchanged
  };

  // None until the configuration has been read.
  std::optional<InitialData> initialData;

  // Called on the main thread when the chain has stored a new initialData (currentVersion
  // already defaulted). The start-up continues from here.
  std::function<void(InitialData&)> onInitialData;

  // The registered instance of the scene, or null.
  static RemoteConfigManager* Instance(engine::Scene& scene);

  void SetSource(std::unique_ptr<RemoteConfigSource> source) { source_ = std::move(source); }
  RemoteConfigSource* source() const { return source_.get(); }

  // Starts the configuration chain; each step waits for the one before, success or not, and
  // runs on the main thread. Ignored while a chain is running.
  void SetupRemoteConfig();
  ChainState chainState() const { return chainState_; }

  // The active value of key; empty when it has none or there is no source.
  std::string GetRemoteString(const std::string& key) const;
  // The value read as a number or a flag; 0 / false when absent or unreadable.
  double GetRemoteDouble(const std::string& key) const;
  long GetRemoteLong(const std::string& key) const;
  bool GetRemoteBool(const std::string& key) const;

  // Parses text into initialData. A bad document is logged with the reason and leaves
  // initialData as it was.
  bool ParseInitialParameters(const std::string& text);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Runs `next` on the main thread once a step reports, if this manager still exists.
  RemoteConfigSource::Done Then(void (RemoteConfigManager::*next)(bool ok), const char* step);
  void AfterSettings(bool ok);
  void AfterDefaults(bool ok);
  void AfterFetch(bool ok);
  void AfterActivate(bool ok);

  std::unique_ptr<RemoteConfigSource> source_;
  ChainState chainState_ = ChainState::Idle;
};

}  // namespace services
