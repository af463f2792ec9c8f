/*
 * Collects analytics lines in memory and posts them in batches, one request at a time. Add sends
 * at once when a batch is full and otherwise starts a timer, whose end also leads to SendNow.
 * Lines stay at the front of pending_ while their request runs, marked by inFlight_, and are
 * erased only on success, so a failed batch is sent again. Permission is checked when lines arrive
 * and again before sending; if it has gone, Withdraw discards everything.
 */
#include "services/AnalyticsUpload.h"

#include <random>

#include "engine/log.h"
#include "services/ServicesSettings.h"

namespace services {
namespace {
constexpr const char* kUploadTag = "[AnalyticsUploader] ";
}

std::string AnalyticsUploader::NewInstallId() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    // Each draw gives four digits from its low 16 bits, lowest first: 0x1234abcd adds "dcba".
    // Eight draws make 32 characters.
    uint32_t v = rd();
    for (int k = 0; k < 4; ++k, v >>= 4) id += kHex[v & 0xf];
  }
  return id;
}

bool AnalyticsUploader::Allowed() {
  // Asked on every call, so consent can change at any time; the address below is judged once and
  // the result kept.
  if (!enabled || !enabled()) return false;
  if (!urlChecked_) {
    // Checked on first use: the options are set after the component is created.
    urlChecked_ = true;
    std::string why;
    urlAllowed_ = !options.url.empty() && IsAllowedServiceUrl(options.url, &why);
    if (!options.url.empty() && !urlAllowed_)
      engine::Log::Error(kUploadTag + std::string("upload address refused (") + why +
                         "); nothing is sent");
  }
  return urlAllowed_;
}

void AnalyticsUploader::LogEvent(const std::string& name, const AnalyticsParams& params) {
  if (!Allowed()) return;
  Add(AnalyticsEventLine(options.now ? options.now() : std::chrono::system_clock::now(), name,
                         params));
}

void AnalyticsUploader::SetUserProperty(const std::string& name, const std::string& value) {
  if (!Allowed()) return;
  Add(AnalyticsPropertyLine(options.now ? options.now() : std::chrono::system_clock::now(), name,
                            value));
}

void AnalyticsUploader::Add(std::string line) {
  pending_.push_back(std::move(line));
  // Beyond the cap the oldest waiting line goes, never one of the batch on its way.
  while (pending_.size() > options.maxPendingLines && pending_.size() > inFlight_ + 1)
    pending_.erase(pending_.begin() + std::ptrdiff_t(inFlight_));
  // During a retry wait a full batch does not send early, or each new line would ask a failing
  // server again.
  if (int(pending_.size()) >= options.batchLines && !retryWait_)
    SendNow();
  else
    WaitThenSend();
}

void AnalyticsUploader::Withdraw() {
  request_.Cancel();
  if (wait_ != 0) StopRoutine(wait_);
  wait_ = 0;
  pending_.clear();
  inFlight_ = 0;
  retryWait_ = false;
}

void AnalyticsUploader::WaitThenSend() {
  // A nonzero wait_ means a timer is already running; there is never a second one.
  if (wait_ == 0 && !pending_.empty() && IsActiveAndEnabled())
    wait_ = StartRoutine(SendAfter(options.everySeconds));
}

engine::Routine AnalyticsUploader::SendAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  // Cleared first, because SendNow and Withdraw stop the routine wait_ names, which here would be
  // this one.
  wait_ = 0;
  retryWait_ = false;
  if (!Allowed()) {
    Withdraw();
    co_return;
  }
  SendNow();
}

void AnalyticsUploader::SendNow() {
  if (!Allowed()) {
    Withdraw();
    return;
  }
  if (pending_.empty() || request_.pending()) return;
  if (!http_) {
    engine::HttpOptions http;
    http.totalTimeoutSeconds = options.timeLimitSeconds;
    http.connectTimeoutSeconds = std::min(10.0, options.timeLimitSeconds);
    http.maxBodyBytes = 64 * 1024;  // the answer is not read
    http.maxRedirects = 0;          // a batch goes to the address given, nowhere else
    http_ = std::make_unique<engine::HttpClient>(scene(), http);
  }
  // With batchLines at 20 and 35 lines waiting, 20 go now and 15 stay. The lower bound of 1 keeps
  // a zero or negative setting from sending empty batches.
  inFlight_ = std::min<std::size_t>(pending_.size(), std::size_t(std::max(1, options.batchLines)));
  std::string body = "{\"install\":\"" + options.installId + "\",\"lines\":[";
  for (std::size_t i = 0; i < inFlight_; ++i) {
    if (i) body += ',';
    // The lines are already JSON objects, so they are joined without quoting.
    body += pending_[i];
  }
  body += "]}";
  if (wait_ != 0) StopRoutine(wait_);
  wait_ = 0;
  engine::Ref<AnalyticsUploader> self(this);
  request_ = http_->Send(
      {.url = options.url,
       .headers = {"Content-Type: application/json", "Expect:"},
       .postBody = std::move(body)},
      [self](engine::HttpResponse r) {
        // The reference gives null if the component has gone before the answer arrives.
        AnalyticsUploader* u = self.get();
        if (!u) return;
        if (r.ok) {
          u->pending_.erase(
              u->pending_.begin(),
              u->pending_.begin() + std::ptrdiff_t(std::min(u->inFlight_, u->pending_.size())));
          ++u->batchesSent_;
          u->inFlight_ = 0;
          if (int(u->pending_.size()) >= u->options.batchLines)
            u->SendNow();
          else
            u->WaitThenSend();
          return;
        }
        // The next try waits its interval: a server that fails is not asked again at once.
        engine::Log::Warning(kUploadTag + std::string("upload failed (") + r.error +
                             "); the lines wait for the next try");
        // The lines are no longer on their way, so the cap in Add may drop them again, oldest
        // first.
        u->inFlight_ = 0;
        u->retryWait_ = true;
        u->WaitThenSend();
      });
}

void AnalyticsUploader::OnDestroy() {
  // The helper keeps a plain pointer to this sink, so it must be taken out before the object goes.
  if (helper) helper->RemoveSink(this);
  request_.Cancel();
  http_.reset();
}

}  // namespace services
