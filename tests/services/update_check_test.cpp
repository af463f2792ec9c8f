// The version normal form and the update decision at start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "build_config.h"
#include "engine/log.h"
#include "services/UpdateCheck.h"

using services::AppVersion;
using services::UpdateCheck;
using Decision = services::UpdateCheck::Decision;

TEST(ConvertVer, NormalFormTable) {
  struct Case {
    const char* version;
    int length;
    const char* expected;
  };
  const Case cases[] = {
      {"1.2", 3, "010200"},    {"1.10.3", 3, "011003"},
      {"2", 3, "020000"},      {"1.2.3.4", 3, "01020304"},  // extra parts are kept
      {"0.0", 3, "000000"},    {"1.2.0", 3, "010200"},
      {"1..3", 3, "010003"},    // an empty piece is a part
      {"", 3, "000000"},        // one empty part, then padding
      {"1.100", 3, "0110000"},  // a long part is left as it is
      {"007.1", 3, "0070100"},  // and so are leading zeros
      {"1.2", 1, "0102"},       // no padding parts needed
      {"3", 0, "03"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateCheck::convertVer(c.version, c.length), c.expected)
        << c.version << " / " << c.length;
}

TEST(CheckNeedUpdate, DecisionTable) {
  struct Case {
    const char* app;
    std::optional<std::string> minVersion, currentVersion;
    Decision expected;
  };
  const Case cases[] = {
      {"1.2", "1.2.0", "1.3", Decision::Optional},  // equal to the minimum is allowed
      {"1.9", "1.10", "1.10", Decision::Forced},    // parts compare as numbers up to 99
      {"1.0", "1.1", "2.0", Decision::Forced},      // below the minimum wins over optional
      {"1.5", "1.1", "2.0", Decision::Optional},
      {"2.0", "1.1", "2.0", Decision::None},  // current
      {"2.0.0", "1.1", "2", Decision::None},
      {"2.1", "1.1", "2.0", Decision::None},              // newer than published
      {"1.2.3", "1.2.3", "1.2.3.1", Decision::Optional},  // a prefix orders first
      {"0.1.0", "0.0", "0.0", Decision::None},            // what an absent current version becomes
      {"1.0", std::nullopt, "2.0", Decision::None},       // nothing to compare
      {"1.0", "2.0", std::nullopt, Decision::None},
      {"1.0", "2.0", "", Decision::None},
      {"1.0", "", "2.0", Decision::None},
      // Malformed versions decide nothing rather than block the player.
      {"1.0", "2.0-beta", "2.0", Decision::None},
      {"1.0", "2.0", "v2.1", Decision::None},
      {"1.0", " 2.0", "2.0", Decision::None},
      {"dev", "2.0", "3.0", Decision::None},
      {"", "2.0", "3.0", Decision::None},
  };
  for (const Case& c : cases) {
    UpdateCheck check;
    check.applicationVersion = c.app;
    std::vector<bool> shown;
    check.showUpdate = [&](bool force) { shown.push_back(force); };
    Decision d = check.CheckNeedUpdate(AppVersion{c.minVersion, c.currentVersion});
    std::string label = std::string(c.app) + " min " + c.minVersion.value_or("<none>") +
                        " current " + c.currentVersion.value_or("<none>");
    EXPECT_EQ(d, c.expected) << label;
    if (c.expected == Decision::None) {
      EXPECT_TRUE(shown.empty()) << label;
    } else {
      ASSERT_EQ(shown.size(), 1u) << label;
      EXPECT_EQ(shown[0], c.expected == Decision::Forced) << label;
    }
  }
}

TEST(CheckNeedUpdate, MalformedVersionIsLoggedByName) {
  engine::Log::Capture log;
  UpdateCheck check;
  check.applicationVersion = "1.0";
  EXPECT_EQ(check.Decide(AppVersion{"1.x", "2.0"}), Decision::None);
  EXPECT_TRUE(log.Contains("1.x"));
}

TEST(CheckNeedUpdate, DefaultsToTheBuildVersion) {
  UpdateCheck check;
  EXPECT_EQ(check.applicationVersion, HEXAYA_VERSION);
  EXPECT_EQ(check.Decide(AppVersion{HEXAYA_VERSION, HEXAYA_VERSION}), Decision::None);
  EXPECT_EQ(check.Decide(AppVersion{HEXAYA_VERSION, "99.0"}), Decision::Optional);
  EXPECT_EQ(check.Decide(AppVersion{"99.0", "99.0"}), Decision::Forced);
  // Without a popup wired the decision still comes back.
  EXPECT_EQ(check.CheckNeedUpdate(AppVersion{"99.0", "99.0"}), Decision::Forced);
}
