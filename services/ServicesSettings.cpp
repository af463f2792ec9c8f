/*
 * Turns a JSON document into service addresses and upload limits, starting from the defaults in
 * ServicesSettings and overwriting just the fields that pass their checks. LoadServicesSettings
 * supplies the text, and ParseServicesSettings applies one helper to addresses and another to
 * numbers. A bad field is logged and does not stop the others from being read.
 */
#include "services/ServicesSettings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/share.h"

namespace services {
namespace {

constexpr const char* kSettingsTag = "[ServicesSettings] ";

std::string LowerPrefix(std::string_view s, size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter for
  // bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool IsAllowedServiceUrl(std::string_view url, std::string* reason) {
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (!engine::IsAllowedUrl(url, reason)) return false;
  if (LowerPrefix(url, 8) == "https://") return true;
  // http: only the loopback address itself, with or without a port.
  std::string_view rest = url.substr(7);
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  const std::string_view host = authority.substr(0, authority.find(':'));
  if (host != "127.0.0.1") return refuse("plain http is allowed to 127.0.0.1 only");
  return true;
}

ServicesSettings ParseServicesSettings(std::string_view json, const std::string& source) {
  ServicesSettings settings;
  // With exceptions off, a syntax error comes back as a discarded value. Valid JSON that is not an
  // object, such as "[]", is turned away by the same test, since the lookups below need an object.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error(kSettingsTag + source + ": not a JSON object; the services stay off");
    return settings;
  }
  // An absent key, null and an empty string all mean the service is off and are not logged. A
  // wrong type or a refused address is logged, and out keeps its empty default.
  auto address = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_string()) {
      engine::Log::Error(kSettingsTag + source + ": \"" + key + "\" is not a string; left empty");
      return;
    }
    const std::string& value = it->get_ref<const std::string&>();
    std::string why;
    if (value.empty()) return;
    if (!IsAllowedServiceUrl(value, &why)) {
      engine::Log::Error(kSettingsTag + source + ": \"" + key + "\" is not usable (" + why +
                         "); left empty");
      return;
    }
    out = value;
  };
  // An absent key keeps the default without a log line. Unlike in the address helper, a null is
  // not skipped here but goes to ReadJsonNumber like any other value.
  auto count = [&](const char* key, int& out, int min, int max) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (engine::ReadJsonNumber(*it, out, min, max) != engine::NumberFault::None) {
      engine::Log::Error(kSettingsTag + source + ": \"" + key + "\" is not a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + "; " +
                         std::to_string(out) + " is used");
    }
  };
  address("configUrl", settings.configUrl);
  address("analyticsUploadUrl", settings.analyticsUploadUrl);
  count("analyticsUploadBatch", settings.analyticsUploadBatch, 1, 1000);
  // The upper limit of 86400 seconds is one day; the lower limit of 1 rules out a zero or negative
  // interval.
  count("analyticsUploadSeconds", settings.analyticsUploadSeconds, 1, 86400);
  return settings;
}

ServicesSettings LoadServicesSettings(const engine::Resources& resources) {
  engine::TextResult text = resources.ReadText("config/services");
  if (!text) {
    engine::Log::Warning(kSettingsTag + std::string("cannot read ") + text.path + ": " +
                         text.reason + "; the services stay off");
    return {};
  }
  return ParseServicesSettings(*text.text, text.path);
}

}  // namespace services
