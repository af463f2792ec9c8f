// One worker thread per client runs every transfer on a libcurl multi handle; the main thread
// hands it requests and cancellations and wakes it with curl_multi_wakeup, so a cancel stops a
// transfer at once instead of at its next progress tick.
#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>

#include "build_config.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace detail {
// What the client, its worker and the request handles share; lives as long as any of them.
struct HttpShared {
  std::mutex mutex;
  std::deque<std::shared_ptr<HttpRequest::State>> incoming;  // guarded by mutex
  bool stopping = false;                                     // guarded by mutex
  CURLM* multi = nullptr;  // set before the worker starts, cleared (under mutex) after it ends
  std::atomic<bool> closed{false};  // the client is gone: posted completions are dropped
  std::atomic<std::size_t> finished{0};

  void Wake() {
    std::lock_guard lock(mutex);
    if (multi) curl_multi_wakeup(multi);
  }
};
}  // namespace detail

struct HttpRequest::State {
  // Main thread only.
  HttpClient::Callback done;
  bool finished = false;  // delivered or cancelled
  // Read by the worker.
  std::atomic<bool> cancelled{false};
  std::weak_ptr<detail::HttpShared> client;
  // Worker only, once queued.
  std::string url;
  HttpOptions options;
  HttpClient::Prepare prepare;
  std::vector<std::string> requestHeaders;
  std::optional<std::string> postBody;
  curl_slist* headerList = nullptr;
  std::map<std::string, std::string> responseHeaders;
  CURL* easy = nullptr;
  std::vector<uint8_t> body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~State() { curl_slist_free_all(headerList); }
};

namespace {

using State = HttpRequest::State;

// Runs on the main thread from Scene::Frame.
void Deliver(const std::shared_ptr<State>& state, const std::shared_ptr<detail::HttpShared>& shared,
             HttpResponse&& response) {
  if (state->finished || state->cancelled || shared->closed) return;
  state->finished = true;
  HttpClient::Callback done = std::move(state->done);
  state->done = nullptr;
  if (done) done(std::move(response));
}

void PostFailure(Scene& scene, const std::shared_ptr<State>& state,
                 const std::shared_ptr<detail::HttpShared>& shared, std::string error) {
  auto response = std::make_shared<HttpResponse>();
  response->error = std::move(error);
  scene.Post([state, shared, response] { Deliver(state, shared, std::move(*response)); });
  ++shared->finished;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<State*>(user);
  const size_t n = size * count;
  if (state->cancelled) return 0;
  if (state->body.size() + n > state->options.maxBodyBytes) {
    state->tooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  state->body.insert(state->body.end(), data, data + n);
  return n;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// One header line of a response; a status line starts the headers of the next response (after
// a redirect or a 100 Continue), so only the last response's are kept.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<State*>(user);
  const size_t n = size * count;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    state->responseHeaders.clear();
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
    std::string name = Trim(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    state->responseHeaders[name] = Trim(line.substr(colon + 1));
  }
  return n;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

long Milliseconds(double seconds) { return std::max(1L, long(seconds * 1000.0)); }

// Configures the easy handle of one request; false (with the reason in error) if curl refuses.
bool Configure(State& s, std::string& error) {
  s.easy = curl_easy_init();
  if (!s.easy) {
    error = "cannot create a transfer";
    return false;
  }
  // A redirect from https may only go to https; from http, to either.
  const bool secure = StartsWithNoCase(s.url, "https://");
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption opt, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(s.easy, opt, value);
  };
  set(CURLOPT_URL, s.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, long(s.options.maxRedirects));
  set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(s.options.connectTimeoutSeconds));
  set(CURLOPT_TIMEOUT_MS, Milliseconds(s.options.totalTimeoutSeconds));
  set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.options.maxBodyBytes));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, "hexaya/" HEXAYA_VERSION);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&s));
  set(CURLOPT_ERRORBUFFER, s.errorBuffer);
  set(CURLOPT_PRIVATE, static_cast<void*>(&s));
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&s));
  for (const std::string& h : s.requestHeaders) {
    curl_slist* grown = curl_slist_append(s.headerList, h.c_str());
    if (!grown) rc = CURLE_OUT_OF_MEMORY;
    s.headerList = grown ? grown : s.headerList;
  }
  if (s.headerList) set(CURLOPT_HTTPHEADER, s.headerList);
  if (s.postBody) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(s.postBody->size()));
    set(CURLOPT_POSTFIELDS, s.postBody->c_str());
  }
  if (rc != CURLE_OK) {
    error = curl_easy_strerror(rc);
    curl_easy_cleanup(s.easy);
    s.easy = nullptr;
    return false;
  }
  return true;
}

