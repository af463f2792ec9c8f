// Bytes on the automation socket: a client sends the input and hangs up; the game's server must
// answer every request line with one JSON line, in order, and let the client go.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/automation.h"
#include "engine/scene.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::automation_request {
namespace {

using Json = nlohmann::ordered_json;

class Source final : public engine::AutomationSource {
 public:
  std::string ScreenId() const override { return "menu"; }
  std::vector<std::string> PopupIds() const override { return {"settings"}; }
  Json State() const override { return {{"screen", "menu"}, {"level", nullptr}}; }
};

// Frames before a client that sent everything must have been answered and let go; an idle
// request waits at most its 10 s of the server's clock, 200 frames here.
constexpr int kMaxFrames = 400;

const std::string& SocketPath() {
  static const std::string path = (ScratchFolder() / "a.sock").string();
  return path;
}

}  // namespace

Verdict Run(std::string_view input) {
  engine::Scene scene;
  scene.CreateObject("menu");
  scene.CreateObject("button", scene.CreateObject("panel"));
  Source source;
  double clock = 0;
  engine::AutomationOptions options;
  options.clock = [&] { return clock; };
  engine::AutomationServer server(scene, source, options);
  std::string error;
  if (!server.Listen(SocketPath(), &error)) {
    Expect(false, "the server listens: " + error);
    return Refused(error);
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, SocketPath().c_str(), sizeof addr.sun_path - 1);
  Expect(fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0,
         "a client connects");

  // What the server should answer: one line per request line that is not blank.
  size_t expected = 0;
  {
    engine::LineSplitter lines(options.maxLineBytes);
    for (const auto& line : lines.Feed(input))
      if (line.tooLong || line.text.find_first_not_of(" \t\r") != std::string::npos) ++expected;
  }

  size_t sent = 0;
  bool hungUp = false;
  std::string received;
  int frame = 0;
  for (; frame < kMaxFrames; ++frame) {
    while (sent < input.size()) {
      const ssize_t n = send(fd, input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    if (sent == input.size() && !hungUp) {
      shutdown(fd, SHUT_WR);
      hungUp = true;
    }
    clock += 0.05;
    scene.Frame(0.05f);
    char buf[16384];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) received.append(buf, size_t(n));
    if (n == 0 && hungUp) break;  // the server let the client go
  }
  close(fd);
  Expect(frame < kMaxFrames, "the server answers and lets a client go that hung up");

  size_t answers = 0;
  std::string refused;
  for (size_t start = 0; start < received.size();) {
    const size_t nl = received.find('\n', start);
    Expect(nl != std::string::npos, "every answer ends with a line break");
    const Json answer = Json::parse(received.substr(start, nl - start), nullptr, false);
    Expect(answer.is_object(), "every answer is a JSON object");
    if (refused.empty() && answer.contains("error")) refused = answer["error"].dump();
    ++answers;
    start = nl + 1;
  }
  Expect(answers == expected, "one answer per request line");
  if (!expected) return Refused("no request line");
  return refused.empty() ? Accepted() : Refused(refused);
}

}  // namespace hexaya_fuzz::automation_request
