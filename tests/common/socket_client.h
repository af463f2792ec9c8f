// A client of the automation socket for tests. Its socket does not block: tests that run the
// scene themselves collect the lines between frames; a test that talks to another process
// waits for a line with WaitLine.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_common {

class SocketClient {
 public:
  explicit SocketClient(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    connected = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~SocketClient() { close(fd_); }
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // Sends all bytes (what the socket buffer holds at once: tests send less than it takes).
  void Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) sent += size_t(n);
      if (n < 0) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 1000) <= 0) return;
      }
    }
  }
  // The complete lines received so far.
  const std::vector<std::string>& Lines() {
    char buf[65536];
    ssize_t n;
    while ((n = recv(fd_, buf, sizeof buf, 0)) > 0) pending_.append(buf, size_t(n));
    size_t nl;
    while ((nl = pending_.find('\n')) != std::string::npos) {
      lines_.push_back(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    return lines_;
  }
  // Waits until `count` lines have come, at most timeoutMs in all. False when they did not.
  bool WaitLines(size_t count, int timeoutMs) {
    for (int waited = 0; Lines().size() < count; waited += 20) {
      if (waited >= timeoutMs) return false;
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, 20);
    }
    return true;
  }
  bool connected = false;

 private:
  int fd_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace test_common
