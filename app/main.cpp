// hexaya: command line, platform set-up, and the choice of run loop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/app_context.h"
#include "app/automation_source.h"
#include "app/content_check.h"
#include "app/game_driver.h"
#include "app/game_scene.h"
#include "app/level_scene.h"
#include "app/options.h"
#include "app/save_report.h"
#include "app/window_placement.h"
#include "board/MakeTemplates.h"
#include "board/effects/EffectsBoardShot.h"
#include "build_config.h"
#include "engine/automation.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_audio.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/system_language.h"
#include "player/calendar_date.h"
#include "store/SandboxPurchaseService.h"

namespace {

// Returned for a command line that does not parse, and also when the automation socket cannot be
// opened. Failures while running, such as a screenshot that cannot be written, end with 1 instead.
constexpr int kExitUsage = 2;
constexpr int kExitContent = 3;

// The tree answer of the automation view, written when the game exits.
bool DumpScene(engine::Scene& scene, const engine::AutomationSource& source,
               const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The replace handler turns invalid UTF-8 in the scene's texts into U+FFFD; the default handler
  // would throw and lose the dump. An indent of -1 keeps the JSON on one line.
  out << engine::SceneTree(scene, &source)
             .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
      << "\n";
  // Closing flushes the buffer, so a full disk may show up only here; the stream is tested
  // afterwards for that reason.
  out.close();
  if (!out) engine::Log::Error("cannot write the scene tree to " + file);
  return bool(out);
}

// Sets up logging, content, saved data and audio, then runs one of four modes: solver, screenshot,
// headless or window. The order of the locals matters: prefs, audio and session are declared
// before the scene's block, so they still exist while the scene is torn down. A later failure to
// dump the scene or save prefs turns a status of 0 into 1.
int Run(hexaya::AppContext& app) {
  const hexaya::Options& o = app.options;
  std::string error;
  // The second call runs only if the folder is there, so an empty error text means that the log
  // file itself could not be opened, and the warning then names that file.
  if (!engine::EnsureDirectory(app.paths.stateDir, &error) ||
      !engine::Log::OpenFile(app.paths.logFile.string()))
    engine::Log::Warning("no log file (" + (error.empty() ? app.paths.logFile.string() : error) +
                         "); logging to the console only");
  if (!engine::EnsureDirectory(app.paths.dataDir, &error))
    engine::Log::Error("data folder unavailable, nothing will be saved: " + error);
  engine::Log::Info("hexaya " HEXAYA_VERSION ", data in " + app.paths.dataDir.string());
  if (!o.assetsDir.empty()) engine::Resources::SetDefaultFolder(o.assetsDir);

  if (!hexaya::CheckContent()) return kExitContent;
  engine::Log::Info("content in " + engine::Resources::Default().root().string());

  engine::KeyValueStore prefs(app.paths.dataDir / "prefs.json");
  // A screenshot run draws offscreen, so it counts as not windowed and gets silent audio like a
  // headless run.
  const bool windowed = o.screenshot.empty() && !o.headless;
  std::unique_ptr<engine::Audio> audio =
      windowed ? engine::OpenAudio() : std::make_unique<engine::SilentAudio>();
  app.prefs = &prefs;
  app.audio = audio.get();

  int status = 0;
  // The network gates the start of a level; headless runs have no one to tell about it.
  engine::FixedNetworkReachability headlessNetwork(true);
  hexaya::GameSessionSetup sessionSetup{app.paths.dataDir, &prefs, audio.get(),
                                        o.headless ? &headlessNetwork : nullptr};
  if (auto today = player::ParseIsoDate(o.today)) sessionSetup.clock = player::ClockOnDate(*today);
  if (o.storeSandbox)
    sessionSetup.purchases =
        store::SandboxServiceFactory(store::LoadSandboxCatalog(engine::Resources::Default()));
  sessionSetup.services.configUrl = o.configUrl;
  sessionSetup.services.analyticsDir = app.paths.stateDir;
  sessionSetup.services.recitationCacheDir = app.paths.cacheDir / "recitation";
  hexaya::GameSession session(sessionSetup);  // outlives the scene
  {
    engine::Scene scene;
    // Seeded before anything is built, so that random choices made during the build repeat as
    // well.
    if (o.seed) scene.random().Seed(*o.seed);
    scene.language = engine::SystemLanguage();
    // With --level the session does not build the scene. Otherwise Build runs inside the else-if
    // condition, and the last branch is reached only after it succeeded.
    if (!o.level.empty()) {
      if (std::string why; !hexaya::BuildLevelScene(scene, app, &why)) {
        engine::Log::Error("cannot start the level: " + why);
        return kExitContent;
      }
    } else if (std::string why; !session.Build(scene, &why)) {
      engine::Log::Error("cannot build the game: " + why);
      return kExitContent;
    } else if (o.reportSaves) {
      hexaya::ReportSaves(session, stdout);
    }
    // Read-only: the socket serves what the window shows, from the end of every frame.
    hexaya::GameAutomationSource automationSource(scene, session, prefs);
    engine::AutomationServer automation(scene, automationSource);
    if (!o.automation.empty()) {
      if (std::string why; !automation.Listen(o.automation, &why)) {
        engine::Log::Error("no automation socket: " + why);
        return kExitUsage;
      }
    }
    // Tested first because --solve-all requires --headless: the headless branch below would
    // otherwise take the run.
    if (o.solveAll) {
      hexaya::SolveAllOptions solve;
      solve.difficulty = o.difficulty;
      solve.from = o.from;
      solve.to = o.to;
      // Progress goes to stderr, apart from the JSON summary on stdout.
      solve.progress = [](const std::string& line) {
        std::fprintf(stderr, "solve-all: %s\n", line.c_str());
      };
      hexaya::SolveAllSummary summary = hexaya::RunSolveAll(scene, session, solve);
      summary.dataDir = app.paths.dataDir.string();
      std::printf("%s\n", hexaya::SummaryJson(summary).c_str());
      status = summary.started && summary.failures.empty() && summary.saveErrors == 0 ? 0 : 1;
    } else if (!o.screenshot.empty()) {
      uint64_t frames = o.frames.value_or(hexaya::kDefaultScreenshotFrames);
      // The count is cast to int, so larger values are capped first: --frames 3000000000 becomes
      // 2147483647.
      bool ok = engine::RenderToPng(scene, o.screenshot, o.width, o.height,
                                    int(std::min<uint64_t>(frames, INT32_MAX)));
      status = ok ? 0 : 1;
    } else if (o.headless) {
      uint64_t ran = engine::RunHeadless(scene, o.frames.value_or(hexaya::kDefaultHeadlessFrames));
      engine::Log::Info("headless run: " + std::to_string(ran) + " frames");
    } else {
      // The window opens where the last run left it, and remembers where it goes. It keeps
      // its own file: the game's store holds the saved state and nothing before it.
      engine::KeyValueStore windowPrefs(app.paths.dataDir / hexaya::kWindowSettingsFile);
      engine::WindowOptions window;
      std::string why;
      window.placement = hexaya::ReadWindowPlacement(windowPrefs, &why);
      if (!why.empty()) engine::Log::Warning(why);
      window.placementChanged = [&windowPrefs](const engine::WindowPlacement& p) {
        hexaya::WriteWindowPlacement(windowPrefs, p);
      };
      // An idle window draws no frames; the socket is then served between its waits.
      if (!o.automation.empty()) window.poll = [&automation] { automation.Poll(); };
      engine::FrameStatsSummary stats;
      if (o.frameStats) {
        window.statsSeconds = *o.frameStats;
        window.stats = &stats;
      }
      status = engine::RunWindow(scene, window);
      if (o.frameStats && status == 0) std::printf("%s\n", engine::FrameStatsJson(stats).c_str());
      // A failed save of the placement leaves the exit status alone, unlike a failed save of prefs
      // below.
      if (windowPrefs.dirty()) windowPrefs.Save();
    }
    // Done inside the block because the scene must still exist. A status that is already non-zero
    // is kept, so the earlier failure decides the exit code.
    if (!o.dumpScene.empty() && !DumpScene(scene, automationSource, o.dumpScene))
      status = status ? status : 1;
  }
  // Unchanged prefs are not written again. This runs after the scene is gone, so a change made
  // during its teardown is still saved.
  if (prefs.dirty() && !prefs.Save()) status = status ? status : 1;
  return status;
}

}  // namespace

