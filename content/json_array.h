// Arrays stored as JSON objects: {"private_ad": [...]}. The Quran index, its joined groups,
// the board position templates and the stored achievement list use this form.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_number.h"

namespace content {

struct JsonArray {
  static constexpr const char* kKey = "private_ad";

  template <typename T>
  struct Wrapper {
    std::vector<T> private_ad;
  };

  // Parses a wrapper text into its array. A missing "private_ad" gives an empty array; other
  // keys are ignored. Throws nlohmann::json::exception when the text is not JSON, not an
  // object, or its array or elements have the wrong type (numbers their type cannot hold
  // included).
  template <typename T>
  static std::vector<T> FromJson(std::string_view json) {
    const auto doc = nlohmann::ordered_json::parse(json);
    if (!doc.is_object()) {
      throw nlohmann::json::type_error::create(302, "array wrapper is not an object", nullptr);
    }
    Wrapper<T> wrapper;
    if (auto it = doc.find(kKey); it != doc.end())
      engine::JsonGetChecked(*it, wrapper.private_ad, kKey);
    return std::move(wrapper.private_ad);
  }

  // The wrapper text of an array, compact, UTF-8 kept as is.
  template <typename T>
  static std::string ToJson(const std::vector<T>& items) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc[kKey] = items;
    return doc.dump();
  }
};

}  // namespace content
