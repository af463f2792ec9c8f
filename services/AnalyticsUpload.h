// The upload sink: the same lines as the analytics log, sent in batches by an HTTPS POST to the
// address of services.json, only while the player allows it ("share anonymous usage
// statistics", off unless turned on). A batch carries a random install identifier and the
// lines, nothing else: no name, no file path, no address of the machine.
//
//   {"install":"3f2a…","lines":[{"time":…,"event":"LevelStart","params":[…]}, …]}
//
// Nothing is kept while the player does not allow it, and turning it off drops what waits.
// It is a component so that its network client goes with the scene it reports to.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/http.h"
#include "engine/scene.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsLog.h"
#include "services/AnalyticsSink.h"

namespace services {

class AnalyticsUploader : public engine::Component, public AnalyticsSink {
 public:
  struct Options {
    std::string url;           // must be an allowed service address; empty: never sends
    std::string installId;     // random, made once per installation
    int batchLines = 50;       // a batch goes as soon as this many lines wait
    float everySeconds = 300;  // or once the oldest waiting line is this old (game time, idle
                               // time included)
    double timeLimitSeconds = 20;
    std::size_t maxPendingLines = 1000;  // the oldest are dropped beyond this
    AnalyticsClock now;                  // the system clock when unset
  };

  // A random install identifier: 32 hexadecimal digits.
  static std::string NewInstallId();

  Options options;
  // The player's choice; nothing is kept or sent while it answers false (or is unset).
  std::function<bool()> enabled;
  // The helper this sink was added to (it must outlive this component); the sink leaves it
  // when this component goes.
  AnalyticsHelper* helper = nullptr;

  void LogEvent(const std::string& name, const AnalyticsParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Sends what waits now (unless a batch is on its way).
  void SendNow();
  // The player said no: what waits is dropped and a batch on its way is called back.
  void Withdraw();
  std::size_t pendingLines() const { return pending_.size(); }
  int batchesSent() const { return batchesSent_; }
  bool sending() const { return request_.pending(); }

 protected:
  void OnDestroy() override;

 private:
  bool Allowed();
  void Add(std::string line);
  // Sends what waits once everySeconds have passed (a timed wait, so idle frames count).
  void WaitThenSend();
  engine::Routine SendAfter(float seconds);

  std::deque<std::string> pending_;
  std::size_t inFlight_ = 0;    // lines of the batch on its way (the first of pending_)
  engine::RoutineId wait_ = 0;  // the timed wait for the next batch, 0 when none
  int batchesSent_ = 0;
  bool retryWait_ = false;  // the last try failed: the next waits for everySeconds
  bool urlChecked_ = false, urlAllowed_ = false;
  std::unique_ptr<engine::HttpClient> http_;
  engine::HttpRequest request_;
};

}  // namespace services
