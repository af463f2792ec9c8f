/*
 * Turns the window's placement into one JSON string under a single key and back. Reading is all or
 * nothing for position and size: one bad field discards the whole placement, while a bad
 * fullscreen flag is merely ignored.
 */
#include "app/window_placement.h"

#include <nlohmann/json.hpp>

namespace hexaya {

std::optional<engine::WindowPlacement> ReadWindowPlacement(const engine::KeyValueStore& store,
                                                           std::string* why) {
  // A missing key is no failure, so `why` is left untouched.
  if (!store.HasKey(kWindowPlacementKey)) return std::nullopt;
  const std::string text = store.GetString(kWindowPlacementKey);
  auto fail = [&](const std::string& reason) -> std::optional<engine::WindowPlacement> {
    if (why) *why = "the window's placement cannot be read (" + reason + "); it opens centred";
    return std::nullopt;
  };
  // With exceptions off, broken text gives a discarded value, which the object check below turns
  // away.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return fail("not a JSON object");
  engine::WindowPlacement p;
  for (auto [key, field] : {std::pair{"x", &p.x}, std::pair{"y", &p.y},
                            std::pair{"width", &p.width}, std::pair{"height", &p.height}}) {
    auto it = j.find(key);
    // A number written with a fraction, such as 540.0, is refused too.
    if (it == j.end() || !it->is_number_integer()) return fail(std::string("no whole ") + key);
    const auto value = it->get<int64_t>();
    // Checked while still 64 bits wide, so the cast to int below cannot cut the value.
    if (value < -1000000 || value > 1000000) return fail(std::string(key) + " out of range");
    *field = int(value);
  }
  // Negative x and y are accepted, but a width of 0 or -5 passes the range check and has to be
  // stopped here.
  if (p.width <= 0 || p.height <= 0) return fail("an empty size");
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) p.fullscreen = *it;
  return p;
}

void WriteWindowPlacement(engine::KeyValueStore& store, const engine::WindowPlacement& p) {
  // The ordered type writes the keys in the order listed here instead of sorting them.
  const nlohmann::ordered_json j = {{"x", p.x},
                                    {"y", p.y},
                                    {"width", p.width},
                                    {"height", p.height},
                                    {"fullscreen", p.fullscreen}};
  store.SetString(kWindowPlacementKey, j.dump());
}

}  // namespace hexaya
