// An HTTP answer as the game's HTTP client receives it: a server on 127.0.0.1 sends the input as
// the whole answer (status line, headers, body) to every connection, redirects included, and
// closes; the client must report it within its time limit, ok only with a 2xx status and a body
// within its cap.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/http.h"
#include "engine/scene.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::http_answer {
namespace {

constexpr engine::HttpOptions kOptions{
    .connectTimeoutSeconds = 2, .totalTimeoutSeconds = 3, .maxBodyBytes = 64u << 10};
// Past the client's own limit: a report that never comes is a hang.
constexpr auto kDeadline = std::chrono::seconds(10);

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// Serves connections one at a time, for the life of the process.
class AnswerServer {
 public:
  AnswerServer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      Expect(false, "a server can listen on 127.0.0.1");
      return;
    }
    port_ = ntohs(addr.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  void SetAnswer(std::string_view answer) {
    std::lock_guard lock(mutex_);
    answer_.assign(answer);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/002255.ogg"; }

 private:
  void Serve() {
    for (;;) {
      const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // The request: up to the blank line after its headers.
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
             WaitReadable(fd, 1000)) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      std::string answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      for (size_t sent = 0; sent < answer.size();) {
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
      }
      shutdown(fd, SHUT_WR);
      // Until the client hangs up, so that it reads the whole answer before the reset.
      while (WaitReadable(fd, 1000) && read(fd, buf, sizeof buf) > 0) {
      }
      close(fd);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

AnswerServer& Server() {
  static AnswerServer* server = new AnswerServer;  // its thread outlives every static
  return *server;
}

}  // namespace

Verdict Run(std::string_view input) {
  AnswerServer& server = Server();
  server.SetAnswer(input);
  engine::Scene scene;
  engine::HttpClient client(scene, kOptions);
  bool answered = false;
  engine::HttpResponse response;
  engine::HttpRequest request = client.Get(server.Url(), [&](engine::HttpResponse r) {
    answered = true;
    response = std::move(r);
  });
  const auto start = std::chrono::steady_clock::now();
  while (!answered && std::chrono::steady_clock::now() - start < kDeadline) {
    scene.Frame(1.0f / 60);
    if (!answered) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  Expect(answered, "the client reports every answer within its time limit");
  if (!response.ok) {
    Expect(!response.error.empty(), "a failed request says why");
    return Refused(response.error);
  }
  Expect(response.status >= 200 && response.status <= 299, "only a 2xx answer is ok");
  Expect(response.body.size() <= kOptions.maxBodyBytes, "an ok body is within the cap");
  return Accepted();
}

}  // namespace hexaya_fuzz::http_answer
