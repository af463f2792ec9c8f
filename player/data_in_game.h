// The whole saved state of the player, `DataInGame`, and its stored form: one compact JSON
// object whose keys are the field names in field order.
//
// Reading is forgiving field by field: unknown keys are ignored, missing (or null) keys keep
// the values of a new record, and a key whose value has the wrong type is dropped with a note
// so that one bad value does not cost the rest of the record. The level in progress is the
// exception: a bad member drops all of it, since half a puzzle cannot be put back.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/ranges.h"

namespace player {

// Counters of the motivation message.
struct MotivationMessageParams {
  int32_t levelPassed = 0;     // levels started since the message was last shown
  int32_t snoozeStartDay = 0;  // 0: no snooze
  int32_t snoozeStartMonth = 0;
  int32_t snoozeStartYear = 0;
  int32_t showCount = 0;

  bool operator==(const MotivationMessageParams&) const = default;
};

// One word to find of the level in progress, in board order.
struct WordProgress {
  std::string word;  // normalised letters, as on the board
  bool completed = false;
  int32_t hintShow = 0;  // leading letters revealed by the hint booster

  bool operator==(const WordProgress&) const = default;
};

// A level left before it was won: what sets the same puzzle up again and what the player had
// done on it. It belongs to one level at one difficulty; any other level ignores it.
struct LevelProgress {
  std::string ID;                   // the level's first aya (the group's first for joined ayat)
  int32_t diffLevel = 0;            // the difficulty it was set up with
  uint32_t seed = 0;                // every random draw of the level's set-up comes from it
  int32_t part = 0;                 // the part of a long aya in play, 0 for the first
  std::vector<WordProgress> words;  // the words to find of that part, in board order

  bool operator==(const LevelProgress&) const = default;
};

struct DataInGame {
  bool randomLevels = false;
  int32_t diffLevel = 0;  // 1..3; 0 only in records older than the setting
  int32_t gold = 0;
  int32_t hearts = 0;
  int32_t hilals = 0;
  bool hasCountHistoryHilals = false;
  bool hasTakeInitialHearts = false;
  int32_t hasOpenSetupPage = 0;
  std::vector<std::string> scedualedHeartIncreasment;
  int32_t lastLevel = 0;
  int32_t currentTheme = 0;
  int32_t boosterShuffle = 0;
  int32_t boosterWordHintTile = 0;
  int32_t boosterShowFullWord = 0;
  int32_t levelDaily = 0;
  bool muteSound = false;
  bool muteMusic = false;
  int32_t dayGift = 0;
  int32_t monthGift = 0;
  int32_t yearGift = 0;
  int32_t dayChallenge = 0;
  int32_t monthChallenge = 0;
  int32_t yearChallenge = 0;
  bool newLevelDailyChallenge = false;
  int32_t ProgressEarnReward = 0;
  int32_t wordHintTileShowPosition = 0;
  std::optional<RangesProgress> rangesProgress;
  Ranges currentRangeName = Ranges::FQ;
  bool showRate = true;
  bool showShare = true;
  std::optional<MotivationMessageParams> motivationMessageParams;
  std::string lastVisitDate;  // en-US general form, e.g. 3/7/2024 4:05:09 PM
  int32_t totalVisitDays = 0;
  int32_t daysVisitInSequince = 0;
  int32_t totalUsingSeconds = 0;
  bool onboardingPassed = false;
  std::vector<int32_t> weeklyVisits;              // seven 0/1 flags, Monday first
  std::vector<int32_t> weeklyVisitsStartDayYear;  // day of year and year of that Monday
  // The level in play until it is won; none between levels and in records older than it.
  std::optional<LevelProgress> levelInProgress;
  // Ayat ("SSSAAA") of wins whose booking did not reach the progress database, booked later.
  std::vector<std::string> pendingBookings;
  // Display: the text size in percent (100, 125 or 150) and less motion.
  int32_t textSizePercent = 100;
  bool reducedMotion = false;

  bool operator==(const DataInGame&) const = default;
};

// The stored text: compact JSON, keys in field order, absent nested records written as null.
std::string ToStoredText(const DataInGame& data);
nlohmann::ordered_json ToStoredJson(const DataInGame& data);

// The outcome of reading a stored text.
struct ReadResult {
  std::optional<DataInGame> data;  // none when the text is not a JSON object
  std::string error;               // why there is no record
  // Keys whose values had the wrong type and were replaced by new-record values.
  std::vector<std::string> droppedKeys;

  explicit operator bool() const { return data.has_value(); }
};

// A record is a few levels deep; a text nested deeper is not one.
inline constexpr int kMaxRecordNesting = 16;

// Parses a stored text into a new record, starting from `base` (a new record unless given).
ReadResult FromStoredText(std::string_view text, const DataInGame& base = DataInGame{});
// The same on a parsed document.
ReadResult FromStoredJson(const nlohmann::ordered_json& doc, const DataInGame& base = DataInGame{});

}  // namespace player
