// The game's own services in the scene: the configuration source, analytics (the log in the
// state folder and the upload the player may allow), push messages, and the switch of the
// settings screen that allows the upload. GameSession owns one and hands its parts to the
// scene's managers when it builds the scene.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/ref.h"
#include "level/GameHooks.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsLog.h"
#include "services/AnalyticsUpload.h"
#include "services/MessagingSource.h"
#include "services/PushMessages.h"
#include "services/ServicesSettings.h"

namespace engine {
class KeyValueStore;
class Scene;
class SceneObject;
}  // namespace engine
namespace services {
class RemoteConfigSource;
}

namespace hexaya {

// What main() or a test decides about the services.
struct ServicesSetup {
  // The configuration address (--config-url); none: the one of services.json.
  std::optional<std::string> configUrl;
  // The folder of analytics.jsonl (the state folder); empty: no log.
  std::filesystem::path analyticsDir;
  // Where push messages come from (must outlive the session); the desktop's, which gives
  // nothing, when null.
  services::MessagingSource* messaging = nullptr;
  // The upload address; none: the one of services.json.
  std::optional<std::string> uploadUrl;
  // Where recitations are kept for offline listening; empty: not kept.
  std::filesystem::path recitationCacheDir;
};

class GameServices : public level::LevelAnalytics {
 public:
  // The player's choice, in the key-value store; off unless turned on.
  static constexpr const char* kShareStatisticsKey = "shareUsageStatistics";
  static constexpr const char* kInstallIdKey = "analyticsInstallId";
  static constexpr const char* kShareStatisticsText = "share anonymous usage statistics";

  // `store` (the data folder's key-value store) must outlive this object.
  GameServices(ServicesSetup setup, engine::KeyValueStore& store);
  ~GameServices() override;

  services::AnalyticsHelper analytics;

  // The configuration source for the start-up chain; the last good document is cached in
  // dataDir.
  std::unique_ptr<services::RemoteConfigSource> ConfigSource(engine::Scene& scene,
                                                             const std::filesystem::path& dataDir);
  // Adds the upload sink under `managers` (a no-op sink while the player has not allowed it).
  void AddUploader(engine::SceneObject* managers);
  // Adds the usage-statistics switch to the settings screen, above its card.
  void AddStatisticsSwitch(engine::SceneObject* settingsScreen);
  // GameManager.StartMessaging.
  void StartMessaging();
  services::PushMessages& messages() { return messages_; }
  // GameManager.shareToken: the registration token as plain text on the scene's share sheet.
  void shareToken(engine::Scene& scene);

  bool shareUsageStatistics() const;
  // Stores the choice at once; turning it on makes the install identifier if there is none.
  void SetShareUsageStatistics(bool on);
  services::AnalyticsUploader* uploader() const;

  // ---- level::LevelAnalytics ----
  void EventLevelStart(const std::string& path, int sections, int ayat) override;
  void EventLevelEnd(const std::string& path, int sections, int ayat) override;
  void EventHelpUse(level::HelpUseKind kind, const std::string& path) override;

 private:
  std::string InstallId();

  ServicesSetup setup_;
  engine::KeyValueStore& store_;
  services::ServicesSettings settings_;
  std::unique_ptr<services::JsonlAnalyticsSink> log_;
  engine::Ref<services::AnalyticsUploader> uploader_;
  services::DesktopMessagingSource desktopMessaging_;
  services::PushMessages messages_;  // after its source: unsubscribes before it goes
};

}  // namespace hexaya
