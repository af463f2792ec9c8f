// The configuration document read at start ("initialParameters"): store packages, versions for
// the update check, motivation message settings, the share message, the booster delay,
// whether play needs a network, the shop's coin packs and the support address.
//
// JSON keys are the field names. Absent or null strings read as none, unknown keys are ignored,
// absent lists read empty. A value of the wrong type makes the whole document invalid, with the
// path of the offending value in the error, so that a half-understood document never applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace services {

// True for the Arabic device language: "ar", "ar-SA", "ar_EG", "Arabic" (any letter case).
bool IsArabicLanguage(std::string_view language);

// An English / Arabic text pair.
struct LocalizedString {
  std::optional<std::string> EN;
  std::optional<std::string> AR;

  // AR for an Arabic language, EN otherwise. When the chosen text is absent or empty the other
  // one is given (a message in the other language beats an empty one).
  std::string Get(std::string_view language) const;
  // The same for the device language the scene reports.
  std::string Get(const engine::Scene& scene) const;

  bool operator==(const LocalizedString&) const = default;
};

struct MotivationMessageData {
  std::vector<int32_t> showAfterLevels;  // levels before the 1st, 2nd, ... showing
  int32_t snoozeDaysAfterPayment = 0;

  bool operator==(const MotivationMessageData&) const = default;
};

struct InitialValues {
  MotivationMessageData motivatioMessage;

  bool operator==(const InitialValues&) const = default;
};

struct AppVersion {
  std::optional<std::string> minVersion;      // oldest version that may still be used
  std::optional<std::string> currentVersion;  // newest published version

  bool operator==(const AppVersion&) const = default;
};

struct PackageData {
  std::optional<std::string> id;  // store product id

  bool operator==(const PackageData&) const = default;
};

struct PackagesGroup {
  std::optional<std::string> group_id;
  std::vector<PackageData> packages;

  bool operator==(const PackagesGroup&) const = default;
};

// A pack of the shop: the store product and the coins it gives.
struct CoinPack {
  std::optional<std::string> id;
  int32_t coins = 0;

  bool operator==(const CoinPack&) const = default;
};

struct ShareMessage {
  LocalizedString message;
  LocalizedString subject;

  bool operator==(const ShareMessage&) const = default;
};

struct InitialData {
  InitialValues initialValues;
  AppVersion appVersion;
  std::vector<PackagesGroup> packagesGroups;
  ShareMessage shareMessage;
  std::optional<std::string> textInTheStore;
  std::optional<std::string> defaultGroupId;
  // Seconds before the booster buttons come on; none leaves the booster manager's own value.
  std::optional<int32_t> helpToolsDelay;
  // Whether a level may start only with a network (all verse content is local, so by default
  // play needs none).
  bool requireNetworkToPlay = false;
  // The shop's coin packs, in the order they are offered.
  std::vector<CoinPack> coinPacks;
  // A web page where the game can be supported; the store screens offer it when nothing can be
  // bought on this machine. None: no such button.
  std::optional<std::string> supportAddress;

  bool operator==(const InitialData&) const = default;
};

// The outcome of reading a document: the record, or why there is none.
struct InitialDataResult {
  std::optional<InitialData> data;
  std::string error;  // empty on success

  explicit operator bool() const { return data.has_value(); }
};

// Parses the text of a configuration document.
InitialDataResult ParseInitialData(std::string_view text);

}  // namespace services
