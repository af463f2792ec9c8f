// Level selection: which aya is played next within the chosen range. Sequential play walks the
// range in Quran order and wraps to its first sura after its last; random play draws any level
// of the range. GameManager owns one LevelSelection and forwards its members of the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "engine/random.h"
#include "player/data_in_game.h"
#include "player/ranges.h"

namespace content {
class QuranIndex;
}

namespace player {

// What level selection asks of the game above it: the saved state, the level controller, the
// motivation counter's snooze check, the popup and screen managers and the menu. The game
// implements it; tests use a fake.
class LevelSelectionHost {
 public:
  virtual ~LevelSelectionHost() = default;
  // Saved state.
  virtual DataInGame& GetDataInGame() = 0;
  virtual void SaveData(const std::string& caller) = 0;
  // The range entry of currentRangeName, created empty when absent.
  virtual RangeProgress* assignCurrentProgress() = 0;
  // Level controller.
  virtual bool DailyChallengeMode() const = 0;
  virtual void SetUpGame(const std::string& level, bool dailyChallenge, bool ayaPart) = 0;
  // Motivation message: true when no snooze is in force.
  virtual bool CheckCanShowMotivation() = 0;
  // Popup manager: show a popup; hide it after the manager's wait.
  virtual void ShowPopup(const std::string& id) = 0;
  virtual void HideAfterWait(const std::string& id) = 0;
  // Screen manager.
  virtual void ShowScreen(const std::string& id) = 0;
  // Menu: the play button stays off until the menu is shown again.
  virtual void DisablePlayButton() = 0;
  // Whether the level just set up can be played; false when its content is damaged (the level
  // controller has logged which file).
  virtual bool LevelIsPlayable() const { return true; }
  // Tells the player that this level was skipped because its content is damaged.
  virtual void TellLevelSkipped(const std::string& /*level*/) {}
};

class LevelSelection {
 public:
  static constexpr const char* kInternetPopup = "internet";
  static constexpr const char* kMenuScreen = "menu";
  static constexpr const char* kGameScreen = "game";

  // `index` gives the ayat counts of the suras; every reference must outlive this object.
  LevelSelection(LevelSelectionHost& host, const content::QuranIndex& index, RangesData rangesData,
                 const engine::NetworkReachability& network, engine::Random& random);

  // Makes `currentRangeName` the range in play, starting it at aya 1 of its first sura when it
  // has no position yet, and saves. A value outside the enumeration selects FQ.
  void setCurrentRange(Ranges currentRangeName);
  // After a win: sequential play moves one level on (wrapping at the end of the range); both
  // modes count the advance and save. Nothing happens during a daily challenge.
  void GetNextLevel();
  // Starts the level to play now and shows the game screen: the drawn level in random play
  // (the level left unfinished in the range instead, when there is one at the difficulty in
  // force), else (or when the player picked it from the list) the current one. With
  // requireNetworkToPlay and no network, the "internet" popup is shown, the menu comes back and
  // no level starts. A level whose content is damaged is skipped: the player is told,
  // sequential play moves past it (past its whole group) without counting an advance or
  // booking anything, and the menu comes back.
  void PlayGameLastLevel(bool fromList);
  // Starts `level` as a daily challenge and shows the game screen, with the same network and
  // damaged-content rules; the reading position and the motivation count are left alone.
  void PlayDailyChallenge(const std::string& level);
  // A level id drawn uniformly from the range's list; the current id when the list is empty.
  std::string randomAya();
  // Makes `cu` the current level id; lastAllowed follows when cu is higher (as numbers).
  void updateCurrentAya(const std::string& cu);

  RangesData rangesData;
  // Levels start only with a network (a configuration value); off, play needs none since every
  // verse is local.
  bool requireNetworkToPlay = false;
  Ranges currentRangeName() const { return currentRangeName_; }
  const RangeData& currentRange() const { return rangesData.Get(currentRangeName_); }
  // The saved-state entry of the range in play; null before setCurrentRange.
  RangeProgress* currentRangeProgress() const { return currentRangeProgress_; }
  const std::vector<std::string>& currentRangeAyatArray() const {
    return currentRange().rangeAyatList;
  }

 private:
  // True when a level may start; otherwise the player is told and the menu comes back.
  bool NetworkLetsPlay();
  // The level after the aya `id` in sequential play, wrapping at the end of the range.
  std::string NextAfter(const std::string& id) const;
  void SkipDamagedLevel(const std::string& level, bool fromList);

  // The id of aya 1 of the range's first sura.
  std::string RangeStart() const;
  // Whether `id` names an aya of the index.
  bool IsKnownAya(const std::string& id) const;
  // The level of the stored progress when random play should go back to it: an aya of the
  // range in play, left at the difficulty in force. Empty otherwise.
  std::string UnfinishedLevelInRange() const;

  LevelSelectionHost& host_;
  const content::QuranIndex& index_;
  const engine::NetworkReachability& network_;
  engine::Random& random_;
  Ranges currentRangeName_ = Ranges::FQ;
  RangeProgress* currentRangeProgress_ = nullptr;
};

}  // namespace player
