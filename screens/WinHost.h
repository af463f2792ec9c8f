// What the win popup asks of the game above it: the saved state and its writing, the level in
// play and its mode, the reading position, the crescent credit, the motivation message, the
// level start, sound and navigation. GameManager (with the app's wiring) implements it and the
// scene builder hands it to the popup; tests use a fake.
//
// The operations keep the names and signatures GameManager and its collaborators already have
// (GetDataInGame, SaveData, DailyChallengeMode, GetCurrentLevelData, GetNextLevel,
// UpdateHilals, CheckCanShowMotivation, ShowMotivation, PlayGameLastLevel, SoundPlayOneShot,
// ShowScreen), so one override serves this interface and the others.
#pragma once

#include <cstdint>
#include <string>

#include "content/level_data.h"
#include "player/data_in_game.h"

namespace screens {

class WinHost {
 public:
  virtual ~WinHost() = default;

  // ---- saved state ----
  // The live record; callers change it in place and then call SaveData.
  virtual player::DataInGame& GetDataInGame() = 0;
  // Writes the record (nothing is written while a daily challenge is in play).
  virtual void SaveData(const std::string& caller) = 0;

  // ---- the level in play ----
  virtual bool DailyChallengeMode() const = 0;
  // The record of the level just won; null when none was set up.
  virtual content::LevelData* GetCurrentLevelData() const = 0;

  // ---- level selection ----
  // Moves the reading position one level on (nothing in a daily challenge).
  virtual void GetNextLevel() = 0;
  // Starts the level to play now and shows the game screen.
  virtual void PlayGameLastLevel(bool fromList) = 0;

  // ---- crescents ----
  // Adds crescents, shows the new count on the header counter and writes the record.
  virtual void UpdateHilals(int32_t addHilalsCount) = 0;

  // ---- motivation message ----
  // True when no snooze is in force.
  virtual bool CheckCanShowMotivation() = 0;
  // Shows the message when enough levels were played since it was last shown.
  virtual void ShowMotivation() = 0;

  // ---- sound and navigation ----
  virtual void SoundPlayOneShot(const std::string& nameSound) = 0;
  // Shows a screen by id unless it is current already.
  virtual void ShowScreen(const std::string& id) = 0;

  // ---- daily challenge and achievements ----
  // Whether a daily win now earns the day's reward (today's is not taken yet).
  virtual bool DailyRewardDue() const { return false; }
  // The gold of a day's first daily win.
  virtual int32_t DailyRewardGold() const { return 0; }
  // The daily level is over: its mode ends so that what follows is written; with `credit`
  // the day is stamped and its reward credited in one write.
  virtual void EndDailyChallenge(bool /*credit*/) {}
  // A win was booked (the goals count it).
  virtual void OnLevelWon(bool /*daily*/) {}
};

}  // namespace screens
