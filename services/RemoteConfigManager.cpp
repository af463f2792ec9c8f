/*
 * Drives a chain of asynchronous source calls in which each completed step starts the next, from
 * SetupRemoteConfig through the After methods to the parsed document. Then builds every
 * completion, moving it to the main thread, so chainState_ and initialData need no lock within the
 * chain. chainState_ refuses overlapping runs and records how the last one ended. A successful run
 * ends by handing the stored document to onInitialData.
 */
#include "services/RemoteConfigManager.h"

#include <cerrno>
#include <cstdlib>
#include <typeindex>
#include <typeinfo>

#include "engine/log.h"

namespace services {

namespace {
const std::type_index kType{typeid(RemoteConfigManager)};
}

RemoteConfigManager* RemoteConfigManager::Instance(engine::Scene& scene) {
  return static_cast<RemoteConfigManager*>(scene.Registered(kType));
}

void RemoteConfigManager::Awake() {
  // Registered at creation: the readiness check may complete before anything asks for it.
  engine::Component* existing = scene().Registered(kType);
  if (existing && existing != this) {
    engine::Log::Warning(
        "[RemoteConfigManager] another instance is registered; this one stays out");
    return;
  }
  scene().Register(kType, this);
}

void RemoteConfigManager::OnDestroy() { scene().Unregister(kType, this); }

// The reference is resolved inside the posted call, not when the source reports, so a manager
// destroyed in between simply ends the chain. A failed step is logged under its name and still
// leads to the next.
RemoteConfigSource::Done RemoteConfigManager::Then(void (RemoteConfigManager::*next)(bool ok),
                                                   const char* step) {
  engine::Scene* s = &scene();
  engine::Ref<RemoteConfigManager> self(this);
  // The source may call this from one of its threads; only Post is touched there.
  return [s, self, next, step](bool ok) {
    s->Post([self, next, step, ok] {
      RemoteConfigManager* m = self.get();
      if (!m) return;
      if (!ok)
        engine::Log::Warning(std::string("[RemoteConfigManager] ") + step + " failed; going on");
      (m->*next)(ok);
    });
  };
}

void RemoteConfigManager::SetupRemoteConfig() {
  // Only Running blocks a start: after Read, NoValue or BadDocument another call goes through the
  // whole chain again.
  if (chainState_ == ChainState::Running) {
    engine::Log::Warning("[RemoteConfigManager] the configuration chain is already running");
    return;
  }
  if (!source_) {
    engine::Log::Error(
        "[RemoteConfigManager] no configuration source; the configuration stays unread");
    chainState_ = ChainState::NoValue;
    return;
  }
  chainState_ = ChainState::Running;
  source_->SetConfigSettings(ConfigSettings{},
                             Then(&RemoteConfigManager::AfterSettings, "settings"));
}

void RemoteConfigManager::AfterSettings(bool) {
  // No built-in defaults: without a delivered value the start-up must not go on.
  source_->SetDefaults({}, Then(&RemoteConfigManager::AfterDefaults, "defaults"));
}

void RemoteConfigManager::AfterDefaults(bool) {
  // One minute converts to 60 seconds, the same span as the default minimum fetch interval of
  // 60000 milliseconds in ConfigSettings.
  source_->Fetch(std::chrono::minutes(1), Then(&RemoteConfigManager::AfterFetch, "fetch"));
}

void RemoteConfigManager::AfterFetch(bool) {
  source_->Activate(Then(&RemoteConfigManager::AfterActivate, "activate"));
}

// The result flag is ignored because a value activated earlier may still be readable after a
// failed fetch; what decides is whether the key yields text.
void RemoteConfigManager::AfterActivate(bool) {
  std::string text = GetRemoteString(kInitialParametersKey);
  if (text.empty()) {
    engine::Log::Error(std::string("[RemoteConfigManager] no value for ") + kInitialParametersKey);
    chainState_ = ChainState::NoValue;
    return;
  }
  if (!ParseInitialParameters(text)) {
    chainState_ = ChainState::BadDocument;
    return;
  }
  AppVersion& v = initialData->appVersion;
  // Without a currentVersion both versions become "0.0", replacing even a minVersion that was
  // given. The update check turns that into "000000", and no build version of digits and dots
  // sorts below it. A missing minVersion alone stays none.
  if (!v.currentVersion) {
    v.currentVersion = "0.0";
    v.minVersion = "0.0";
  }
  chainState_ = ChainState::Read;
  if (onInitialData) onInitialData(*initialData);
}

bool RemoteConfigManager::ParseInitialParameters(const std::string& text) {
  InitialDataResult parsed = ParseInitialData(text);
  if (!parsed) {
    engine::Log::Error(std::string("[RemoteConfigManager] ") + kInitialParametersKey +
                       " is not a valid configuration document (" + parsed.error +
                       "); keeping the previous configuration");
    return false;
  }
  // Reached only after a complete parse, so the earlier record is replaced as a whole or not at
  // all.
  initialData = std::move(parsed.data);
  return true;
}

std::string RemoteConfigManager::GetRemoteString(const std::string& key) const {
  if (!source_) return {};
  return source_->GetString(key).value_or(std::string());
}

double RemoteConfigManager::GetRemoteDouble(const std::string& key) const {
  std::string s = GetRemoteString(key);
  if (s.empty()) return 0;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old error would otherwise reject
  // a good number. "2.5" gives 2.5, while "2.5x" stops before the end and "1e999" overflows, so
  // both give 0.
  errno = 0;
  double d = std::strtod(s.c_str(), &end);
  return (errno == 0 && end && *end == '\0') ? d : 0;
}

long RemoteConfigManager::GetRemoteLong(const std::string& key) const {
  std::string s = GetRemoteString(key);
  if (s.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  // Base 10 makes "0x10" stop at the x and give 0, as "1.5" does at the point.
  long l = std::strtol(s.c_str(), &end, 10);
  return (errno == 0 && end && *end == '\0') ? l : 0;
}

bool RemoteConfigManager::GetRemoteBool(const std::string& key) const {
  std::string s = GetRemoteString(key);
  return s == "true" || s == "1";
}

}  // namespace services
