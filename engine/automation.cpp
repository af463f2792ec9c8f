/*
 * Serves a line-based JSON protocol on a Unix socket so that another process can inspect the
 * running scene. Listen sets up the socket and hooks Poll to the end of the scene's frame; Poll
 * then accepts clients, reads their bytes, answers queued requests and sends what the sockets
 * take. The sockets are used without blocking, so unfinished input, answers and idle waits stay in
 * the Client until a later frame. Read and Flush return false to have a client dropped, and
 * destroying the Client closes its descriptor.
 */
#include "engine/automation.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>

#include "engine/json_text.h"
#include "engine/log.h"

namespace engine {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------- LineSplitter

std::vector<LineSplitter::Line> LineSplitter::Feed(std::string_view bytes) {
  // Input may be cut anywhere: partial_ and discarding_ carry an unfinished line over to the next
  // call. "ab" followed by "c\nd" yields "abc" and keeps "d".
  std::vector<Line> out;
  while (!bytes.empty()) {
    const size_t nl = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, nl);
    if (!discarding_) {
      // Tested before appending, so partial_ never outgrows max_. With max_ 8, "abcdef" followed
      // by "ghi" makes 9 and is refused. A trailing carriage return counts too.
      if (partial_.size() + piece.size() > max_) {
        // Reported as soon as the limit is passed, without waiting for the newline; the rest of
        // the line is then swallowed, so it yields one error.
        out.push_back({{}, true});
        partial_.clear();
        discarding_ = true;
      } else {
        partial_.append(piece);
      }
    }
    if (nl == std::string_view::npos) break;
    if (!discarding_) {
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      out.push_back({std::move(partial_), false});
    }
    // Also needed after the move above, which leaves the string's content unspecified.
    partial_.clear();
    discarding_ = false;
    bytes.remove_prefix(nl + 1);
  }
  return out;
}

// -------------------------------------------------------------------------- AnswerRequest

Json ErrorAnswer(const std::string& message) {
  Json j;
  j["error"] = message;
  return j;
}

// Has three outcomes: error set, cmd set, or neither for a blank line, which gets no answer.
ParsedRequest ParseRequest(std::string_view line) {
  ParsedRequest r;
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) return r;  // blank: no request
  if (std::string fault = JsonTextFault(line); !fault.empty()) {
    r.error = ErrorAnswer("malformed JSON: " + fault);
    return r;
  }
  Json doc;
  try {
    doc = Json::parse(line);
  } catch (const std::exception& e) {
    r.error = ErrorAnswer(std::string("malformed JSON: ") + e.what());
    return r;
  }
  if (!doc.is_object()) {
    r.error = ErrorAnswer("a request is a JSON object such as {\"cmd\":\"tree\"}");
    return r;
  }
  auto it = doc.find("cmd");
  if (it == doc.end() || !it->is_string()) {
    r.error = ErrorAnswer("the request has no \"cmd\" string");
    return r;
  }
  const std::string cmd = it->get<std::string>();
  if (cmd != "tree" && cmd != "state" && cmd != "idle") {
    r.error = ErrorAnswer("unknown cmd \"" + cmd + "\" (tree, state, idle)");
    return r;
  }
  r.cmd = cmd;
  return r;
}

// "idle" is accepted by ParseRequest but not handled here, because its answer depends on frames
// counted by the server.
Json AnswerRequest(const std::string& cmd, Scene& scene, const AutomationSource& source) {
  if (cmd == "tree") return SceneTree(scene, &source);
  if (cmd == "state") return source.State();
  return ErrorAnswer("unknown cmd \"" + cmd + "\"");
}

// ------------------------------------------------------------------------- AutomationServer

namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kMaxReadPerPoll = 1u << 20;  // a flood waits for the next frames
constexpr int kBacklog = 16;

