/*
 * Turns the authored sura bounds of each range into the list of level ids that can be played in
 * it. LoadRangesData reads the text and hands it to ParseRangesData, which checks one range after
 * another and fills its list from the per-sura lists of BuildRangeAyatList. Any fault ends in an
 * exception, so a caller gets complete data or none.
 */
#include "player/ranges.h"

#include <optional>
#include <set>

#include "content/quran_index.h"
#include "engine/resources.h"

namespace player {

std::vector<std::string> BuildRangeAyatList(const content::QuranIndex& index, int32_t firstSura,
                                            int32_t lastSura) {
  std::vector<std::string> ids;
  for (int32_t sura = firstSura; sura <= lastSura; ++sura) {
    const content::QuranIndexSura* entry = index.Sura(sura);
    if (!entry) continue;
    // Starts empty for each sura, so groups are compared only within their own sura. If ayat 3 and
    // 4 both yield the same group, 3 is listed and 4 fails the insert and is skipped.
    std::set<std::vector<int>> groupsSeen;
    for (int32_t aya = 1; aya <= entry->ayat_count; ++aya) {
      const std::vector<int> group = index.GetJoinedAyat(sura, aya);
      // A group of one aya is an ordinary level.
      if (group.size() >= 2 && !groupsSeen.insert(group).second) continue;
      ids.push_back(content::QuranIndex::PosToId(sura, aya));
    }
  }
  return ids;
}

RangesData ParseRangesData(std::string_view json, const content::QuranIndex& index,
                           const std::string& path) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw engine::ContentError(path, std::string("not JSON: ") + e.what());
  }
  if (!doc.is_object()) throw engine::ContentError(path, "not a JSON object of ranges");

  const auto suraCount = static_cast<int32_t>(index.quranIndexList.size());
  // The ranges overlap; each sura's levels are worked out once.
  std::vector<std::optional<std::vector<std::string>>> suraLevels(static_cast<size_t>(suraCount));
  RangesData data;
  for (Ranges r : kAllRanges) {
    const std::string name(RangeName(r));
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_object()) {
      throw engine::ContentError(path, "range " + name + " is missing");
    }
    RangeData& range = data.Get(r);
    try {
      // A missing or null suraList raises no error here, because reading keeps the default empty
      // list; the size test below rejects it.
      it->get_to(range);
    } catch (const nlohmann::json::exception& e) {
      throw engine::ContentError(path, "range " + name + ": " + e.what());
    }
    const auto& bounds = range.suraList;
    // The size test must come first, since the others index bounds. The upper limit also keeps
    // sura - 1 inside suraLevels.
    if (bounds.size() != 2 || bounds[0] < 1 || bounds[0] > bounds[1] || bounds[1] > suraCount) {
      throw engine::ContentError(path, "range " + name +
                                           ": suraList must be [first, last] with 1 <= first"
                                           " <= last <= " +
                                           std::to_string(suraCount));
    }
    // Drops a list that came with the JSON, so the ids come from the index alone.
    range.rangeAyatList.clear();
    for (int32_t sura = bounds[0]; sura <= bounds[1]; ++sura) {
      auto& levels = suraLevels[static_cast<size_t>(sura - 1)];
      // Sura n sits in slot n - 1. An empty optional means not built yet, while a built but empty
      // list is not built again.
      if (!levels) levels = BuildRangeAyatList(index, sura, sura);
      range.rangeAyatList.insert(range.rangeAyatList.end(), levels->begin(), levels->end());
    }
  }
  return data;
}

RangesData LoadRangesData(const engine::Resources& resources, const content::QuranIndex& index) {
  return ParseRangesData(resources.ReadTextOrThrow(kRangesPath), index, kRangesPath);
}

}  // namespace player
