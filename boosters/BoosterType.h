// The four helps of the game screen and the authored record behind each button, with the
// reading of their authored values (assets/config/boosters.json).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/textbox.h"

namespace engine {
class Resources;
}

namespace boosters {

enum class BoosterType : int32_t {
  NONE = 0,
  WORD_HINT_TILE = 1,  // hint letter
  SHOW_FULL_WORD = 2,  // full word
  SHUFFLE = 3,         // shuffle
  ADVANCE = 4,         // guided help
};

inline constexpr std::array<BoosterType, 5> kAllBoosterTypes = {
    BoosterType::NONE, BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
    BoosterType::SHUFFLE, BoosterType::ADVANCE};

// Position of a help's record in BoosterManager.hintDatas (0 hint letter .. 3 guided help);
// -1 for NONE or a value outside the enumeration.
inline int HintDataIndex(BoosterType type) {
  const int v = static_cast<int>(type);
  return v >= 1 && v <= 4 ? v - 1 : -1;
}

// One button's record.
struct HintData {
  BoosterType boosterType = BoosterType::NONE;
  int32_t cost = 0;                          // gold shown when the player holds none
  engine::Ref<engine::SceneObject> goldObj;  // the gold icon beside the price
  engine::Ref<engine::TextBox> boosterText;  // the button's label
};

// The authored values: the cost of each help, by position, and the default delay.
struct BoosterConfig {
  std::array<int32_t, 4> costs{};
  int32_t helpToolsDelay = 5;
};

struct BoosterConfigResult {
  BoosterConfig config;  // usable even on error: the defaults
  std::string error;     // empty when the document was read whole

  bool ok() const { return error.empty(); }
};

// Reads a document {"hintDatas": [{"boosterType": 1..4, "cost": n >= 0}, ...],
// "helpToolsDelay": n >= 0}. Every help needs exactly one record; a broken document gives the
// defaults and says why, naming `path`.
BoosterConfigResult ParseBoosterConfig(std::string_view text, const std::string& path);
// The shipped document "config/boosters"; a missing or broken one is logged.
BoosterConfigResult LoadBoosterConfig(const engine::Resources& resources);

}  // namespace boosters
