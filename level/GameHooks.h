// What the play of a level asks of the parts built around it later: analytics, the saved
// state, the booster buttons and guided help, and sound. Each is a small interface whose
// defaults do nothing (or the least that keeps a level playable), so GameManager runs on its
// own and the real managers are handed in when the scene is built.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "board/BoardHost.h"
#include "engine/audio.h"
#include "services/AnalyticsEvents.h"

namespace board {
class TesselContainer;
class TesselObj;
}  // namespace board

namespace level {

// Which help was used, as reported, and its text.
using services::HelpUseKind;
using services::HelpUseKindString;

// Level start and end events and help uses (AnalyticsHelper).
class LevelAnalytics {
 public:
  virtual ~LevelAnalytics() = default;
  virtual void EventLevelStart(const std::string& /*path*/, int /*sections*/, int /*ayat*/) {}
  virtual void EventLevelEnd(const std::string& /*path*/, int /*sections*/, int /*ayat*/) {}
  virtual void EventHelpUse(HelpUseKind /*kind*/, const std::string& /*path*/) {}
};

// Writing the saved state (GameManager.SaveData of the saved-state collaborator).
class LevelSaving {
 public:
  virtual ~LevelSaving() = default;
  virtual void SaveData(const std::string& /*caller*/) {}
};

// The booster buttons and the guided help (BoosterManager) as the play of a level drives
// them. The board manager drives the same object through board::IBoosterHost.
class LevelBoosters : public board::IBoosterHost {
 public:
  // The layer in play; set by GameManager so the default shuffle finds it.
  std::function<board::TesselContainer*()> currentLayer;

  // Buttons interactable or not, at once or after the configured delay.
  void VisibleButtonBooster(bool /*visible*/) override {}
  void VisibleButtonBoosterDelay(bool /*visible*/) override {}
  // The four buttons present (true) or hidden (false).
  virtual void hideBoosterButtons(bool /*visible*/) {}
  // Reshuffles the layer in play; with `free` nothing is spent. The default only shuffles.
  virtual void OnEventBoosterShuffle(bool free);
  // Guided help: forget the hand, start it from its first step, show one step on a layer.
  virtual void resetHandAdvance() {}
  virtual void getAdvanceHelp() {}
  virtual void ShowAdvanceHelp(board::TesselContainer& /*layer*/, int32_t /*step*/) {}
  // The guided full-word reveal after a pause (a routine on the level controller).
  virtual void getHelp() {}
  // Whether the player may buy a help for `value` gold.
  virtual bool CanBuy(int32_t /*value*/) { return true; }
  // Reports a help use with the level's position.
  virtual void useHelpEvent(HelpUseKind /*kind*/) {}
};

// One-shot effects and the recitation player (SoundManager).
class LevelSound {
 public:
  virtual ~LevelSound() = default;
  virtual void StopAyaSound() {}
  virtual void SoundPlayOneShot(const std::string& /*nameSound*/) {}
};

// The effect ids of the play of a level.
inline constexpr const char* kSoundWordCorrect = "word_correct";
inline constexpr const char* kSoundWordWrong = "word_wrong";
inline constexpr const char* kSoundCompleteLevel = "complete_level";

// Effects read from "sounds/<id>.wav" under the assets folder and played on one effect
// player; a missing or broken file is logged once and that effect stays silent.
//
// The game plays its sound through screens::SoundManager (the authored effect table, the saved
// mute switches, music and recitation). This stand-in must stay for a game screen built on its
// own, the `--level` host and the level tests: with no saved switches and no music there, the
// full manager would start the music and have nothing to mute by, and level/ cannot reach
// screens/, which lies above it.
class EffectSounds : public LevelSound {
 public:
  // `audio` must outlive this object; assetsRoot is the assets folder.
  EffectSounds(engine::Audio& audio, const std::string& assetsRoot);
  void SoundPlayOneShot(const std::string& nameSound) override;
  // Whether the clip of this id could be loaded (false before it was first asked for).
  bool HasClip(const std::string& nameSound) const;

 private:
  engine::Audio& audio_;
  std::string root_;
  std::unique_ptr<engine::AudioSource> soundSource_;
  std::map<std::string, engine::AudioClipPtr> clips_;  // null: tried and failed
};

}  // namespace level
