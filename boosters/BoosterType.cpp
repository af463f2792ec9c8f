/*
 * Turns the boosters' JSON text into four costs and a delay, all or nothing: the first fault drops
 * what was read so far and returns the defaults with a reason. LoadBoosterConfig fetches the text
 * and hands it to ParseBoosterConfig, so a missing document and a broken one end alike, with costs
 * of 0, an error and a log line.
 */
#include "boosters/BoosterType.h"

#include <nlohmann/json.hpp>

#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace boosters {
namespace {

bool ReadCount(const nlohmann::json& value, int32_t& out) {
  return engine::ReadJsonNumber<int32_t>(value, out, 0) == engine::NumberFault::None;
}

}  // namespace

BoosterConfigResult ParseBoosterConfig(std::string_view text, const std::string& path) {
  BoosterConfigResult out;
  auto fail = [&](const std::string& why) {
    out.config = BoosterConfig{};
    out.error = path + ": " + why;
    return out;
  };
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto list = doc.find("hintDatas");
  if (list == doc.end() || !list->is_array()) return fail("\"hintDatas\" must be a list");

  std::array<bool, 4> seen{};
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const std::string where = "hintDatas[" + std::to_string(i) + "]";
    if (!entry.is_object()) return fail(where + " must be an object");
    auto type = entry.find("boosterType");
    int32_t typeValue = 0;
    if (type == entry.end() || !ReadCount(*type, typeValue))
      return fail(where + ".boosterType must be a whole number");
    // The type decides the slot, not the place in the list: type 3 fills costs[2] wherever it
    // stands, while 0 or 5 gives -1 and is refused.
    const int index = HintDataIndex(static_cast<BoosterType>(typeValue));
    if (index < 0) return fail(where + ".boosterType " + std::to_string(typeValue) + " is no help");
    if (seen[size_t(index)])
      return fail(where + ": a second record for boosterType " + std::to_string(typeValue));
    auto cost = entry.find("cost");
    // Written straight into the result, which is fine because fail resets the whole config.
    if (cost == entry.end() || !ReadCount(*cost, out.config.costs[size_t(index)]))
      return fail(where + ".cost must be a whole number of gold, 0 or more");
    seen[size_t(index)] = true;
  }
  for (size_t k = 0; k < seen.size(); ++k)
    if (!seen[k]) return fail("no record for boosterType " + std::to_string(k + 1));

  // The delay may be left out, which keeps 5; a present but unreadable one fails the document.
  if (auto delay = doc.find("helpToolsDelay"); delay != doc.end())
    if (!ReadCount(*delay, out.config.helpToolsDelay))
      return fail("\"helpToolsDelay\" must be a whole number of seconds, 0 or more");
  return out;
}

BoosterConfigResult LoadBoosterConfig(const engine::Resources& resources) {
  static constexpr const char* kPath = "config/boosters";
  BoosterConfigResult out;
  engine::TextResult text = resources.ReadText(kPath);
  if (!text) {
    out.error = text.path + ": " + text.reason;
  } else {
    out = ParseBoosterConfig(*text.text, kPath);
  }
  if (!out.ok())
    engine::Log::Error("[BoosterConfig] booster costs not read, using 0: " + out.error);
  return out;
}

}  // namespace boosters
