/*
 * Sharing and link opening for the engine. A share request is flattened to one string and handed
 * to a replaceable clipboard writer, and the outcome comes back through a callback. Opening a link
 * first checks the address piece by piece, then passes it to the current launcher, which by
 * default starts a separate program and leaves a detached thread to collect it. The current
 * launcher is one process-wide value, created on first use and swappable at run time.
 */
#include "engine/share.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/log.h"

// POSIX leaves this declaration to the program; the started child receives this environment as it
// is.
extern char** environ;

namespace engine {

// ------------------------------------------------------------------------------ Share sheet

std::string ClipboardTextFor(const ShareRequest& request) {
  // A separator goes in only between two non-empty parts, so a missing subject leaves no blank
  // lines at the top: text "hi" with link "L" gives "hi\nL". All parts empty gives an empty
  // string, which Share treats as nothing to share.
  std::string out = request.subject;
  auto append = [&out](const std::string& part, const char* separator) {
    if (part.empty()) return;
    if (!out.empty()) out += separator;
    out += part;
  };
  append(request.text, "\n\n");
  append(request.link, "\n");
  return out;
}

// The video check runs on each call, not when the writer is made, so a writer may be created
// before the window exists.
ClipboardWriter SystemClipboard() {
  return [](const std::string& text, std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      if (error) *error = "the clipboard needs a window (video subsystem not started)";
      return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    return true;
  };
}

ClipboardWriter MemoryClipboard::writer() const {
  // The writer holds its own share of the state, so it stays usable after the MemoryClipboard is
  // gone. The failure text is read at call time, so setting it later also affects writers already
  // handed out.
  std::shared_ptr<State> state = state_;
  return [state](const std::string& text, std::string* error) {
    if (!state->failure.empty()) {
      if (error) *error = state->failure;
      return false;
    }
    state->copies.push_back(text);
    return true;
  };
}

ClipboardShareSheet::ClipboardShareSheet(ClipboardWriter writer) : writer_(std::move(writer)) {}

// Calls done, if set, exactly once and before returning, on every branch.
void ClipboardShareSheet::Share(const ShareRequest& request, const ShareDone& done) {
  ShareResult result;
  const std::string text = ClipboardTextFor(request);
  if (text.empty()) {
    result.error = "nothing to share";
  } else if (!writer_) {
    result.error = "no clipboard";
  } else if (writer_(text, &result.error)) {
    result.success = true;
    result.chosenApp = kChosenApp;
    // A writer may leave text in error and still return true; a successful result must not carry
    // it.
    result.error.clear();
  } else if (result.error.empty()) {
    result.error = "the clipboard refused the text";
  }
  if (done) done(result);
}

// ----------------------------------------------------------------------------- Web addresses

namespace {

constexpr size_t kMaxUrlLength = 2048;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Characters allowed in path, query and fragment besides %-escapes.
bool IsUrlChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  // strchr also matches the terminating zero of its list, so '\0' has to be excluded separately.
  return std::strchr("-._~!$&'()*+,;=:@/?#", c) != nullptr && c != '\0';
}

bool ValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  // The bound is <= so that a trailing dot is seen as an empty last label and refused: "a.b." has
  // size 4, start reaches 4 and the label is empty. For "a.b" start ends at 4, past size 3, and
  // the loop stops.
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label)
      if (!IsAlpha(c) && !IsDigit(c) && c != '-') return false;
    start = end + 1;
  }
  return true;
}

