/*
 * Turns the command line into an Options value and refuses values and combinations the game cannot
 * run with. Declare lists the options once, and both UsageText and ParseOptions build from it, so
 * the help and the parser agree. ParseOptions lets the CommandLine split the arguments, then
 * checks option by option and stops at the first problem with a message. Checks that combine
 * options depend on the order: they read fields of Options that earlier lines have filled.
 */
#include "app/options.h"

#include "engine/command_line.h"
#include "player/calendar_date.h"
#include "services/ServicesSettings.h"

namespace hexaya {
namespace {

// Limit for each side in --size, for screenshots and board shots alike: 8192x8192 is accepted,
// 8193x100 is not.
constexpr int kMaxScreenshotSide = 8192;

engine::CommandLine Declare() {
  engine::CommandLine cl;
  cl.AddFlag("version", "print the version and exit");
  cl.AddFlag("help", "print this help and exit");
  cl.AddFlag("headless", "run without a window, a fixed 1/60 s per frame, as fast as possible");
  cl.AddValue("frames", "N", "frames to run headless or before a screenshot");
  cl.AddValue("screenshot", "FILE", "draw offscreen and write the last frame to FILE as PNG");
  cl.AddValue("size", "WxH", "screenshot size in pixels (default 1080x1920)");
  cl.AddValue("data-dir", "DIR", "keep saved data in DIR instead of $XDG_DATA_HOME/hexaya");
  cl.AddValue("assets", "DIR", "read the game's content from DIR");
  cl.AddValue("seed", "S", "seed the random generator, for a reproducible run");
  cl.AddValue("level", "ID", "start on this level (six digits: sura and aya)");
  cl.AddValue("difficulty", "D", "difficulty 1, 2 or 3");
  cl.AddFlag("solve-all",
             "with --headless: play from the menu level after level with the pointer bot and "
             "print a JSON summary");
  cl.AddValue("from", "ID", "with --solve-all: the first level (default: the saved position)");
  cl.AddValue("to", "ID", "with --solve-all: the last level (default: the end of the Quran)");
  cl.AddFlag("report-saves",
             "print one JSON line on stdout after each save and each win booking that reached "
             "the disk");
  cl.AddValue("today", "YYYY-MM-DD",
              "for testing: every date the game reads is this day, at the time of day now");
  cl.AddFlag("store-sandbox",
             "use the test store: products, prices and purchase outcomes from "
             "assets/config/store_sandbox.json; no money changes hands");
  cl.AddValue("config-url", "URL",
              "fetch the configuration from URL (https, or http to 127.0.0.1); empty: the "
              "shipped one only");
  cl.AddValue("automation", "PATH",
              "serve the automation view (JSON lines: tree, state, idle) on a Unix socket at "
              "PATH");
  cl.AddValue("dump-scene", "FILE", "write the scene tree as JSON to FILE when the game exits");
  cl.AddValue("frame-stats", "SECONDS",
              "play in the window for SECONDS after the first picture, then print one JSON line "
              "of frame statistics and exit");
  cl.AddValue("make-templates", "DIR", "make the board's position templates into DIR and exit");
  cl.AddValue("board-shot", "FILE",
              "write a still of the --level's first board as PNG (540x960 unless --size) and exit");
  return cl;
}

}  // namespace

std::string UsageText() { return Declare().Usage("hexaya"); }

// On false, the options may be partly filled, since the fields are set one after another. The
// checks also run with --help, so --help together with --frames 0 ends in an error.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& message) {
  engine::CommandLine cl = Declare();
  if (!cl.Parse(argc, argv, &message)) return false;
  // Sets the message and returns false, so that the caller can return its result directly. For
  // --frames 0 the text is: bad value '0' for --frames: expected a whole number of at least 1.
  auto bad = [&](const std::string& option, const std::string& want) -> bool {
    message = "bad value '" + cl.Value(option) + "' for --" + option + ": " + want;
    return false;
  };
  o.version = cl.Has("version");
  o.help = cl.Has("help");
  o.headless = cl.Has("headless");
  if (cl.Has("frames")) {
    int64_t n = 0;
    // The signed parse with a lower limit of 1 makes the cast to uint64_t exact. Without --frames
    // the field stays empty and main picks the default of the run mode.
    if (!engine::ParseInteger(cl.Value("frames"), 1, INT64_MAX, &n))
      return bad("frames", "expected a whole number of at least 1");
    o.frames = uint64_t(n);
  }
  o.screenshot = cl.Value("screenshot");
  // An empty string in Options means that the option was not given, so an explicitly empty file
  // name has to be refused here or it would be ignored in silence. The other file and folder
  // options follow the same rule.
  if (cl.Has("screenshot") && o.screenshot.empty())
    return bad("screenshot", "expected a file name");
  if (cl.Has("size") &&
      !engine::ParseSize(cl.Value("size"), kMaxScreenshotSide, &o.width, &o.height))
    return bad("size", "expected WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxScreenshotSide));
  o.sizeGiven = cl.Has("size");
  o.boardShot = cl.Value("board-shot");
  if (cl.Has("board-shot") && o.boardShot.empty()) return bad("board-shot", "expected a file name");
  if (cl.Has("size") && o.screenshot.empty() && o.boardShot.empty()) {
    message = "--size needs --screenshot or --board-shot";
    return false;
  }
  if (o.headless && !o.screenshot.empty()) {
    message = "--headless and --screenshot cannot be used together";
    return false;
  }
  o.dataDir = cl.Value("data-dir");
  if (cl.Has("data-dir") && o.dataDir.empty()) return bad("data-dir", "expected a folder");
  o.assetsDir = cl.Value("assets");
  if (cl.Has("assets") && o.assetsDir.empty()) return bad("assets", "expected a folder");
  if (cl.Has("seed")) {
    uint64_t s = 0;
    if (!engine::ParseUnsigned(cl.Value("seed"), &s))
      return bad("seed", "expected a whole number of 0 or more");
    o.seed = s;
  }
  // An absent option counts as valid. Only the form is tested: 002255 is sura 2, aya 255, but
  // 999999 passes too. For a game started with --level, BuildLevelScene then checks the identifier
  // against the index.
  auto levelId = [&](const char* option, std::string& out) {
    out = cl.Value(option);
    if (!cl.Has(option)) return true;
    return out.size() == 6 && out.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!levelId("level", o.level))
    return bad("level", "expected six digits, sura then aya (002255)");
  if (!levelId("from", o.from)) return bad("from", "expected six digits, sura then aya (002255)");
  if (!levelId("to", o.to)) return bad("to", "expected six digits, sura then aya (002255)");
  o.solveAll = cl.Has("solve-all");
  o.reportSaves = cl.Has("report-saves");
  o.storeSandbox = cl.Has("store-sandbox");
  o.automation = cl.Value("automation");
  if (cl.Has("automation") && o.automation.empty()) return bad("automation", "expected a path");
  o.dumpScene = cl.Value("dump-scene");
  if (cl.Has("dump-scene") && o.dumpScene.empty()) return bad("dump-scene", "expected a file name");
  if (o.solveAll && !o.headless) {
    message = "--solve-all needs --headless";
    return false;
  }
  if (o.solveAll && !o.level.empty()) {
    message = "--solve-all and --level cannot be used together (use --from)";
    return false;
  }
  if ((!o.from.empty() || !o.to.empty()) && !o.solveAll) {
    message = "--from and --to need --solve-all";
    return false;
  }
  if (cl.Has("difficulty")) {
    int64_t d = 0;
    // Without the option the field stays unset, and the board shot and BuildLevelScene fall back
    // to 1.
    if (!engine::ParseInteger(cl.Value("difficulty"), 1, 3, &d))
      return bad("difficulty", "expected 1, 2 or 3");
    o.difficulty = int(d);
  }
  if (!o.boardShot.empty() && o.level.empty()) {
    message = "--board-shot needs --level";
    return false;
  }
  if (cl.Has("frame-stats")) {
    int64_t s = 0;
    // Zero is accepted, and the upper limit of 86400 seconds is one day.
    if (!engine::ParseInteger(cl.Value("frame-stats"), 0, 86400, &s))
      return bad("frame-stats", "expected whole seconds, 0 to 86400");
    if (o.headless || !o.screenshot.empty()) {
      message = "--frame-stats runs in the window: not with --headless or --screenshot";
      return false;
    }
    o.frameStats = int(s);
  }
  o.today = cl.Value("today");
  if (cl.Has("today") && !player::ParseIsoDate(o.today))
    return bad("today", "expected a date as YYYY-MM-DD");
  // An empty address skips the URL check because it is a valid choice of its own.
  if (std::string why; cl.Has("config-url") && !cl.Value("config-url").empty() &&
                       !services::IsAllowedServiceUrl(cl.Value("config-url"), &why))
    return bad("config-url", why);
  // Given but empty is stored as an empty string, which differs from an unset value: unset leaves
  // the address of services.json in use, empty asks for the shipped configuration only.
  if (cl.Has("config-url")) o.configUrl = cl.Value("config-url");
  o.makeTemplates = cl.Value("make-templates");
  if (cl.Has("make-templates") && o.makeTemplates.empty())
    return bad("make-templates", "expected a folder");
  return true;
}

}  // namespace hexaya
