// The Quran index (one record per sura: number, name, ayat count, joined groups) and the level
// identifiers built from a sura and an aya number.
//
// The index operations are members of QuranIndex, under the names the game uses for them
// (`loadQuranIndex`, `PosToId`, `IdToPos`, `IdToStringPos`, `posToStringPos`,
// `GetJoinedAyat`): GameManager owns a QuranIndex and forwards to it, LevelData reads it. The
// identifier conversions need no index and are static.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_number.h"

namespace engine {
class Resources;
}

namespace content {

struct QuranIndexSura {
  int32_t sura_num = 0;
  int32_t ayat_count = 0;
  std::string sura_name;
  // Each element is a wrapper text {"private_ad":[a,b,...]}: the ayat of one group, ascending.
  std::vector<std::string> joinAyat;
  // Refreshed from the progress database by the levels screen; not part of the resource.
  int32_t finishedAyat = 0;

  bool operator==(const QuranIndexSura&) const = default;
};

// Missing keys keep the defaults, unknown keys are ignored; a key of the wrong type, or a
// number its field cannot hold, throws.
template <typename BasicJsonType>
void from_json(const BasicJsonType& j, QuranIndexSura& s) {
  auto read = [&](const char* key, auto& field) {
    if (auto it = j.find(key); it != j.end() && !it->is_null())
      engine::JsonGetChecked(*it, field, key);
  };
  read("sura_num", s.sura_num);
  read("ayat_count", s.ayat_count);
  read("sura_name", s.sura_name);
  read("joinAyat", s.joinAyat);
  read("finishedAyat", s.finishedAyat);
}

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const QuranIndexSura& s) {
  j = BasicJsonType::object();
  j["sura_num"] = s.sura_num;
  j["ayat_count"] = s.ayat_count;
  j["sura_name"] = s.sura_name;
  j["joinAyat"] = s.joinAyat;
  j["finishedAyat"] = s.finishedAyat;
}

class QuranIndex {
 public:
  static constexpr const char* kIndexPath = "quran/quran_index";

  // Entry k describes sura k+1; lookups by sura number use position sura-1.
  std::vector<QuranIndexSura> quranIndexList;

  // Loads "quran/quran_index" through the default resources (or the ones given). Throws
  // engine::ContentError naming the path and the reason when the resource is missing, is not
  // an index, or a group text is not a non-empty ascending list of aya numbers. On error the
  // list held before is kept.
  void loadQuranIndex();
  void loadQuranIndex(const engine::Resources& resources);
  // Same checks on a text already read; `path` names it in errors.
  void loadQuranIndexFromText(std::string_view json, const std::string& path = kIndexPath);

  // "002255" for (2, 255): each number left-padded with "0" to at least 3 digits.
  static std::string PosToId(int sura, int aya);
  // (sura, aya) from characters 0-2 and 3-5; (0, 0) when the identifier is malformed.
  static std::pair<int, int> IdToPos(const std::string& ID);
  // As IdToPos, nullopt when the text is not 6 digits.
  static std::optional<std::pair<int, int>> TryIdToPos(std::string_view ID);
  // "quran/002/255" for "002255" (the aya text resource).
  static std::string AyaTextPath(const std::string& ID);

  // The sura's name, "-", the aya number unpadded. A sura outside the index has no name.
  std::string IdToStringPos(const std::string& ID) const;
  std::string posToStringPos(int sura, int aya) const;

  // The whole group played together with this aya, in the group's order; empty when the aya
  // is in no group or the sura is outside the index. The first group whose first and last
  // numbers enclose the aya wins.
  std::vector<int> GetJoinedAyat(int sura, int aya) const;

  // The sura entry, or nullptr outside 1..size.
  const QuranIndexSura* Sura(int sura) const;
};

}  // namespace content
