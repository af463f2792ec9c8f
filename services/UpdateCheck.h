// The update check at start: the build's version against the oldest version still allowed and
// the newest published one. GameManager keeps one and forwards its members of the same names.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "build_config.h"
#include "services/InitialData.h"

namespace services {

class UpdateCheck {
 public:
  enum class Decision {
    None,      // up to date, or nothing to compare
    Optional,  // a newer version exists: the popup with its continue button
    Forced,    // older than the oldest allowed: the popup without continue button
  };

  // The running build's version.
  std::string applicationVersion = HEXAYA_VERSION;
  // Prepares the "update" popup (forceUpdate: no continue button) and shows it.
  std::function<void(bool forceUpdate)> showUpdate;

  // Comparable form of a version: parts split at ".", padded with "0" parts up to `length`,
  // each left-padded with "0" to two characters, joined. "1.10.3" -> "011003".
  static std::string convertVer(std::string_view version, int length);

  // Whether a version is digits and dots only; anything else cannot be compared safely.
  static bool IsComparableVersion(std::string_view version);

  // The decision for this build; a version that is not digits and dots is logged and decides
  // nothing, so a typo in the configuration can never lock players out.
  Decision Decide(const AppVersion& appVersion) const;

  // Decides and, for Optional or Forced, calls showUpdate.
  Decision CheckNeedUpdate(const AppVersion& appVersion);
};

}  // namespace services
