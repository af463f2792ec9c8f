// Where configuration values come from: the readiness check of the service family and the
// asynchronous configuration calls the start-up chain makes, one after the other.
//
// A source may report from any thread; RemoteConfigManager moves every completion onto the
// main thread. A source that reports from a worker must not report after it is destroyed (its
// destructor waits for or cancels outstanding calls).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace services {

// What the readiness check of the platform's service family reports.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* ToString(DependencyStatus status);

struct ConfigSettings {
  uint64_t minimumFetchIntervalInMilliseconds = 60000;
  uint64_t fetchTimeoutInMilliseconds = 0;  // 0: the service's own default
};

class RemoteConfigSource {
 public:
  // Completion of one asynchronous call; `ok` is false when it failed.
  using Done = std::function<void(bool ok)>;

  virtual ~RemoteConfigSource() = default;

  // Whether the services can be used on this device.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetConfigSettings(const ConfigSettings& settings, Done done) = 0;
  // Values the source answers with before anything was fetched.
  virtual void SetDefaults(const std::map<std::string, std::string>& defaults, Done done) = 0;
  // Fetches values newer than cacheExpiration; failure keeps what an earlier fetch brought.
  virtual void Fetch(std::chrono::seconds cacheExpiration, Done done) = 0;
  // Makes the fetched values the active ones.
  virtual void Activate(Done done) = 0;
  // The active value of key; none when the key has no value.
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
};

}  // namespace services
