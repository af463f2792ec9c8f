// The one place the game reports usage: the events with their parameters in the order they
// are sent, and the user properties read from the saved state. Every report goes to each sink
// added; without a sink nothing is reported.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/data_in_game.h"
#include "player/ranges.h"
#include "services/AnalyticsEvents.h"
#include "services/AnalyticsSink.h"

namespace services {

// "FQ", "Q1" … "JAma", and "MainNavigation" for the custom range; empty outside the
// enumeration.
std::string RangesString(player::Ranges range);

class AnalyticsHelper {
 public:
  // The live saved state (null before it is read): the current range and difficulty of the
  // level events, and the user properties.
  std::function<const player::DataInGame*()> dataInGame;

  // Adds a sink (not owned; it must outlive this helper or be removed first).
  void AddSink(AnalyticsSink* sink);
  void RemoveSink(AnalyticsSink* sink);

  // path is the level's position text (sura name, "-", first aya); sections and ayat at
  // least 1.
  void EventLevelStart(const std::string& path, int32_t sections, int32_t ayat);
  void EventLevelEnd(const std::string& path, int32_t sections, int32_t ayat);
  void EventSetDifficulty(int32_t dif);
  void EventSetRandom(bool random);
  void EventSetRange(player::Ranges range);
  void EventHelpUse(HelpUseKind kind, const std::string& path);
  void EventShareApp(ShareAppWhere where, const std::string& path);
  // screenId is the id of the screen shown; it is sent as its page name.
  void EventEnterPage(const std::string& screenId);

  // Sends the event under its name with the parameters in their order.
  void sendEvent(AnalyticsEvent event, const AnalyticsParams& parameters);
  void setUserProperty(UserProperty property, int32_t value);
  void setUserProperty(UserProperty property, const std::string& value);
  // hilals, current_level, range, difficulty, in that order, from the record. A property is sent
  // only when its value differs from the one last sent: the state is saved often and mostly
  // unchanged.
  void setUserProperties(const player::DataInGame& data);
  // The same from the live state; nothing before it is read.
  void setUserProperties();

 private:
  AnalyticsParams LevelParams(const std::string& path, int32_t sections, int32_t ayat) const;
  std::vector<AnalyticsSink*> sinks_;
  std::map<std::string, std::string> propertiesSent_;  // name: value, since the last new sink
};

}  // namespace services
