/*
 * Serves one shipped document through the same steps as a network source: Fetch reads it into a
 * waiting map, Activate carries it into the map that GetString reads first, and the defaults
 * answer for keys that are not active. Fetched text is therefore invisible until Activate runs.
 * Each completion, when given, runs before its method returns.
 */
#include "services/DefaultConfigSource.h"

#include "engine/log.h"

namespace services {

DefaultConfigSource::DefaultConfigSource(const engine::Resources& resources)
    : resources_(resources) {}

void DefaultConfigSource::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (done) done(DependencyStatus::Available);
}

void DefaultConfigSource::SetConfigSettings(const ConfigSettings& settings, Done done) {
  settings_ = settings;
  if (done) done(true);
}

void DefaultConfigSource::SetDefaults(const std::map<std::string, std::string>& defaults,
                                      Done done) {
  defaults_ = defaults;
  if (done) done(true);
}

void DefaultConfigSource::Fetch(std::chrono::seconds /*cacheExpiration*/, Done done) {
  engine::TextResult text = resources_.ReadText(kDocumentPath);
  if (!text) {
    engine::Log::Error("[DefaultConfigSource] shipped configuration " + text.path +
                       " cannot be read: " + text.reason);
    if (done) done(false);
    return;
  }
  fetched_[kKey] = std::move(*text.text);
  if (done) done(true);
}

void DefaultConfigSource::Activate(Done done) {
  // Merges key by key, so an active key that was not fetched again keeps its value; with nothing
  // fetched this still reports success.
  for (auto& [key, value] : fetched_) active_[key] = value;
  fetched_.clear();
  if (done) done(true);
}

std::optional<std::string> DefaultConfigSource::GetString(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

}  // namespace services
