// The configuration shipped with the game: "config/initial_parameters" served as the value of
// "initialParameters". It lets the game start without a network and stands in for a remote
// service until one is wired in behind the same interface. Every call reports at once, on the
// calling thread.
#pragma once

#include <map>
#include <string>

#include "engine/resources.h"
#include "services/RemoteConfigSource.h"

namespace services {

class DefaultConfigSource final : public RemoteConfigSource {
 public:
  static constexpr const char* kDocumentPath = "config/initial_parameters";
  static constexpr const char* kKey = "initialParameters";

  // Reads from `resources` (kept by reference; it must outlive the source).
  explicit DefaultConfigSource(const engine::Resources& resources = engine::Resources::Default());

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetConfigSettings(const ConfigSettings& settings, Done done) override;
  void SetDefaults(const std::map<std::string, std::string>& defaults, Done done) override;
  // Reads the shipped document; a missing one fails the fetch (logged) and keeps earlier values.
  void Fetch(std::chrono::seconds cacheExpiration, Done done) override;
  void Activate(Done done) override;
  std::optional<std::string> GetString(const std::string& key) const override;

  const ConfigSettings& settings() const { return settings_; }

 private:
  const engine::Resources& resources_;
  ConfigSettings settings_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
};

}  // namespace services
