// The configuration over the network: a GET of the configuration address answered with a JSON
// object of keys to strings, behind the same calls as a remote configuration service (settings,
// defaults, fetch with a cache expiration, activate, read).
//
// Order of use: the document just fetched and activated, else the last good fetched document
// kept in the data folder, else the document shipped with the game, so a start without a
// network still reaches the menu. A fetched document is taken only if "initialParameters"
// parses into InitialData; otherwise it is kept aside for inspection and the previous one stays.
// Limits: https (http to 127.0.0.1 only), at most 1 MiB, 10 s in all.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/http.h"
#include "engine/resources.h"
#include "services/RemoteConfigSource.h"

namespace engine {
class Scene;
}

namespace services {

struct HttpsConfigOptions {
  // The configuration address; empty: the shipped document only, nothing cached or fetched.
  std::string url;
  // Where the last good document is kept (the data folder); empty: no cache.
  std::filesystem::path cacheDir;
  double timeLimitSeconds = 10;
  std::size_t maxBodyBytes = std::size_t(1) << 20;
  // Seconds since the epoch; the system clock when unset.
  std::function<int64_t()> now;
};

class HttpsConfigSource final : public RemoteConfigSource {
 public:
  static constexpr const char* kCacheFile = "remote_config_cache.json";
  static constexpr const char* kRejectedFile = "remote_config_rejected.json";
  static constexpr const char* kShippedPath = "config/initial_parameters";
  static constexpr const char* kKey = "initialParameters";

  // What the last Fetch did.
  enum class FetchResult {
    None,         // no fetch yet
    ShippedOnly,  // no address: nothing fetched
    Fetched,      // a new document arrived and was cached
    NotModified,  // 304: the cached document is current
    Throttled,    // the cached document is younger than the interval: no request made
    Failed,       // no answer, an error status, a refused address, a time-out or a large body
    Rejected,     // an answer that is no valid document: kept aside, not used
  };
  // Where the active values came from.
  enum class Origin { None, Fetched, Cache, Shipped };

  // Completions are posted to `scene` (which must outlive this source); the shipped document
  // is read from `resources`.
  HttpsConfigSource(engine::Scene& scene, HttpsConfigOptions options,
                    const engine::Resources& resources = engine::Resources::Default());
  ~HttpsConfigSource() override;

  // Available as soon as the source exists: there is nothing to install on a desktop.
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetConfigSettings(const ConfigSettings& settings, Done done) override;
  void SetDefaults(const std::map<std::string, std::string>& defaults, Done done) override;
  // Uses the cache without a request while it is younger than the larger of cacheExpiration
  // and the minimum fetch interval; otherwise asks the server (If-None-Match with the cached
  // ETag). Reports false when nothing new could be had.
  void Fetch(std::chrono::seconds cacheExpiration, Done done) override;
  // Makes the fetched values active, or (after a failed fetch) the cached ones, or the shipped
  // document. False only when none of them exists.
  void Activate(Done done) override;
  std::optional<std::string> GetString(const std::string& key) const override;

  FetchResult lastFetch() const { return lastFetch_; }
  Origin origin() const { return origin_; }
  std::filesystem::path cacheFile() const;
  std::filesystem::path rejectedFile() const;

  // Why an answer is no usable document (empty when it is one): a JSON object of strings
  // whose "initialParameters" parses into InitialData.
  static std::string CheckDocument(const std::map<std::string, std::string>& values);

 private:
  struct Cached {
    std::string url;
    std::string etag;
    int64_t fetchedAt = 0;
    std::map<std::string, std::string> values;
  };

  int64_t Now() const;
  const std::optional<Cached>& Cache();
  void StoreCache(const Cached& cached);
  void OnAnswer(engine::HttpResponse response, Done done);
  void Finish(FetchResult result, Done done);

  engine::Scene& scene_;
  HttpsConfigOptions options_;
  const engine::Resources& resources_;
  ConfigSettings settings_;
  std::map<std::string, std::string> defaults_;
  std::optional<std::map<std::string, std::string>> fetched_;
  std::map<std::string, std::string> active_;
  std::optional<Cached> cache_;
  bool cacheRead_ = false;
  bool refusedUrl_ = false;  // an address was given but refused: treated as a failed fetch
  FetchResult lastFetch_ = FetchResult::None;
  Origin origin_ = Origin::None;
  std::unique_ptr<engine::HttpClient> http_;
  engine::HttpRequest request_;
};

const char* ToString(HttpsConfigSource::FetchResult result);

}  // namespace services
