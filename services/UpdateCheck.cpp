/*
 * Decides whether the running build is too old by turning versions into digit strings that compare
 * in order. Decide validates and compares without side effects beyond logging, and CheckNeedUpdate
 * adds the popup.
 */
#include "services/UpdateCheck.h"

#include <vector>

#include "engine/log.h"

namespace services {

std::string UpdateCheck::convertVer(std::string_view version, int length) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = version.find('.', start);
    parts.emplace_back(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  while (static_cast<int>(parts.size()) < length) parts.emplace_back("0");
  std::string out;
  for (const std::string& p : parts) {
    // Padding makes text order follow number order for parts of up to two digits: "1.9" becomes
    // "010900" and "1.10" becomes "011000", whereas the raw strings would sort the other way. An
    // empty part, as in "1..2", becomes "00".
    if (p.size() < 2) out.append(2 - p.size(), '0');
    out += p;
  }
  return out;
}

bool UpdateCheck::IsComparableVersion(std::string_view version) {
  if (version.empty()) return false;
  for (char c : version)
    if (c != '.' && (c < '0' || c > '9')) return false;
  return true;
}

UpdateCheck::Decision UpdateCheck::Decide(const AppVersion& appVersion) const {
  if (!appVersion.minVersion || !appVersion.currentVersion || appVersion.minVersion->empty() ||
      appVersion.currentVersion->empty())
    return Decision::None;
  for (const std::string* v :
       {&applicationVersion, &*appVersion.minVersion, &*appVersion.currentVersion}) {
    if (!IsComparableVersion(*v)) {
      engine::Log::Error("[UpdateCheck] version \"" + *v +
                         "\" is not digits and dots; no update check");
      return Decision::None;
    }
  }
  const std::string app = convertVer(applicationVersion, 3);
  // The minimum is tested first because a build below it is usually below the current version too.
  // With minimum 1.3.0 and current 1.4.0, build 1.2.0 is Forced, 1.3.0 is Optional and 1.4.0 gives
  // None.
  if (app < convertVer(*appVersion.minVersion, 3)) return Decision::Forced;
  if (app < convertVer(*appVersion.currentVersion, 3)) return Decision::Optional;
  return Decision::None;
}

UpdateCheck::Decision UpdateCheck::CheckNeedUpdate(const AppVersion& appVersion) {
  Decision d = Decide(appVersion);
  if (d != Decision::None) {
    if (showUpdate)
      showUpdate(d == Decision::Forced);
    else
      engine::Log::Warning("[UpdateCheck] an update is due but no update popup is wired");
  }
  return d;
}

}  // namespace services
