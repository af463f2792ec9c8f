// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hexaya {

struct Options {
  bool version = false;
  bool help = false;
  bool headless = false;
  std::optional<uint64_t> frames;   // --frames N
  std::string screenshot;           // --screenshot FILE; empty: none
  int width = 1080, height = 1920;  // --size WxH for the screenshot
  std::string dataDir;              // empty: the XDG data folder
  std::string assetsDir;            // empty: searched for
  std::optional<uint64_t> seed;
  std::string level;              // a level identifier to start on
  std::optional<int> difficulty;  // 1..3
  std::string makeTemplates;      // --make-templates DIR; empty: play
  std::string boardShot;          // --board-shot FILE (needs --level); empty: none
  bool sizeGiven = false;         // --size was on the command line
  bool solveAll = false;          // --solve-all: the bot plays level after level (headless)
  std::string from, to;           // --from ID / --to ID: the levels the solver plays
  bool reportSaves = false;       // --report-saves: a line on stdout after each save on disk
  std::string today;              // --today YYYY-MM-DD: every date the game reads; empty: none
  bool storeSandbox = false;      // --store-sandbox: the test store instead of none
  std::string automation;         // --automation PATH: the automation socket; empty: none
  std::string dumpScene;          // --dump-scene FILE: the scene tree written at exit; empty: none
  std::optional<int> frameStats;  // --frame-stats SECONDS: window run, then one JSON line

  // --config-url URL; empty: the shipped configuration only.
  std::optional<std::string> configUrl;
};

// Parses argv into options. False on an error, with message saying what was wrong.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& message);
std::string UsageText();

// Frames run when --frames is not given.
constexpr uint64_t kDefaultHeadlessFrames = 600;
constexpr uint64_t kDefaultScreenshotFrames = 300;  // start-up fills the database first

}  // namespace hexaya
