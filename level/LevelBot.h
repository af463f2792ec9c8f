// A player for tests and benchmarks: plays the level in play through pointer events only, as
// a finger would (press on a cell, move over its neighbours, lift), reading where the words lie
// from the cells of the board in play. It taps the sura start message away and the next-part
// button, and stops when the win popup shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/TesselContainer.h"
#include "board/TesselObj.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace level {

class GameManager;

class LevelBot {
 public:
  struct Options {
    float dt = 0.05f;        // frame time, seconds
    float maxSeconds = 900;  // game time before giving up
    int maxAttemptsPerWord = 6;
  };
  struct Result {
    bool won = false;
    int wordsFound = 0;
    int partsPlayed = 0;  // parts finished through the next-part button
    int traces = 0;       // selections made
    double seconds = 0;   // game time used
    uint64_t frames = 0;
    std::string failure;  // why it stopped without a win
  };

  LevelBot(engine::Scene& scene, GameManager& game, float dt = 0.05f);

  // Plays the level set up in the game manager until the popup "win" shows.
  Result PlayToWin(const Options& options);
  Result PlayToWin() { return PlayToWin(Options{}); }

  // The open words of a layer, each as its cells in path order (found cells left out).
  static std::vector<std::vector<board::TesselObj*>> OpenWordPaths(
      const board::TesselContainer& layer);

  // Pointer gestures; each event takes one frame, as on a device.
  void Press(engine::Vec2 canvas);
  void MoveTo(engine::Vec2 canvas);
  void Release();
  void Tap(engine::Vec2 canvas);
  // Press on the first cell, move over the rest, lift.
  void Trace(const std::vector<board::TesselObj*>& path);
  void Step();  // one frame
  void RunFor(float seconds);

  // The board has opened and waits for a finger.
  bool BoardReady() const;
  // The popup "win" is showing.
  bool WinShown() const;

  // Called after every frame (screenshots, checks).
  std::function<void()> onFrame;
  uint64_t frames() const { return frames_; }

 private:
  engine::Scene& scene_;
  GameManager& game_;
  float dt_;
  uint64_t frames_ = 0;
};

}  // namespace level
