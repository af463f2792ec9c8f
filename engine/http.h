// HTTP GET on a worker thread, with completions handed back to the main thread.
//
//   engine::HttpClient http(scene, {.totalTimeoutSeconds = 20});
//   engine::HttpRequest req = http.Get(url, [](engine::HttpResponse r) { ... });
//   http.Send({.url = url, .headers = {"If-None-Match: \"x\""}}, done);  // headers, or a POST
//
// Only http and https addresses are fetched, the body is capped in size and the transfer in
// time. A redirect is followed only to the host of the address asked for or to a host listed
// in the options, never from https down to http, and never to a loopback, link-local or
// private address unless the address asked for is one itself (as a server on the same machine
// in tests is). Every socket is opened close-on-exec, so a program started meanwhile inherits
// none.
// The callback runs inside Scene::Frame, at the step that drains posted work, never on the
// worker. Dropping or cancelling the HttpRequest guarantees the callback will not run, so a
// requester that goes away cannot be called back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Scene;
namespace detail {
struct HttpShared;
}

struct HttpOptions {
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 60;       // the whole transfer, redirects included
  std::size_t maxBodyBytes = 16u << 20;  // larger bodies fail the request
  int maxRedirects = 5;
  // Hosts a redirect may lead to besides the host asked for: a name ("example.org"), or
  // "*." and a domain for the domain and every host under it ("*.example.org").
  std::vector<std::string> redirectHosts = {};
};

// One request: a GET, or a POST when `postBody` is set.
struct HttpCall {
  std::string url;
  std::vector<std::string> headers = {};  // "Name: value" lines sent with the request
  std::optional<std::string> postBody = {};
};

struct HttpResponse {
  bool ok = false;  // transfer completed with a 2xx status
  long status = 0;  // HTTP status, 0 when no response arrived
  std::vector<uint8_t> body;
  std::string error;  // why it failed, for the log; empty when ok
  // Headers of the last response received (names in lower case, values trimmed); kept on a
  // failed status too, so a 304 can be told from a 500.
  std::map<std::string, std::string> headers;
};

// The caller's handle on one request. Movable; destroying it cancels the request.
class HttpRequest {
 public:
  struct State;
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& o) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { Cancel(); }

  // Stops the transfer; the callback will not run. No effect once it has run.
  void Cancel();
  // True from the start until the callback has run or the request was cancelled.
  bool pending() const;

 private:
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse)>;
  // Work on a successful response that should not hold up a frame (decoding a clip). It runs
  // on the worker before the completion is posted, so what it stores is visible to the
  // callback; it must touch nothing the main thread uses meanwhile.
  using Prepare = std::function<void(const HttpResponse&)>;

  // Completions are posted to `scene`, which must outlive this client.
  explicit HttpClient(Scene& scene, HttpOptions options = {});
  // Cancels every request and joins the worker; callbacks of requests not yet delivered
  // never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET of `url`. An address that is not http or https fails without any network
  // use (its callback still comes through the scene, like every other completion).
  HttpRequest Get(const std::string& url, Callback done, Prepare prepare = {});
  // The same for a request with headers or a body.
  HttpRequest Send(HttpCall call, Callback done, Prepare prepare = {});

  const HttpOptions& options() const { return options_; }
  // Requests this client is done with: answered, failed, refused, or dropped after a cancel.
  // A request's completion is posted to the scene before it is counted, so once the count
  // covers a request, the next frame has delivered or dropped it.
  std::size_t finishedRequests() const;

  // Whether `url` names an http or https resource (scheme compared without case).
  static bool IsAllowedUrl(std::string_view url);
  // Why a redirect from the address asked for to `target` may not be followed, or empty when
  // it may: another scheme than http or https, https down to http, or a host that is neither
  // the one asked for nor listed in `hosts` (host names compared without case).
  static std::string RedirectRefusal(std::string_view requested, std::string_view target,
                                     const std::vector<std::string>& hosts);
  // Whether an IP address in text form is loopback, link-local, private (10/8, 172.16/12,
  // 192.168/16, fc00::/7) or unspecified, IPv4 mapped into IPv6 included. False for text that
  // is no IP address.
  static bool IsNonPublicAddress(std::string_view ip);

  // Whether the worker was started (by the first request to an allowed address).
  bool started() const { return started_; }

 private:
  void StartWorker();
  void Run();

  Scene& scene_;
  HttpOptions options_;
  std::shared_ptr<detail::HttpShared> shared_;
  std::thread worker_;
  bool started_ = false;
};

}  // namespace engine