std::string Errno() { return std::strerror(errno); }

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  // Uses >= to leave room for the terminating zero: Linux has 108 bytes here, so 107 is the
  // longest path.
  if (path.size() >= sizeof(addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Someone accepts connections on the socket at path.
bool LiveSocket(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file left behind by a process that has ended refuses the connection, which tells it
  // from one still being served.
  const bool live = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return live;
}

std::string Line(const Json& answer) {
  // Without indentation the dump holds no raw newline, so one answer is one line. The replace
  // handler substitutes invalid UTF-8, which would otherwise throw.
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// Owns the descriptor and everything pending for one connection, so erasing it from clients_ is
// all the cleanup needed.
struct AutomationServer::Client {
  int fd = -1;
  LineSplitter lines;
  std::deque<LineSplitter::Line> requests;
  std::string out;
  double idleSince = -1;  // when the idle request in front started waiting
  bool ended = false;     // the peer sends no more
  explicit Client(int f, size_t maxLine) : fd(f), lines(maxLine) {}
  ~Client() {
    if (fd >= 0) close(fd);
  }
};

AutomationServer::AutomationServer(Scene& scene, AutomationSource& source,
                                   AutomationOptions options)
    : scene_(scene), source_(source), options_(std::move(options)) {}

AutomationServer::~AutomationServer() {
  clients_.clear();
  if (listenFd_ < 0) return;
  close(listenFd_);
  // Only the file this server made: a later run may have replaced it.
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
    unlink(path_.c_str());
  // The hook captures this server, so it must be cleared before the object goes; the scene has to
  // outlive the server.
  scene_.onFrameEnd = nullptr;
}

double AutomationServer::Now() const {
  if (options_.clock) return options_.clock();
  // A steady clock keeps idle timeouts unaffected by changes of the system time.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// listenFd_, path_ and the frame hook are set only on success, so a failed call can be repeated.
bool AutomationServer::Listen(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (listenFd_ >= 0) return fail("already serving " + path_);
  sockaddr_un addr;
  if (path.empty()) return fail("no socket path given");
  if (!FillAddress(path, addr))
    return fail("socket path longer than " + std::to_string(sizeof(addr.sun_path) - 1) +
                " bytes: " + path);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail(path + " exists and is not a socket");
    if (LiveSocket(path)) return fail(path + " is served by another running game");
    // ENOENT is accepted: the file may have vanished since lstat.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
      return fail("cannot remove the old socket " + path + ": " + Errno());
  } else if (errno != ENOENT) {
    return fail("cannot look at " + path + ": " + Errno());
  }

  // Bound in a private folder beside the path and moved into place once its mode is 0600, so
  // that the socket never exists with wider permissions.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path. Staying in the target's own folder also lets rename work,
  // as it cannot cross file systems.
  if (folder.empty()) folder = ".";
  std::string privateDir = (folder / ".hexaya-XXXXXX").string();
  // mkdtemp replaces the X's in place and creates the folder with access for its owner only.
  if (!mkdtemp(privateDir.data()))
    return fail("cannot make a folder beside " + path + ": " + Errno());
  const std::string bound = privateDir + "/s";
  auto cleanUp = [&](int fd) {
    if (fd >= 0) close(fd);
    unlink(bound.c_str());
    rmdir(privateDir.c_str());
  };
  sockaddr_un boundAddr;
  // The temporary name adds 17 bytes to the folder, so on Linux a folder longer than 90 bytes
  // fails here even if the requested path fits.
  if (!FillAddress(bound, boundAddr)) {
    cleanUp(-1);
    return fail("socket path too long: " + path);
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    cleanUp(-1);
    return fail("cannot make a socket: " + Errno());
  }
  // The rename comes last, so the socket already has its mode and is listening when the path
  // appears. A bound socket stays reachable under its new name.
  if (bind(fd, reinterpret_cast<sockaddr*>(&boundAddr), sizeof boundAddr) != 0 ||
      chmod(bound.c_str(), 0600) != 0 || listen(fd, kBacklog) != 0 ||
      rename(bound.c_str(), path.c_str()) != 0) {
    // Saved first, since the calls in cleanUp may overwrite errno.
    const std::string why = Errno();
    cleanUp(fd);
    return fail("cannot serve " + path + ": " + why);
  }
  rmdir(privateDir.c_str());
  if (lstat(path.c_str(), &st) == 0) {
    // Device and inode identify this file, so the destructor can tell it from a replacement at the
    // same path.
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
  listenFd_ = fd;
  path_ = path;
  scene_.onFrameEnd = [this] { Poll(); };
  Log::Info("automation: serving " + path);
  return true;
}

void AutomationServer::Accept() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
        Log::Warning("automation: accept failed: " + Errno());
      // Usually no connection is waiting; after the other errors, too, the next frame tries again.
      return;
    }
    clients_.push_back(std::make_unique<Client>(fd, options_.maxLineBytes));
  }
}

bool AutomationServer::Read(Client& c) {
  char buffer[kReadChunk];
  size_t total = 0;
  // The total is checked between reads. Bytes over the limit stay in the socket buffer for the
  // next frame.
  while (!c.ended && total < kMaxReadPerPoll) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      total += size_t(n);
      for (auto& line : c.lines.Feed(std::string_view(buffer, size_t(n))))
        c.requests.push_back(std::move(line));
      continue;
    }
    if (n == 0) {
      // End of input is not a failure: requests already queued are still answered. An unfinished
      // last line without a newline is not a request.
      c.ended = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    return false;
  }
  return true;
}

