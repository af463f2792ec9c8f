// Where analytics goes: a platform service asked to log an event with its ordered string
// parameters, or to set a user property. Called on the main thread only; an implementation
// must not hold the frame up (file or network work goes to a thread of its own).
#pragma once

#include <string>

#include "services/AnalyticsEvents.h"

namespace services {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void LogEvent(const std::string& name, const AnalyticsParams& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace services
