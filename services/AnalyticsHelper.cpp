/*
 * Turns game actions into named events with string parameters and hands them to the registered
 * sinks in the order they were added. The Event methods build their parameter lists from the fixed
 * texts and pass them to sendEvent. User properties take a second path: setUserProperties compares
 * the saved state with propertiesSent_ and passes on just what changed. The saved state is asked
 * for anew through dataInGame at each use, never kept. Nothing here locks, so calls must come from
 * one thread.
 */
#include "services/AnalyticsHelper.h"

#include <algorithm>
#include <array>

namespace services {

// The enumerator's value is the index into the table, so the two must keep the same order:
// EnterPage is 5 and finds kNames[5]. The range test covers integers cast to the enum.
const char* AnalyticsEventName(AnalyticsEvent event) {
  static constexpr std::array<const char*, 8> kNames = {"LevelStart", "LevelEnd", "SetDifficulty",
                                                        "SetRandom",  "SetRange", "EnterPage",
                                                        "HelpUse",    "ShareApp"};
  const auto i = static_cast<int32_t>(event);
  return (i >= 0 && i < int32_t(kNames.size())) ? kNames[size_t(i)] : "";
}

const char* UserPropertyName(UserProperty property) {
  static constexpr std::array<const char*, 4> kNames = {"hilals", "current_level", "difficulty",
                                                        "range"};
  const auto i = static_cast<int32_t>(property);
  return (i >= 0 && i < int32_t(kNames.size())) ? kNames[size_t(i)] : "";
}

const char* HelpUseKindString(HelpUseKind kind) {
  switch (kind) {
    case HelpUseKind::ProgramHelp:
      return "program help";
    case HelpUseKind::LetterHelp:
      return "letter help";
    case HelpUseKind::WordHelp:
      return "word help";
    case HelpUseKind::Reshuffel:
      return "reshuffel";
    case HelpUseKind::None:
      break;
  }
  // Reached by None and by values cast from outside the enumeration.
  return "";
}

const char* ShareAppWhereString(ShareAppWhere where) {
  switch (where) {
    case ShareAppWhere::Settings:
      return "settings";
    case ShareAppWhere::LevelEnd:
      return "level end";
    case ShareAppWhere::Motivation:
      return "motivation";
  }
  return "";
}

// The match is exact and case-sensitive: "menu" gives "Main", while "Menu" falls through to
// "Default".
const char* EventEnterPageName(std::string_view screenId) {
  struct Page {
    std::string_view id;
    const char* name;
  };
  static constexpr Page kPages[] = {
      {"Splash", "Splash"},       {"onboarding", "Onboarding"},
      {"menu", "Main"},           {"game", "Game"},
      {"levels", "Navigation"},   {"settings", "Settings"},
      {"help", "Help"},           {"about", "Vidudid"},
      {"dorerUvazar", "AboutUs"}, {"achievement", "Achievments"},
      {"shop", "Shop"},
  };
  for (const Page& p : kPages)
    if (p.id == screenId) return p.name;
  return "Default";
}

// Custom is answered before RangeName is asked; the other ranges report the name the player code
// gives them.
std::string RangesString(player::Ranges range) {
  if (range == player::Ranges::Custom) return "MainNavigation";
  return std::string(player::RangeName(range));
}

// Null and repeated sinks are ignored; a sink listed twice would get every report twice. Clearing
// propertiesSent_ makes the next setUserProperties send all four values again, to the older sinks
// too.
void AnalyticsHelper::AddSink(AnalyticsSink* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) {
    sinks_.push_back(sink);
    propertiesSent_.clear();  // the new sink has been told none of them
  }
}

