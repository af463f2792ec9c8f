// Handing content to the desktop: a share sheet (text, link, subject, reporting the outcome and
// the target chosen) and opening a web address in the system browser.
//
// Sections: share sheet (interface, clipboard sheet, clipboards) · web addresses (allow-list,
// launcher, OpenUrl).
//
// The desktop has no native share sheet, so ours copies the content to the clipboard and reports
// "clipboard" as the chosen target. Addresses are opened only when they are plain http or https
// addresses, by starting xdg-open directly (never through a shell), so that a configured or
// downloaded address cannot run anything.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ------------------------------------------------------------------------------ Share sheet

struct ShareRequest {
  std::string text;
  std::string link;     // may be empty
  std::string subject;  // may be empty
};

struct ShareResult {
  bool success = false;
  std::string chosenApp;  // the target the content went to; empty when nothing was shared
  std::string error;      // why it failed; empty on success
};

using ShareDone = std::function<void(const ShareResult&)>;

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Hands the content over and reports the outcome through done (on the calling thread).
  virtual void Share(const ShareRequest& request, const ShareDone& done) = 0;
};

// The text the clipboard sheet copies: the subject, an empty line, the text, then the link,
// each on its own line; empty parts are left out with their separators.
std::string ClipboardTextFor(const ShareRequest& request);

// Puts text on a clipboard; false with a reason when it cannot.
using ClipboardWriter = std::function<bool(const std::string& text, std::string* error)>;

// The system clipboard (SDL). It needs the video subsystem: without a window it fails with a
// reason, and the sheet reports the failure.
ClipboardWriter SystemClipboard();

// A clipboard kept in memory, for headless runs and tests.
class MemoryClipboard {
 public:
  // What was copied, oldest first.
  const std::vector<std::string>& copies() const { return state_->copies; }
  std::string text() const { return state_->copies.empty() ? "" : state_->copies.back(); }
  // Makes the next writes fail with this reason (empty: succeed again).
  void FailWith(std::string reason) { state_->failure = std::move(reason); }
  // A writer into this clipboard; it stays usable after the clipboard object is gone.
  ClipboardWriter writer() const;

 private:
  struct State {
    std::vector<std::string> copies;
    std::string failure;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The share sheet of the desktop: copies the content to a clipboard.
class ClipboardShareSheet : public ShareSheet {
 public:
  static constexpr const char* kChosenApp = "clipboard";

  explicit ClipboardShareSheet(ClipboardWriter writer = SystemClipboard());
  void Share(const ShareRequest& request, const ShareDone& done) override;

 private:
  ClipboardWriter writer_;
};

// ----------------------------------------------------------------------------- Web addresses

// Whether url is an absolute http or https address that may be handed to the browser: scheme
// http or https (any case), "//", a host name, IPv4 or bracketed IPv6 address with an optional
// port, then path, query and fragment made of URL characters only (well-formed %-escapes).
// Refused: other schemes, relative addresses, no host, user names, spaces, control characters
// and anything outside printable ASCII. The reason is set when refused.
bool IsAllowedUrl(std::string_view url, std::string* reason = nullptr);

// Starts a program with these arguments (argv[0] is the program, looked up on PATH) without a
// shell; false with a reason when it could not be started.
using UrlLauncher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

// Starts the program with posix_spawnp, standard input from /dev/null and no other descriptor
// of the game but standard output and error, and does not wait for it; a thread waits for the
// child so that it is reaped as soon as it ends.
UrlLauncher SpawnLauncher();

// Replaces the launcher OpenUrl uses (tests); an empty one restores SpawnLauncher. Returns the
// launcher in use before.
UrlLauncher SetUrlLauncher(UrlLauncher launcher);

// Opens url in the system browser with {"xdg-open", url}. A refused address or a launch that
// fails is logged with its reason and gives false; nothing else happens.
bool OpenUrl(const std::string& url);

}  // namespace engine
