// A small HTTP/1.1 server on 127.0.0.1 for the network tests: each route answers one way
// (a fixed reply, no reply until the client hangs up, an endless body, a reply held back
// until the test releases it, or a reply that honours If-None-Match). The last request of each
// path (headers and body) is kept for the test to read. One thread per connection; every wait ends
// when the server stops, so no test can hang on it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_http {

class TestHttpServer {
 public:
  enum class Kind {
    Reply,      // status, headers and body at once
    Silent,     // reads the request and never answers; waits for the client to hang up
    Endless,    // 200 and a body that never ends (declared huge, or undeclared)
    HeldReply,  // Reply, sent only once Release(path) is called
    Tagged,     // 304 when If-None-Match names the route's ETag, else 200 with the ETag
  };

  // What a client sent.
  struct Seen {
    std::string head;  // request line and headers
    std::string body;  // the body a Content-Length announced
    // The value of a header (name compared without case), empty when absent.
    std::string Header(const std::string& name) const {
      auto lower = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
      };
      const std::string h = lower(head), key = "\r\n" + lower(name) + ":";
      size_t at = h.find(key);
      if (at == std::string::npos) return {};
      size_t from = at + key.size(), end = head.find("\r\n", from);
      std::string v = head.substr(from, end - from);
      while (!v.empty() && v.front() == ' ') v.erase(v.begin());
      return v;
    }
  };

  TestHttpServer() {
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listen_, 16) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~TestHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    char b = 1;
    (void)!write(stopPipe_[1], &b, 1);  // stays readable: wakes every poll for good
    acceptor_.join();
    std::vector<std::thread> conns;
    {
      std::lock_guard lock(mutex_);
      conns.swap(connections_);
    }
    for (auto& t : conns) t.join();
    close(listen_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Reply(const std::string& path, int status, std::string body, std::string extraHeaders = "") {
    Set(path, {Kind::Reply, status, std::move(body), std::move(extraHeaders), false});
  }
  void Silent(const std::string& path) { Set(path, {Kind::Silent, 0, {}, {}, false}); }
  void Endless(const std::string& path, bool declareLength) {
    Set(path, {Kind::Endless, 200, {}, {}, declareLength});
  }
  void HeldReply(const std::string& path, int status, std::string body) {
    Set(path, {Kind::HeldReply, status, std::move(body), {}, false});
  }
  void Tagged(const std::string& path, std::string etag, std::string body) {
    Set(path, {Kind::Tagged, 200, std::move(body), "ETag: " + etag + "\r\n", false});
  }
  // The last request for path.
  Seen LastRequest(const std::string& path) {
    std::lock_guard lock(mutex_);
    return last_[path];
  }
  void Release(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      released_[path] = true;
    }
    changed_.notify_all();
  }

  // Requests seen for path so far.
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }
  int TotalRequests() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [p, c] : requests_) n += c;
    return n;
  }
  // Waits until the client closed a connection for path before it was fully answered; false
  // after `limit`, which is only a guard against hanging.
  bool WaitHangUp(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return hangUps_[path] > 0; });
  }
  // Waits until count requests for path have arrived.
  bool WaitRequests(const std::string& path, int count,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_[path] >= count; });
  }
  // Waits until a held reply for path has been written out.
  bool WaitAnswered(const std::string& path,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return answered_[path] > 0; });
  }

 private:
  struct Route {
    Kind kind;
    int status;
    std::string body;
    std::string headers;
    bool declareLength;
  };

  void Set(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }

  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Waits until fd is readable or the server stops; false when stopping.
  bool WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
      int n = poll(fds, 2, -1);
      if (n < 0) continue;
      if (fds[1].revents) return false;
      if (fds[0].revents) return true;
    }
  }

  void AcceptLoop() {
    for (;;) {
      if (!WaitReadable(listen_)) return;
      int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] {
        Handle(fd);
        close(fd);
      });
    }
  }

  static const char* Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 302:
        return "Found";
      case 304:
        return "Not Modified";
      case 404:
        return "Not Found";
      default:
        return "Status";
    }
  }

  bool SendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
      ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += size_t(n);
    }
    return true;
  }

  void Note(std::map<std::string, int>& counter, const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      ++counter[path];
    }
    changed_.notify_all();
  }

  void Handle(int fd) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!WaitReadable(fd)) return;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, size_t(n));
    }
    // "GET /path HTTP/1.1"
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Seen seen;
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    seen.head = request.substr(0, headEnd);
    seen.body = request.substr(headEnd);
    const std::string length = seen.Header("Content-Length");
    const size_t want = length.empty() ? 0 : size_t(std::stoul(length));
    while (seen.body.size() < want) {
      if (!WaitReadable(fd)) return;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      seen.body.append(buf, size_t(n));
    }
    Route route{Kind::Reply, 404, "no such route", {}, false};
    {
      std::lock_guard lock(mutex_);
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
      last_[path] = seen;
    }
    Note(requests_, path);
    if (route.kind == Kind::Tagged) {
      route.kind = Kind::Reply;
      const std::string etag = route.headers.substr(6, route.headers.size() - 8);
      if (seen.Header("If-None-Match") == etag) {
        route.status = 304;
        route.body.clear();
      }
    }

    switch (route.kind) {
      case Kind::HeldReply: {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || released_[path]; });
        if (stopping_) return;
      }
        [[fallthrough]];
      case Kind::Reply: {
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) +
                           "\r\nContent-Length: " + std::to_string(route.body.size()) +
                           "\r\nConnection: close\r\n" + route.headers + "\r\n";
        if (!SendAll(fd, head + route.body)) Note(hangUps_, path);
        Note(answered_, path);
        // Let the client close first, so it never sees a reset.
        if (WaitReadable(fd)) {
          if (recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
        return;
      }
      case Kind::Tagged:
        return;
      case Kind::Silent: {
        // The client's hang-up makes the socket readable with nothing to read.
        while (WaitReadable(fd)) {
          if (recv(fd, buf, sizeof buf, 0) <= 0) {
            Note(hangUps_, path);
            return;
          }
        }
        return;
      }
      case Kind::Endless: {
        std::string head = "HTTP/1.1 200 OK\r\n";
        head += route.declareLength ? "Content-Length: 1000000000\r\n" : "";
        head += "Connection: close\r\n\r\n";
        if (!SendAll(fd, head)) {
          Note(hangUps_, path);
          return;
        }
        const std::string chunk(64 * 1024, 'x');
        while (!Stopping()) {
          if (!SendAll(fd, chunk)) {
            Note(hangUps_, path);
            return;
          }
        }
        return;
      }
    }
  }

  int listen_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<std::thread> connections_;
  std::map<std::string, Route> routes_;
  std::map<std::string, bool> released_;
  std::map<std::string, Seen> last_;
  std::map<std::string, int> requests_, hangUps_, answered_;
};

// A port on 127.0.0.1 with nothing listening on it (bound, then closed).
inline int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace testing_http