// Answers strictly in arrival order, so an idle request that is still waiting holds back those
// behind it.
void AutomationServer::Answer(Client& c, bool idleNow) {
  while (!c.requests.empty()) {
    // Refers into the queue, so it must not be used after pop_front.
    const LineSplitter::Line& line = c.requests.front();
    if (line.tooLong) {
      c.out += Line(
          ErrorAnswer("request longer than " + std::to_string(options_.maxLineBytes) + " bytes"));
      c.requests.pop_front();
      continue;
    }
    const ParsedRequest r = ParseRequest(line.text);
    if (!r.error.is_null()) {
      c.out += Line(r.error);
    } else if (r.cmd == "idle") {
      if (!idleNow) {
        const double now = Now();
        if (c.idleSince < 0) c.idleSince = now;
        // With a timeout of 10 seconds, a wait begun at 5 keeps returning here until 15 and is
        // then answered false.
        if (now - c.idleSince < options_.idleTimeoutSeconds) return;  // asked again next frame
      }
      // Reset so that the next idle request gets a full timeout of its own.
      c.idleSince = -1;
      c.out += Line(Json{{"idle", idleNow}});
    } else if (!r.cmd.empty()) {
      try {
        c.out += Line(AnswerRequest(r.cmd, scene_, source_));
      } catch (const std::exception& e) {
        c.out += Line(ErrorAnswer("cannot answer " + r.cmd + ": " + e.what()));
      }
    }
    c.requests.pop_front();
  }
}

bool AutomationServer::Flush(Client& c) {
  while (!c.out.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; the default SIGPIPE would end the
    // game.
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.out.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  // Measured after sending, so it counts just what the socket would not take.
  if (c.out.size() > options_.maxPendingOutputBytes) {
    Log::Warning("automation: a client reads none of its answers; it is dropped");
    return false;
  }
  return true;
}

void AutomationServer::Poll() {
  if (listenFd_ < 0) return;
  const bool busy = SceneBusy(scene_) || source_.Busy();
  // One busy frame restarts the count: with idleFrames 3, the third quiet frame in a row is the
  // first to count as idle.
  quietFrames_ = busy ? 0 : quietFrames_ + 1;
  const bool idleNow = quietFrames_ >= options_.idleFrames;
  // Runs before the reads, so a new client can be answered in the frame that accepts it.
  Accept();
  std::erase_if(clients_, [&](const std::unique_ptr<Client>& c) {
    if (!Read(*c)) return true;
    Answer(*c, idleNow);
    if (!Flush(*c)) return true;
    // A client that has finished sending is kept until its waiting requests and unsent answers are
    // gone.
    return c->ended && c->requests.empty() && c->out.empty();
  });
}

}  // namespace engine
