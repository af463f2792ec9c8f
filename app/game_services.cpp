/*
 * Connects the game's usage statistics, remote configuration, messaging and token sharing to the
 * store and the scene. The constructor loads the settings and applies the overrides from the
 * setup; the methods that build the configuration source and the uploader then read the result.
 * The player's choice about statistics lives in the key-value store, and both the settings switch
 * and the uploader ask for it there. AddUploader and AddStatisticsSwitch put their objects into a
 * scene and capture this object in callbacks, so it must stay alive while those can run.
 */
#include "app/game_services.h"

#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "screens/ShareHelper.h"
#include "services/HttpsConfigSource.h"
#include "ui/look.h"

namespace hexaya {
namespace {

using engine::SceneObject;

// The switch of the settings screen: a track with a knob, the knob on the left when on (the
// screen reads right to left, like its random switch).
class StatisticsSwitch : public engine::Component {
 public:
  GameServices* services = nullptr;
  engine::Ref<engine::SceneObject> knob;
  engine::Ref<engine::Image> track;
  float travel = 0;

  // Redraws from the stored choice, not from a state of its own. With no services set it shows
  // off, and an empty knob or track is skipped.
  void Refresh() {
    const bool on = services && services->shareUsageStatistics();
    if (auto* k = knob.get()) k->rect.anchoredPosition.x = on ? -travel : travel;
    if (auto* t = track.get())
      t->color = engine::Color::Hex(on ? ScreenObjFrameWork::look::kAccent
                                       : ScreenObjFrameWork::look::kMuted);
  }

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace

GameServices::GameServices(ServicesSetup setup, engine::KeyValueStore& store)
    : setup_(std::move(setup)),
      store_(store),
      settings_(services::LoadServicesSettings(engine::Resources::Default())) {
  // Applied after the load, so an address from the setup wins over the one in the resources.
  if (setup_.configUrl) settings_.configUrl = *setup_.configUrl;
  if (setup_.uploadUrl) settings_.analyticsUploadUrl = *setup_.uploadUrl;
  // An empty folder means no log file: log_ stays null and no sink is added.
  if (!setup_.analyticsDir.empty()) {
    log_ = std::make_unique<services::JsonlAnalyticsSink>(setup_.analyticsDir /
                                                          services::JsonlAnalyticsSink::kFileName);
    analytics.AddSink(log_.get());
  }
}

GameServices::~GameServices() {
  // The helper was given a bare pointer, so it has to drop the sink before log_ is destroyed.
  if (log_) analytics.RemoveSink(log_.get());
}

std::unique_ptr<services::RemoteConfigSource> GameServices::ConfigSource(
    engine::Scene& scene, const std::filesystem::path& dataDir) {
  services::HttpsConfigOptions options;
  options.url = settings_.configUrl;
  options.cacheDir = dataDir;
  return std::make_unique<services::HttpsConfigSource>(scene, std::move(options));
}

bool GameServices::shareUsageStatistics() const {
  // A missing key reads as 0, so statistics are off until the player turns them on.
  return store_.GetInt(kShareStatisticsKey, 0) == 1;
}

void GameServices::SetShareUsageStatistics(bool on) {
  store_.SetInt(kShareStatisticsKey, on ? 1 : 0);
  // Runs before Save below, so a newly made id is written together with the choice.
  if (on) InstallId();
  if (auto* u = uploader_.get(); u && !on) u->Withdraw();
  // A failed save is only logged; the choice is not rolled back.
  if (!store_.Save()) engine::Log::Error("[GameServices] the statistics choice was not saved");
  engine::Log::Info(std::string("[GameServices] usage statistics upload ") + (on ? "on" : "off"));
}

std::string GameServices::InstallId() {
  std::string id = store_.GetString(kInstallIdKey);
  // Accepts exactly 32 lowercase hex digits. A missing id, a shorter one or one with a capital A
  // is replaced; a valid one is kept.
  if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) {
    id = services::AnalyticsUploader::NewInstallId();
    store_.SetString(kInstallIdKey, id);
  }
  if (auto* u = uploader_.get()) u->options.installId = id;
  return id;
}

services::AnalyticsUploader* GameServices::uploader() const { return uploader_.get(); }

void GameServices::AddUploader(engine::SceneObject* managers) {
  auto* u = managers->AddChild("AnalyticsUploader")->AddComponent<services::AnalyticsUploader>();
  u->options.url = settings_.analyticsUploadUrl;
  u->options.batchLines = settings_.analyticsUploadBatch;
  u->options.everySeconds = float(settings_.analyticsUploadSeconds);
  // Asks the store at each call, so flipping the switch needs no further wiring here.
  u->enabled = [this] { return shareUsageStatistics(); };
  u->helper = &analytics;
  uploader_ = u;
  // Covers a choice made in an earlier run. It must follow the assignment of uploader_, through
  // which InstallId hands over the id.
  if (shareUsageStatistics()) InstallId();
  analytics.AddSink(u);
}

void GameServices::AddStatisticsSwitch(engine::SceneObject* screen) {
  namespace look = ScreenObjFrameWork::look;
  if (!screen) return;
  // A pill of its own in the free band between the header and the settings card.
  SceneObject* row = look::AddObject(screen, "statisticsRow", {1000, 84}, {0, 752});
  look::AddShape(row, look::kCard, engine::Image::Shape::RoundedRectangle, 42, false);
  look::AddLabel(row, "statisticsLabel", {700, 70}, {110, 0}, 34, look::kInk, kShareStatisticsText,
                 engine::TextAlign::Right);
  SceneObject* trackObj = look::AddObject(row, "statisticsSwitch", {150, 72}, {-380, 0});
  engine::Image* track =
      look::AddShape(trackObj, look::kMuted, engine::Image::Shape::RoundedRectangle, 36);
  auto* button = trackObj->AddComponent<engine::Button>();
  button->pressScale = 0.97f;
  SceneObject* knob = look::AddObject(trackObj, "statisticsKnob", {64, 64}, {0, 0});
  look::AddShape(knob, look::kGold, engine::Image::Shape::Circle, 0, false);
  auto* sw = trackObj->AddComponent<StatisticsSwitch>();
  sw->services = this;
  sw->knob = knob;
  sw->track = track;
  // Half the room left beside the knob, less a margin of 4: (150 - 64) / 2 - 4 = 39, so the knob
  // sits at x = -39 when on and 39 when off.
  sw->travel = (150.0f - 64.0f) / 2 - 4;
  // The fields are filled in after AddComponent, so the switch is drawn again now that they are
  // set.
  sw->Refresh();
  engine::Ref<StatisticsSwitch> ref(sw);
  button->onClick.AddListener([this, ref] {
    SetShareUsageStatistics(!shareUsageStatistics());
    if (StatisticsSwitch* s = ref.get()) s->Refresh();
  });
}

void GameServices::StartMessaging() {
  messages_.StartMessaging(setup_.messaging ? *setup_.messaging : desktopMessaging_);
}

void GameServices::shareToken(engine::Scene& scene) {
  screens::ShareHelper* share = screens::ShareHelper::Instance(scene);
  if (!share) return;
  // The callback holds a Ref, not the raw pointer: if the helper is gone when the token arrives,
  // the token is dropped.
  engine::Ref<screens::ShareHelper> ref(share);
  messages_.shareToken([ref](std::string token) {
    if (screens::ShareHelper* h = ref.get()) h->StartShareText(std::move(token));
  });
}

void GameServices::EventLevelStart(const std::string& path, int sections, int ayat) {
  analytics.EventLevelStart(path, sections, ayat);
}

void GameServices::EventLevelEnd(const std::string& path, int sections, int ayat) {
  analytics.EventLevelEnd(path, sections, ayat);
}

void GameServices::EventHelpUse(level::HelpUseKind kind, const std::string& path) {
  analytics.EventHelpUse(kind, path);
}

}  // namespace hexaya
