// One worker thread per client runs every transfer on a libcurl multi handle; the main thread
// hands it requests and cancellations and wakes it with curl_multi_wakeup, so a cancel stops a
// transfer at once instead of at its next progress tick.
//
// Redirects are followed here rather than by libcurl, so that each target is checked before
// anything connects to it; the address of every connection is checked as its socket opens.
#include "engine/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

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
  std::string url;         // the address asked for
  std::string current;     // the address being fetched: url, or where a redirect led
  int redirects = 0;       // redirects followed so far
  bool nonPublic = false;  // the address asked for connected to a non-public address
  std::string refused;     // why a connection was refused by the address check
  std::chrono::steady_clock::time_point deadline;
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

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The host of an absolute address as libcurl reads it, lower case; empty when it has none.
std::string HostOf(std::string_view url) {
  std::string host;
  if (CURLU* u = curl_url()) {
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
      host = Lower(part);
      curl_free(part);
    }
    curl_url_cleanup(u);
  }
  return host;
}

bool NonPublic(const sockaddr* addr) {
  if (addr->sa_family == AF_INET) {
    const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
    return (a >> 24) == 0 || (a >> 24) == 10 || (a >> 24) == 127 ||  // this net, private, loop
           (a >> 16) == 0xA9FE ||                                    // 169.254/16 link-local
           (a >> 20) == 0xAC1 ||                                     // 172.16/12
           (a >> 16) == 0xC0A8;                                      // 192.168/16
  }
  if (addr->sa_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
      sockaddr_in v4{};
      v4.sin_family = AF_INET;
      std::memcpy(&v4.sin_addr, a.s6_addr + 12, 4);
      return NonPublic(reinterpret_cast<const sockaddr*>(&v4));
    }
    return IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) ||
           (a.s6_addr[0] & 0xFE) == 0xFC;  // fc00::/7
  }
  return true;  // not an internet address at all
}

std::string AddressText(const sockaddr* addr) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (addr->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  else if (addr->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  return text;
}

// Opens every connection's socket, close-on-exec, once its address passes: the address asked
// for may be anything, but a redirect may reach a non-public address only when that one was
// non-public itself.
curl_socket_t OpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  auto* s = static_cast<State*>(user);
  if (purpose == CURLSOCKTYPE_IPCXN) {
    const bool nonPublic = NonPublic(&address->addr);
    if (s->redirects == 0) {
      s->nonPublic = s->nonPublic || nonPublic;
    } else if (nonPublic && !s->nonPublic) {
      s->refused = "redirect to " + s->current + " refused: it leads to the non-public address " +
                   AddressText(&address->addr);
      return CURL_SOCKET_BAD;
    }
  }
  return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The descriptors open in this process.
std::set<int> OpenDescriptors() {
  std::set<int> fds;
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' && std::atoi(e->d_name) != own) fds.insert(std::atoi(e->d_name));
    closedir(dir);
  }
  return fds;
}

// libcurl makes the wake-up socket pair of a multi handle without close-on-exec, so a program
// started meanwhile would hold it; the descriptors that appeared across its creation get the
// flag.
CURLM* MultiInitCloseOnExec() {
  const std::set<int> before = OpenDescriptors();
  CURLM* multi = curl_multi_init();
  for (int fd : OpenDescriptors())
    if (!before.contains(fd))
      if (int flags = fcntl(fd, F_GETFD); flags >= 0 && !(flags & FD_CLOEXEC))
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  return multi;
}

// Configures the easy handle of one request; false (with the reason in error) if curl refuses.
bool Configure(State& s, std::string& error) {
  s.easy = curl_easy_init();
  if (!s.easy) {
    error = "cannot create a transfer";
    return false;
  }
  s.current = s.url;
  s.deadline = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(s.options.totalTimeoutSeconds));
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption opt, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(s.easy, opt, value);
  };
  set(CURLOPT_URL, s.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);  // followed by FollowRedirect, after its checks
  set(CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
  set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&s));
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

