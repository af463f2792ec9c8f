// What the advanced settings screen and the levels screen ask of the game above them: the saved
// state, the header lines of the level controller, the level selection, the Quran index with
// its finished counts, navigation and the analytics events. GameManager (with the app's wiring)
// implements it and the scene builder hands it to the screens; tests use a fake.
//
// The operations keep the names and signatures GameManager already has (GetDataInGame,
// SaveData, ShowHeaderInfor, updateCurrentAya, quranIndexList) and those of
// player::LevelSelectionHost (ShowScreen), so one override serves every interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/quran_index.h"
#include "player/data_in_game.h"
#include "player/ranges.h"

namespace screens {

class ScreensHost {
 public:
  static constexpr const char* kLevelsScreen = "levels";

  virtual ~ScreensHost() = default;

  // ---- saved state ----
  // The live record; callers change it in place and then call SaveData.
  virtual player::DataInGame& GetDataInGame() = 0;
  virtual void SaveData(const std::string& caller) = 0;

  // ---- header of the level controller ----
  // Fills the header lines, one string per line; one empty string clears the title.
  virtual void ShowHeaderInfor(const std::vector<std::string>& infors) = 0;

  // ---- level selection ----
  // Makes the range the one in play (resuming at its stored position) and saves.
  virtual void setCurrentRange(player::Ranges currentRangeName) = 0;
  // The fixed description of the range in play (its first and last sura).
  virtual const player::RangeData& currentRange() const = 0;
  // The fixed description of any range (a jump to an aya lists a range before it is in play).
  virtual const player::RangeData& rangeData(player::Ranges range) const = 0;
  // Makes the level id the current position of the range in play.
  virtual void updateCurrentAya(const std::string& cu) = 0;
  // Starts the level to play now; fromList plays the current position even in random play.
  virtual void PlayGameLastLevel(bool fromList) = 0;

  // ---- Quran index and progress database ----
  // Entry k describes sura k+1; finishedAyat holds the counts of the last refresh.
  virtual const std::vector<content::QuranIndexSura>& quranIndexList() const = 0;
  // Copies the finished-ayat counts of the progress database into quranIndexList's entries.
  virtual void UpdateQuranIndexList() = 0;
  // The ayat of a sura read at least once, ascending; none when unknown.
  virtual std::vector<int32_t> ReadAyatOfSura(int32_t /*sura*/) const { return {}; }

  // ---- navigation ----
  // Shows a screen by id unless it is current already.
  virtual void ShowScreen(const std::string& id) = 0;
  // The settings popup's chapter action: opens the sura list.
  virtual void OnEventChapter() { ShowScreen(kLevelsScreen); }

  // ---- analytics ----
  virtual void EventSetDifficulty(int32_t /*dif*/) {}
  virtual void EventSetRandom(bool /*random*/) {}
  virtual void EventSetRange(player::Ranges /*range*/) {}
};

}  // namespace screens