void AnalyticsHelper::RemoveSink(AnalyticsSink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void AnalyticsHelper::sendEvent(AnalyticsEvent event, const AnalyticsParams& parameters) {
  const std::string name = AnalyticsEventName(event);
  // The loop walks sinks_ itself, so a sink must not add or remove sinks from inside LogEvent.
  for (AnalyticsSink* sink : sinks_) sink->LogEvent(name, parameters);
}

void AnalyticsHelper::setUserProperty(UserProperty property, int32_t value) {
  setUserProperty(property, std::to_string(value));
}

// Sends without looking at propertiesSent_ or recording the value there; the filtering is done in
// setUserProperties.
void AnalyticsHelper::setUserProperty(UserProperty property, const std::string& value) {
  const std::string name = UserPropertyName(property);
  for (AnalyticsSink* sink : sinks_) sink->SetUserProperty(name, value);
}

void AnalyticsHelper::setUserProperties(const player::DataInGame& data) {
  auto changed = [this](UserProperty property, const std::string& value) {
    // try_emplace stores the value if the name is new and otherwise leaves the old one to compare.
    // With hilals at 19, 19, 25 on successive calls, the first and third are sent.
    const auto [at, added] = propertiesSent_.try_emplace(UserPropertyName(property), value);
    if (!added && at->second == value) return;
    at->second = value;
    setUserProperty(property, value);
  };
  changed(UserProperty::hilals, std::to_string(data.hilals));
  changed(UserProperty::current_level, std::to_string(data.lastLevel));
  changed(UserProperty::range, RangesString(data.currentRangeName));
  changed(UserProperty::difficulty, std::to_string(data.diffLevel));
}

void AnalyticsHelper::setUserProperties() {
  // Covers both an unset callback and one that returns null.
  if (const player::DataInGame* data = dataInGame ? dataInGame() : nullptr)
    setUserProperties(*data);
}

AnalyticsParams AnalyticsHelper::LevelParams(const std::string& path, int32_t sections,
                                             int32_t ayat) const {
  const player::DataInGame* data = dataInGame ? dataInGame() : nullptr;
  // Without saved state a default record supplies range and difficulty, so level events keep the
  // same five parameters.
  const player::DataInGame none;
  const player::DataInGame& d = data ? *data : none;
  return {{"path", path},
          {"sections", std::to_string(sections)},
          {"ayat", std::to_string(ayat)},
          {"range", RangesString(d.currentRangeName)},
          {"difficulty", std::to_string(d.diffLevel)}};
}

void AnalyticsHelper::EventLevelStart(const std::string& path, int32_t sections, int32_t ayat) {
  sendEvent(AnalyticsEvent::LevelStart, LevelParams(path, sections, ayat));
}

void AnalyticsHelper::EventLevelEnd(const std::string& path, int32_t sections, int32_t ayat) {
  sendEvent(AnalyticsEvent::LevelEnd, LevelParams(path, sections, ayat));
}

// The new value comes from the argument, so the event does not depend on whether the saved state
// has been updated yet.
void AnalyticsHelper::EventSetDifficulty(int32_t dif) {
  sendEvent(AnalyticsEvent::SetDifficulty, {{"difficulty", std::to_string(dif)}});
}

void AnalyticsHelper::EventSetRandom(bool random) {
  sendEvent(AnalyticsEvent::SetRandom, {{"value", random ? "1" : "0"}});
}

void AnalyticsHelper::EventSetRange(player::Ranges range) {
  sendEvent(AnalyticsEvent::SetRange, {{"range", RangesString(range)}});
}

// A kind of None still sends the event, with an empty "kind" text.
void AnalyticsHelper::EventHelpUse(HelpUseKind kind, const std::string& path) {
  sendEvent(AnalyticsEvent::HelpUse, {{"kind", HelpUseKindString(kind)}, {"path", path}});
}

void AnalyticsHelper::EventShareApp(ShareAppWhere where, const std::string& path) {
  sendEvent(AnalyticsEvent::ShareApp, {{"where", ShareAppWhereString(where)}, {"path", path}});
}

void AnalyticsHelper::EventEnterPage(const std::string& screenId) {
  sendEvent(AnalyticsEvent::EnterPage, {{"pageName", EventEnterPageName(screenId)}});
}

}  // namespace services
