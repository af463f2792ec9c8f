// A player's finger on the whole game, for the headless solver and the tests: it waits for
// start-up, passes the onboarding, presses play on the menu, lets the pointer bot solve the
// board, and presses next on the win popup, always through pointer events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "level/LevelBot.h"

namespace hexaya {

class GameSession;

class GameDriver {
 public:
  // `session` must have built `scene`; both must outlive the driver.
  GameDriver(engine::Scene& scene, GameSession& session, float dt = 0.05f);

  // Runs frames until start-up has shown its first screen and the game is ready. False when it
  // did not within maxSeconds of game time.
  bool WaitForStart(float maxSeconds = 60);
  // Closes the recovery notice and takes the daily gift if they show, and passes the
  // onboarding if it shows, until the menu is current. False when the menu did not come.
  bool ReachMenu(float maxSeconds = 30);
  // Opens the daily gift that shows and collects it, as a player would.
  void TakeDailyGift();
  // Presses the menu's play button and waits for a level on the game screen.
  bool PressPlay(float maxSeconds = 10);
  // Closes a message the game shows (about saving, say), then solves the level in play until
  // the win popup shows.
  level::LevelBot::Result PlayLevel(float maxSeconds = 900);
  // Closes a notice that may lie over the win popup, presses its next button, closes the
  // motivation message that may follow it, and waits for the next level on the game screen.
  bool PressNext(float maxSeconds = 10);
  // Presses the notice's button when it shows and waits until it has gone.
  void CloseNotice();

  void Tap(const engine::SceneObject& o);
  void Frames(int n);
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);
  std::string CurrentScreen() const;
  bool PopupShowing(const std::string& id) const;
  // The id of the level set up on the game screen, empty when none.
  std::string LevelInPlay() const;
  level::LevelBot& bot() { return bot_; }

 private:
  engine::Scene& scene_;
  GameSession& session_;
  float dt_;
  level::LevelBot bot_;
};

// ---- the headless solver ----

struct SolveAllOptions {
  std::optional<int> difficulty;
  std::string from;  // first level id; empty: the reading position of the save
  std::string to;    // last level id (inclusive); empty: until the Quran wraps to its start
  float dt = 0.05f;
  // Progress lines every this many levels (0: none).
  int progressEvery = 250;
  std::function<void(const std::string& line)> progress;
};

struct SolveAllSummary {
  bool started = false;
  std::string error;  // why the run could not start
  int levelsWon = 0;
  int levelsPlayed = 0;
  struct Failure {
    std::string id;
    std::string why;
  };
  std::vector<Failure> failures;
  // Saves of the state and win bookings that did not reach the disk (the levels whose booking
  // failed are among the failures too).
  int saveErrors = 0;
  int64_t lettersCredited = 0;
  int64_t hilals = 0;  // the saved counter at the end
  std::string firstLevel, lastLevel;
  int difficulty = 0;
  double wallSeconds = 0;
  double gameSeconds = 0;
  uint64_t frames = 0;
  std::string dataDir;
};

// Plays from the menu level after level until `to` or the end of the Quran.
SolveAllSummary RunSolveAll(engine::Scene& scene, GameSession& session,
                            const SolveAllOptions& options);
// One JSON line.
std::string SummaryJson(const SolveAllSummary& summary);

}  // namespace hexaya
