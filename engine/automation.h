// The automation socket: a Unix-domain stream socket on which tools read what the running game
// shows. One JSON request per line, one JSON answer per line, in the order asked:
//
//   {"cmd":"tree"}   the scene tree of engine/automation_view.h
//   {"cmd":"state"}  the game's state (AutomationSource::State)
//   {"cmd":"idle"}   {"idle": true} once nothing runs any more, {"idle": false} after the wait
//
// It only reads: input comes from the window as ever. The server is served from the frame
// loop (Scene::onFrameEnd) and never blocks it: accepts and reads do not wait, answers that
// do not fit the socket are sent on later frames, and an idle request is answered on the frame
// that finds the game idle. A malformed or oversized request gets {"error": "..."}.
//
// Sections: LineSplitter · AnswerRequest · AutomationServer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation_view.h"
#include "engine/scene.h"

namespace engine {

// ---------------------------------------------------------------------------- LineSplitter

// Cuts a byte stream into lines ending in "\n" (a "\r" before it is dropped). A line longer
// than the limit comes out once as tooLong, and its bytes up to the next "\n" are dropped.
class LineSplitter {
 public:
  struct Line {
    std::string text;
    bool tooLong = false;
  };
  explicit LineSplitter(size_t maxLineBytes) : max_(maxLineBytes) {}
  // The lines the bytes complete, in order; an unfinished line is kept for the next call.
  std::vector<Line> Feed(std::string_view bytes);
  size_t buffered() const { return partial_.size(); }

 private:
  size_t max_;
  std::string partial_;
  bool discarding_ = false;  // inside a line already reported as too long
};

// -------------------------------------------------------------------------- AnswerRequest

// One request line: its command, or the error answer when it is not a request.
struct ParsedRequest {
  std::string cmd;  // "tree", "state" or "idle"; empty when error is set
  nlohmann::ordered_json error;
};
ParsedRequest ParseRequest(std::string_view line);
// The answer to "tree" or "state"; "idle" is answered by the server.
nlohmann::ordered_json AnswerRequest(const std::string& cmd, Scene& scene,
                                     const AutomationSource& source);
// {"error": message}
nlohmann::ordered_json ErrorAnswer(const std::string& message);

// ------------------------------------------------------------------------- AutomationServer

struct AutomationOptions {
  size_t maxLineBytes = 64 * 1024;
  double idleTimeoutSeconds = 10;
  // Seconds on a steady clock; the wall clock's when empty (tests pass their own).
  std::function<double()> clock;
  // Frames in a row with nothing running before the game counts as idle: a step that ends in
  // one frame often starts the next in the following one.
  int idleFrames = 2;
  // A client that reads none of its answers is dropped once this much waits for it.
  size_t maxPendingOutputBytes = 64u << 20;
};

class AutomationServer {
 public:
  // scene and source must outlive the server.
  AutomationServer(Scene& scene, AutomationSource& source, AutomationOptions options = {});
  // Closes every connection, removes the socket file and unhooks itself from the scene.
  ~AutomationServer();
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

  // Creates the socket at path (mode 0600, close-on-exec) and serves it from every frame's end.
  // A leftover socket of a run that died is replaced; a live one or any other file is kept
  // and the call fails. False, with error saying why.
  bool Listen(const std::string& path, std::string* error);
  // Accepts, reads, answers and sends what is ready; never waits.
  void Poll();

  const std::string& path() const { return path_; }
  size_t clientCount() const { return clients_.size(); }

 private:
  struct Client;
  void Accept();
  // False when the client is gone.
  bool Read(Client& c);
  void Answer(Client& c, bool idleNow);
  bool Flush(Client& c);
  double Now() const;

  Scene& scene_;
  AutomationSource& source_;
  AutomationOptions options_;
  std::string path_;
  int listenFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::unique_ptr<Client>> clients_;
  int quietFrames_ = 0;
};

}  // namespace engine