HttpResponse Finish(State& s, CURLcode result) {
  HttpResponse r;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &r.status);
  if (s.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    r.error = "response larger than " + std::to_string(s.options.maxBodyBytes) + " bytes";
  } else if (result != CURLE_OK) {
    r.error = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(result);
  } else if (r.status < 200 || r.status > 299) {
    r.error = "HTTP status " + std::to_string(r.status);
  } else {
    r.ok = true;
    r.body = std::move(s.body);
  }
  r.headers = std::move(s.responseHeaders);
  s.body.clear();
  return r;
}

}  // namespace

// ------------------------------------------------------------------------------- HttpRequest

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    Cancel();
    state_ = std::move(o.state_);
  }
  return *this;
}

void HttpRequest::Cancel() {
  if (!state_) return;
  if (!state_->finished) {
    state_->finished = true;
    state_->cancelled = true;
    state_->done = nullptr;  // releases what the callback holds
    if (auto client = state_->client.lock()) client->Wake();
  }
  state_.reset();
}

bool HttpRequest::pending() const { return state_ && !state_->finished; }

// -------------------------------------------------------------------------------- HttpClient

HttpClient::HttpClient(Scene& scene, HttpOptions options)
    : scene_(scene), options_(options), shared_(std::make_shared<detail::HttpShared>()) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  shared_->multi = curl_multi_init();
  if (!shared_->multi) {
    Log::Error("http: cannot start the network client; downloads will fail");
    return;
  }
  worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
  shared_->closed = true;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->Wake();
  if (worker_.joinable()) worker_.join();
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(shared_->mutex);
    std::swap(multi, shared_->multi);
    shared_->incoming.clear();
  }
  if (multi) curl_multi_cleanup(multi);
}

std::size_t HttpClient::finishedRequests() const { return shared_->finished; }

bool HttpClient::IsAllowedUrl(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

HttpRequest HttpClient::Get(const std::string& url, Callback done, Prepare prepare) {
  return Send(HttpCall{.url = url}, std::move(done), std::move(prepare));
}

HttpRequest HttpClient::Send(HttpCall call, Callback done, Prepare prepare) {
  const std::string url = call.url;
  auto state = std::make_shared<State>();
  state->done = std::move(done);
  state->prepare = std::move(prepare);
  state->client = shared_;
  state->url = std::move(call.url);
  state->requestHeaders = std::move(call.headers);
  state->postBody = std::move(call.postBody);
  state->options = options_;
  if (!IsAllowedUrl(url)) {
    PostFailure(scene_, state, shared_, "refused address (only http and https): " + url);
  } else if (!shared_->multi) {
    PostFailure(scene_, state, shared_, "the network client is not running");
  } else {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->incoming.push_back(state);
    }
    shared_->Wake();
  }
  return HttpRequest(state);
}

void HttpClient::Run() {
  CURLM* multi = shared_->multi;
  std::vector<std::shared_ptr<State>> active;
  auto drop = [&](std::vector<std::shared_ptr<State>>::iterator it) {
    curl_multi_remove_handle(multi, (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    (*it)->easy = nullptr;
    ++shared_->finished;
    return active.erase(it);
  };

  for (;;) {
    std::deque<std::shared_ptr<State>> fresh;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->stopping) break;
      fresh.swap(shared_->incoming);
    }
    for (auto& s : fresh) {
      if (s->cancelled) {
        ++shared_->finished;
        continue;
      }
      std::string error;
      if (!Configure(*s, error)) {
        PostFailure(scene_, s, shared_, std::move(error));
        continue;
      }
      if (CURLMcode mc = curl_multi_add_handle(multi, s->easy); mc != CURLM_OK) {
        curl_easy_cleanup(s->easy);
        s->easy = nullptr;
        PostFailure(scene_, s, shared_, curl_multi_strerror(mc));
        continue;
      }
      active.push_back(s);
    }
    for (auto it = active.begin(); it != active.end();) it = (*it)->cancelled ? drop(it) : ++it;

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(),
                             [&](const auto& s) { return s->easy == msg->easy_handle; });
      if (it == active.end()) continue;
      std::shared_ptr<State> s = *it;
      auto response = std::make_shared<HttpResponse>(Finish(*s, msg->data.result));
      if (response->ok && s->prepare && !s->cancelled) s->prepare(*response);
      s->prepare = nullptr;
      auto shared = shared_;
      scene_.Post([s, shared, response] { Deliver(s, shared, std::move(*response)); });
      drop(it);  // counts it, after the post
    }
    // Sleeps until a socket is ready, a timeout is due or the main thread wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  while (!active.empty()) drop(active.begin());
}

}  // namespace engine
