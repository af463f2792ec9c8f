// The names and texts analytics reports, exactly as they are sent: the eight events, the four
// user properties, the help kinds, the share places and the page names of the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

enum class AnalyticsEvent : int32_t {
  LevelStart = 0,
  LevelEnd = 1,
  SetDifficulty = 2,
  SetRandom = 3,
  SetRange = 4,
  EnterPage = 5,
  HelpUse = 6,
  ShareApp = 7,
};
// The enumerator's name ("LevelStart" …); empty for a value outside the enumeration.
const char* AnalyticsEventName(AnalyticsEvent event);

enum class UserProperty : int32_t { hilals = 0, current_level = 1, difficulty = 2, range = 3 };
// "hilals", "current_level", "difficulty", "range"; empty outside the enumeration.
const char* UserPropertyName(UserProperty property);

// Which help was used.
enum class HelpUseKind : int32_t {
  ProgramHelp = 0,
  LetterHelp = 1,
  WordHelp = 2,
  Reshuffel = 3,
  None = 4
};
// "program help", "letter help", "word help", "reshuffel"; empty for None or a value outside
// the enumeration.
const char* HelpUseKindString(HelpUseKind kind);

// Where the player shared from.
enum class ShareAppWhere : int32_t { Settings = 0, LevelEnd = 1, Motivation = 2 };
// "settings", "level end", "motivation"; empty outside the enumeration.
const char* ShareAppWhereString(ShareAppWhere where);

// The page name reported for a screen id; "Default" for any other id, and for none.
const char* EventEnterPageName(std::string_view screenId);

// Parameters of one event, in the order they are sent.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

}  // namespace services