// After a transfer ended well with a redirect: points the handle at the target and true when
// it may be followed (the caller adds the handle again); false with `error` when it may not.
// A response that is no redirect leaves error empty and gives false.
bool FollowRedirect(State& s, std::string& error) {
  long status = 0;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  curl_easy_getinfo(s.easy, CURLINFO_REDIRECT_URL, &location);
  if (!location ||
      (status != 301 && status != 302 && status != 303 && status != 307 && status != 308))
    return false;
  const std::string target = location;
  if (s.redirects >= s.options.maxRedirects) {
    error = "more than " + std::to_string(s.options.maxRedirects) + " redirects";
    return false;
  }
  if (std::string why = HttpClient::RedirectRefusal(s.url, target, s.options.redirectHosts);
      !why.empty()) {
    error = "redirect to " + target + " refused: " + why;
    return false;
  }
  const auto left = std::chrono::duration<double>(s.deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    error = "timed out while following redirects";
    return false;
  }
  ++s.redirects;
  s.current = target;
  s.body.clear();
  s.tooLarge = false;
  s.errorBuffer[0] = '\0';
  s.refused.clear();
  if (curl_easy_setopt(s.easy, CURLOPT_URL, s.current.c_str()) != CURLE_OK ||
      curl_easy_setopt(s.easy, CURLOPT_TIMEOUT_MS, Milliseconds(left.count())) != CURLE_OK) {
    error = "cannot follow the redirect to " + target;
    return false;
  }
  return true;
}

HttpResponse Finish(State& s, CURLcode result, std::string redirectError = {}) {
  HttpResponse r;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &r.status);
  if (!redirectError.empty()) {
    r.error = std::move(redirectError);
  } else if (s.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    r.error = "response larger than " + std::to_string(s.options.maxBodyBytes) + " bytes";
  } else if (result != CURLE_OK) {
    // A refused address explains a failed connection; another address of the host may still
    // have served the transfer, which then stands.
    r.error = !s.refused.empty() ? s.refused
              : s.errorBuffer[0] ? s.errorBuffer
                                 : curl_easy_strerror(result);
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
  shared_->multi = MultiInitCloseOnExec();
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

std::string HttpClient::RedirectRefusal(std::string_view requested, std::string_view target,
                                        const std::vector<std::string>& hosts) {
  if (!IsAllowedUrl(target)) return "only http and https addresses are followed";
  if (StartsWithNoCase(requested, "https://") && !StartsWithNoCase(target, "https://"))
    return "an https address is never followed down to http";
  const std::string host = HostOf(target);
  if (host.empty()) return "the address has no host";
  if (host == HostOf(requested)) return {};
  for (const std::string& entry : hosts) {
    const std::string allowed = Lower(entry);
    if (allowed == host) return {};
    if (allowed.starts_with("*.")) {
      const std::string_view domain = std::string_view(allowed).substr(2);
      if (host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                             host[host.size() - domain.size() - 1] == '.'))
        return {};
    }
  }
  return "host " + host + " is neither the one asked for nor listed";
}

bool HttpClient::IsNonPublicAddress(std::string_view ip) {
  const std::string text(ip);
  sockaddr_in v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    return NonPublic(reinterpret_cast<const sockaddr*>(&v4));
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    return NonPublic(reinterpret_cast<const sockaddr*>(&v6));
  }
  return false;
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
      const CURLcode result = msg->data.result;
      std::string redirectError;
      if (result == CURLE_OK && !s->cancelled) {
        // Options change only off the multi handle; removing it twice (in drop) is harmless.
        curl_multi_remove_handle(multi, s->easy);
        if (FollowRedirect(*s, redirectError)) {
          if (curl_multi_add_handle(multi, s->easy) == CURLM_OK) continue;
          redirectError = "cannot follow the redirect to " + s->current;
        }
      }
      auto response = std::make_shared<HttpResponse>(Finish(*s, result, redirectError));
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
