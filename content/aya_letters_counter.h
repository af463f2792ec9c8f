// The letters-count table: the normal-form letter count of every aya, used to credit crescents
// for the reading history. A plain class for now; it can sit behind a scene component later.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/json_number.h"

namespace engine {
class Resources;
}

namespace content {

struct SuraLetters {
  std::vector<int32_t> ayasLetters;  // entry a-1: letters of aya a
  bool operator==(const SuraLetters&) const = default;
};

struct QuranLetters {
  std::vector<SuraLetters> surasLetters;  // entry s-1: sura s
  bool operator==(const QuranLetters&) const = default;
};

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, SuraLetters& s) {
  if (auto it = j.find("ayasLetters"); it != j.end() && !it->is_null())
    engine::JsonGetChecked(*it, s.ayasLetters, "ayasLetters");
}
template <typename BasicJsonType>
void to_json(BasicJsonType& j, const SuraLetters& s) {
  j = BasicJsonType::object();
  j["ayasLetters"] = s.ayasLetters;
}
template <typename BasicJsonType>
void from_json(const BasicJsonType& j, QuranLetters& q) {
  if (auto it = j.find("surasLetters"); it != j.end() && !it->is_null()) {
    it->get_to(q.surasLetters);
  }
}
template <typename BasicJsonType>
void to_json(BasicJsonType& j, const QuranLetters& q) {
  j = BasicJsonType::object();
  j["surasLetters"] = q.surasLetters;
}

class AyaLettersCounter {
 public:
  static constexpr const char* kLettersPath = "quran/ayat_letters_count";

  QuranLetters quranLetters;

  // Loads "quran/ayat_letters_count" through the default resources (or the ones given).
  // Throws engine::ContentError naming the path and reason when it is missing or is not a
  // letters table; `quranLetters` is then left as it was.
  void LoadAyatCounts();
  void LoadAyatCounts(const engine::Resources& resources);
  void LoadAyatCountsFromText(const std::string& json, const std::string& path = kLettersPath);

  // Letters of sura s, aya a; 0 outside the table.
  int32_t LettersOf(int sura, int aya) const;
};

// The table as written to the resource: one sura per line, so a change shows in a diff.
std::string LettersTableToJson(const QuranLetters& letters);

}  // namespace content