// The modes that need no saved data, from --help to --board-shot, return before Run opens the log
// and the data folder. With several of them given, the first one tested here wins.
int main(int argc, char** argv) {
  hexaya::AppContext app;
  std::string error;
  if (!hexaya::ParseOptions(argc, argv, app.options, error)) {
    std::fprintf(stderr, "hexaya: %s\n\n%s", error.c_str(), hexaya::UsageText().c_str());
    return kExitUsage;
  }
  if (app.options.help) {
    std::printf("hexaya %s, a word puzzle on the verses of the Quran\n\n%s", HEXAYA_VERSION,
                hexaya::UsageText().c_str());
    return 0;
  }
  if (app.options.version) {
    std::printf("hexaya %s\n", HEXAYA_VERSION);
    return 0;
  }
  if (!app.options.makeTemplates.empty()) {
    if (!app.options.assetsDir.empty()) engine::Resources::SetDefaultFolder(app.options.assetsDir);
    return board::RunMakeTemplates(app.options.makeTemplates, std::cout, app.options.seed);
  }
  if (!app.options.boardShot.empty()) {
    const hexaya::Options& o = app.options;
    if (!o.assetsDir.empty()) engine::Resources::SetDefaultFolder(o.assetsDir);
    // Width and height in Options start at the screenshot default of 1080x1920, so sizeGiven
    // decides: a plain --board-shot is 540x960, while an explicit --size 1080x1920 is used as
    // given.
    board::BoardShotOptions shot{o.boardShot,
                                 o.level,
                                 o.difficulty.value_or(1),
                                 o.sizeGiven ? o.width : 540,
                                 o.sizeGiven ? o.height : 960,
                                 o.seed};
    return board::RunBoardShot(shot, std::cerr);
  }
  // The solver plays the whole Quran: without a folder of its own it keeps the player's
  // progress out of it and plays in a fresh folder, removed afterwards.
  std::filesystem::path scratch;
  if (app.options.solveAll && app.options.dataDir.empty()) {
    // A memory-backed folder where there is one: the run writes the state after every level.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "hexaya-solve-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // then holds the path of the new folder.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "hexaya: no temporary folder for --solve-all; give --data-dir\n");
      return 1;
    }
    scratch = pattern;
    app.options.dataDir = pattern;
  }
  app.paths = engine::ResolvePaths(app.options.dataDir);
  const int status = Run(app);
  // scratch is set only when the folder was made above, so a folder given with --data-dir is never
  // removed. A failed removal does not change the exit status.
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return status;
}
