// A configuration source for tests: records the calls of the chain, answers from a map, and can
// report from a worker thread the way a platform service does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/RemoteConfigSource.h"

namespace services_test {

class FakeConfigSource : public services::RemoteConfigSource {
 public:
  // Shared with the test, which keeps looking after the manager took ownership.
  struct Record {
    std::vector<std::string> calls;
    services::ConfigSettings settings;
    std::map<std::string, std::string> defaults{{"sentinel", "x"}};
    std::chrono::seconds cacheExpiration{-1};
    std::vector<std::thread::id> reportThreads;
  };

  explicit FakeConfigSource(Record& record) : record_(record) {}

  services::DependencyStatus status = services::DependencyStatus::Available;
  bool fetchFails = false;
  bool fromWorkerThread = false;
  std::map<std::string, std::string> remote;  // what a fetch brings
  std::map<std::string, std::string> active;

  void CheckAndFixDependencies(std::function<void(services::DependencyStatus)> done) override {
    record_.calls.push_back("check");
    auto s = status;
    Report([done, s] { done(s); });
  }
  void SetConfigSettings(const services::ConfigSettings& settings, Done done) override {
    record_.calls.push_back("settings");
    record_.settings = settings;
    Report([done] { done(true); });
  }
  void SetDefaults(const std::map<std::string, std::string>& defaults, Done done) override {
    record_.calls.push_back("defaults");
    record_.defaults = defaults;
    Report([done] { done(true); });
  }
  void Fetch(std::chrono::seconds cacheExpiration, Done done) override {
    record_.calls.push_back("fetch");
    record_.cacheExpiration = cacheExpiration;
    bool ok = !fetchFails;
    Report([done, ok] { done(ok); });
  }
  void Activate(Done done) override {
    record_.calls.push_back("activate");
    if (!fetchFails)
      for (auto& [k, v] : remote) active[k] = v;
    Report([done] { done(true); });
  }
  std::optional<std::string> GetString(const std::string& key) const override {
    record_.calls.push_back("get " + key);
    if (auto it = active.find(key); it != active.end()) return it->second;
    return std::nullopt;
  }

 private:
  template <class F>
  void Report(F f) {
    if (!fromWorkerThread) {
      f();
      return;
    }
    // Joined at once: the report comes from another thread, yet the test stays deterministic.
    std::thread worker([f] { f(); });
    record_.reportThreads.push_back(worker.get_id());
    worker.join();
  }
  Record& record_;
};

}  // namespace services_test
