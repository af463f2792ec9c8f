/*
 * Picks the aya to play and hands it to the host to set up and show. setCurrentRange comes first:
 * it ties the range to its entry in the saved record, whose position the later calls read and
 * move. A start passes the network check, the choice of level, SetUpGame and LevelIsPlayable
 * before the game screen appears. A win and a skipped damaged level move the position by the same
 * step, NextAfter.
 */
#include "player/level_selection.h"

#include <charconv>
#include <optional>
#include <utility>

#include "content/quran_index.h"
#include "engine/log.h"

namespace player {

namespace {

// A level id read as a number; nothing when it is not all digits.
std::optional<long> IdNumber(const std::string& id) {
  long value = 0;
  const char* end = id.data() + id.size();
  auto [ptr, ec] = std::from_chars(id.data(), end, value);
  // from_chars stops quietly at the first character it cannot use, so "12a" would read as 12
  // without the check that it reached the end; a number too large for long fails through `ec`.
  if (id.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

LevelSelection::LevelSelection(LevelSelectionHost& host, const content::QuranIndex& index,
                               RangesData data, const engine::NetworkReachability& network,
                               engine::Random& random)
    : rangesData(std::move(data)), host_(host), index_(index), network_(network), random_(random) {}

std::string LevelSelection::RangeStart() const {
  return content::QuranIndex::PosToId(currentRange().firstSura(), 1);
}

bool LevelSelection::IsKnownAya(const std::string& id) const {
  const auto pos = content::QuranIndex::TryIdToPos(id);
  if (!pos) return false;
  const content::QuranIndexSura* sura = index_.Sura(pos->first);
  return sura && pos->second >= 1 && pos->second <= sura->ayat_count;
}

std::string LevelSelection::UnfinishedLevelInRange() const {
  const DataInGame& data = host_.GetDataInGame();
  const std::optional<LevelProgress>& progress = data.levelInProgress;
  // The id is checked here because IdToPos below is called without a test of its own. Progress
  // left at another difficulty does not count, since the puzzle was set up for that one.
  if (!progress || progress->diffLevel != data.diffLevel || !IsKnownAya(progress->ID)) return {};
  const int sura = content::QuranIndex::IdToPos(progress->ID).first;
  const RangeData& range = currentRange();
  if (sura < range.firstSura() || sura > range.lastSura()) return {};
  return progress->ID;
}

void LevelSelection::setCurrentRange(Ranges r) {
  if (RangeName(r).empty()) {
    engine::Log::Warning("range " + std::to_string(static_cast<int32_t>(r)) +
                         " does not exist; the whole Quran is selected");
    r = Ranges::FQ;
  }
  DataInGame& data = host_.GetDataInGame();
  // The record's range name must be set before assignCurrentProgress, which returns the entry of
  // that name; the other way round the position of the former range would be picked up.
  data.currentRangeName = r;
  currentRangeName_ = r;
  currentRangeProgress_ = host_.assignCurrentProgress();
  if (currentRangeProgress_) {
    RangeProgress& progress = *currentRangeProgress_;
    if (!progress.current.empty() && !IsKnownAya(progress.current)) {
      // A broken stored position would stop every level from starting; the range starts over.
      engine::Log::Warning("stored position \"" + progress.current + "\" of range " +
                           std::string(RangeName(r)) + " names no aya; starting the range anew");
      progress.current.clear();
    }
    if (progress.current.empty()) progress.current = RangeStart();
    // Runs after `current` is filled, so a new range has its first aya as both position and
    // furthest level.
    if (progress.lastAllowed.empty()) progress.lastAllowed = progress.current;
  }
  host_.SaveData("notDef");
}

void LevelSelection::GetNextLevel() {
  if (host_.DailyChallengeMode()) return;
  DataInGame& data = host_.GetDataInGame();
  // Random play leaves the reading position where it is, yet the win still counts towards
  // ProgressEarnReward below.
  if (!data.randomLevels && currentRangeProgress_)
    updateCurrentAya(NextAfter(currentRangeProgress_->current));
  data.ProgressEarnReward += 1;
  host_.SaveData("notDef");
}

std::string LevelSelection::NextAfter(const std::string& id) const {
  const RangeData& range = currentRange();
  auto [sura, aya] = content::QuranIndex::IdToPos(id);
  const content::QuranIndexSura* entry = index_.Sura(sura);
  std::pair<int, int> next;
  // In a range of suras 78 to 114, the last aya of 78 leads to aya 1 of 79, and the last aya of
  // 114 wraps to aya 1 of 78. A sura missing from the index also lands on the range's start, so
  // the result stays playable.
  if (entry && aya >= 1 && aya < entry->ayat_count) {
    next = {sura, aya + 1};
  } else if (entry && sura < range.lastSura()) {
    next = {sura + 1, 1};
  } else {
    next = {range.firstSura(), 1};
  }
  return content::QuranIndex::PosToId(next.first, next.second);
}

void LevelSelection::SkipDamagedLevel(const std::string& level, bool fromList) {
  engine::Log::Error("level " + level + " skipped: its content is damaged; nothing is booked");
  const DataInGame& data = host_.GetDataInGame();
  // A drawn level says nothing about the reading position, so the position moves just for
  // sequential play or a pick from the list.
  if ((!data.randomLevels || fromList) && currentRangeProgress_) {
    // Past the whole group the level belongs to, or the next press meets it again.
    std::string last = level;
    if (const auto pos = content::QuranIndex::TryIdToPos(level)) {
      const std::vector<int> group = index_.GetJoinedAyat(pos->first, pos->second);
      // With ayat 3, 4 and 5 joined, a skip from 3 continues after 5, at aya 6.
      if (!group.empty()) last = content::QuranIndex::PosToId(pos->first, group.back());
    }
    updateCurrentAya(NextAfter(last));
  }
  host_.SaveData("notDef");
  host_.TellLevelSkipped(level);
  host_.ShowScreen(kMenuScreen);
}

void LevelSelection::updateCurrentAya(const std::string& cu) {
  if (!currentRangeProgress_) return;
  RangeProgress& progress = *currentRangeProgress_;
  progress.current = cu;
  const auto reached = IdNumber(cu);
  const auto allowed = IdNumber(progress.lastAllowed);
  // The furthest level does not move back: after a wrap from 114006 to 078001 it stays 114006. A
  // stored value that is no number is replaced, while a new id that is no number leaves it alone.
  if (reached && (!allowed || *allowed < *reached)) progress.lastAllowed = cu;
}

std::string LevelSelection::randomAya() {
  const auto& list = currentRangeAyatArray();
  if (list.empty()) return currentRangeProgress_ ? currentRangeProgress_->current : RangeStart();
  // The upper bound has to be exclusive here, as an index equal to the size would lie past the end
  // of the list.
  return list[static_cast<size_t>(random_.Range(0, static_cast<int>(list.size())))];
}

bool LevelSelection::NetworkLetsPlay() {
  if (!requireNetworkToPlay || network_.IsReachable()) return true;
  host_.ShowPopup(kInternetPopup);
  host_.HideAfterWait(kInternetPopup);
  host_.ShowScreen(kMenuScreen);
  return false;
}

void LevelSelection::PlayDailyChallenge(const std::string& level) {
  if (level.empty() || !NetworkLetsPlay()) return;
  host_.SetUpGame(level, true, false);
  // LevelIsPlayable judges the level just set up, so it has to follow SetUpGame.
  if (!host_.LevelIsPlayable()) {
    engine::Log::Error("daily challenge " + level + " not played: its content is damaged");
    host_.TellLevelSkipped(level);
    host_.ShowScreen(kMenuScreen);
    return;
  }
  host_.DisablePlayButton();
  host_.ShowScreen(kGameScreen);
}

void LevelSelection::PlayGameLastLevel(bool fromList) {
  if (!NetworkLetsPlay()) return;
  DataInGame& data = host_.GetDataInGame();
  if (!data.motivationMessageParams) data.motivationMessageParams.emplace();
  auto& motivation = *data.motivationMessageParams;
  if (host_.CheckCanShowMotivation()) {
    motivation.levelPassed += 1;
  } else {
    // While a snooze is in force each start puts the count back to 0, so the levels played during
    // it do not bring the next message closer.
    motivation.levelPassed = 0;
  }
  std::string level;
  if (data.randomLevels && !fromList) {
    // A level left unfinished is played again before a new one is drawn.
    level = UnfinishedLevelInRange();
    if (level.empty()) level = randomAya();
  } else {
    // Before setCurrentRange there is no entry, and play starts at the first aya of the default
    // range.
    level = currentRangeProgress_ ? currentRangeProgress_->current : RangeStart();
  }
  host_.SetUpGame(level, false, false);
  if (!host_.LevelIsPlayable()) {
    SkipDamagedLevel(level, fromList);
    return;
  }
  host_.DisablePlayButton();
  host_.ShowScreen(kGameScreen);
}

}  // namespace player
