// What the main menu asks of the game above it. GameManager (with the app's wiring)
// implements it and the scene builder hands it to the menu; tests use a fake.
//
// The operations keep the names and signatures the game already has (GetDataInGame,
// ShowHeaderInfor, PlayGameLastLevel, RefreshSettingsPopup, numberAchievementComplete), so one
// override serves every interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/data_in_game.h"

namespace screens {

class MenuHost {
 public:
  virtual ~MenuHost() = default;

  // Whether the saved record has been read yet (start-up may show screens before).
  virtual bool HasData() const { return true; }
  // The live saved record (the crescent counter reads it); only when HasData.
  virtual player::DataInGame& GetDataInGame() = 0;
  // False until the start-up routine has finished.
  virtual bool appIsReady() const = 0;
  // Fills the header lines; one empty string clears them.
  virtual void ShowHeaderInfor(const std::vector<std::string>& infors) = 0;
  // Starts the level to play now and shows the game screen.
  virtual void PlayGameLastLevel(bool fromList) = 0;
  // The settings column shows the stored switches again and folds in.
  virtual void RefreshSettingsPopup() {}
  // The message about hearts is put away when the menu comes back.
  virtual void HideHeartsMessage() {}
  // Achievements completed and not yet claimed; none until the achievements screen exists.
  virtual int32_t numberAchievementComplete() { return 0; }
  // Shows a screen by id unless it is current already (the achievements button).
  virtual void ShowScreen(const std::string& /*id*/) {}

  // ---- daily rewards ----
  // Starts today's daily challenge on the game screen.
  virtual void PlayDailyChallenge() {}
  // Whether today's challenge was won already.
  virtual bool DailyChallengeDoneToday() const { return false; }
  // The menu has shown (the daily gift may be offered now).
  virtual void MenuShown() {}
};

}  // namespace screens