bool ValidPort(std::string_view port) {
  // Five digits at most keep value at or below 99999, so the int cannot overflow before the range
  // test.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

std::mutex& LauncherMutex() {
  static std::mutex m;
  return m;
}

UrlLauncher& CurrentLauncher() {
  static UrlLauncher launcher = SpawnLauncher();
  return launcher;
}

// Waits for one started child on a thread of its own, so that it is reaped the moment it
// ends instead of lingering defunct until something else comes to look.
void ReapWhenItEnds(pid_t pid) {
  std::thread([pid] {
    // A signal can interrupt the wait; without the retry the thread would end and leave the child
    // unreaped.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

// Checks run from the whole string inwards: length and bytes, scheme, authority, then the tail.
// The first failure fills reason, if given, and returns false; on success reason is left
// untouched.
bool IsAllowedUrl(std::string_view url, std::string* reason) {
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (url.empty()) return refuse("empty address");
  if (url.size() > kMaxUrlLength) return refuse("address longer than 2048 characters");
  for (size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    // Only bytes 0x21 to 0x7E get past here, so the later messages that quote parts of the address
    // hold printable ASCII only.
    if (c <= 0x20 || c >= 0x7f)
      return refuse("space, control or non-ASCII character at offset " + std::to_string(i));
  }

  const size_t colon = url.find(':');
  const size_t slash = url.find('/');
  // A colon after the first slash belongs to a path, as in "a/b:c", and does not end a scheme.
  if (colon == std::string_view::npos || (slash != std::string_view::npos && slash < colon))
    return refuse("relative address (no scheme)");
  std::string scheme(url.substr(0, colon));
  // Schemes are case-insensitive, so "HTTPS" passes; only this local copy is lowered.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https")
    return refuse("scheme \"" + scheme + "\" is not allowed (only http and https)");

  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return refuse("\"//\" missing after the scheme");
  rest.remove_prefix(2);

  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  // The npos case is handled apart because substr throws when its start lies past the end.
  std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (authority.empty()) return refuse("no host");
  if (authority.find('@') != std::string_view::npos)
    return refuse("user names in addresses are refused");

  std::string_view host, port;
  // Kept apart from port so that a colon with nothing after it is refused as an empty port rather
  // than taken as no port.
  bool hasPort = false;
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return refuse("unclosed IPv6 address");
    host = authority.substr(1, close - 1);
    if (host.empty()) return refuse("empty IPv6 address");
    for (char c : host)
      if (!IsHex(c) && c != ':' && c != '.') return refuse("bad IPv6 address");
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return refuse("bad text after the IPv6 address");
      hasPort = true;
      port = after.substr(1);
    }
  } else {
    // With several colons the last one splits: "a:b:80" gives host "a:b", which ValidHostName then
    // refuses for its colon.
    const size_t portColon = authority.rfind(':');
    host = authority.substr(0, portColon);
    if (portColon != std::string_view::npos) {
      hasPort = true;
      port = authority.substr(portColon + 1);
    }
    if (!ValidHostName(host)) return refuse("bad host name \"" + std::string(host) + "\"");
  }
  if (hasPort && !ValidPort(port)) return refuse("bad port \"" + std::string(port) + "\"");

  for (size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i];
    if (c == '%') {
      // Both hex digits must lie inside tail: in "/%4" the escape is at 1, and 1 + 2 reaches size
      // 3, so it is refused.
      if (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2]))
        return refuse("bad %-escape");
      i += 2;
    } else if (!IsUrlChar(c)) {
      return refuse(std::string("character '") + c + "' is not allowed in an address");
    }
  }
  return true;
}

UrlLauncher SpawnLauncher() {
  return [](const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty() || argv.front().empty()) {
      if (error) *error = "no program to start";
      return false;
    }
    std::lock_guard<std::mutex> lock(LauncherMutex());
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which outlive the spawn call. No shell is
    // involved, so characters such as '&' in an argument reach the program literally.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Every descriptor is opened close-on-exec already; this also covers those a library
    // opened without the flag.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno. Success
    // means the program was started, not that it did its work.
    if (rc != 0) {
      if (error) *error = "cannot start " + argv.front() + ": " + std::strerror(rc);
      return false;
    }
    ReapWhenItEnds(pid);
    return true;
  };
}

// Returns the launcher that was in place, so a caller can restore it later; an empty argument
// brings back the spawning default.
UrlLauncher SetUrlLauncher(UrlLauncher launcher) {
  UrlLauncher previous = std::move(CurrentLauncher());
  CurrentLauncher() = launcher ? std::move(launcher) : SpawnLauncher();
  return previous;
}

bool OpenUrl(const std::string& url) {
  std::string reason;
  if (!IsAllowedUrl(url, &reason)) {
    Log::Error("[OpenUrl] not opened: " + reason);
    return false;
  }
  // Works on a copy, so a launcher that calls SetUrlLauncher does not destroy itself while
  // running.
  UrlLauncher launcher = CurrentLauncher();
  if (!launcher(std::vector<std::string>{"xdg-open", url}, &reason)) {
    Log::Error("[OpenUrl] " + url + " not opened: " + reason);
    return false;
  }
  return true;
}

}  // namespace engine
