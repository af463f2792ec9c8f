// The range settings: the sura bounds of the seven ranges, and the level lists built from them
// on the shipped index; every level of a range lies within its suras.
#include "content/quran_index.h"
#include "engine/resources.h"
#include "fuzz/entries/shared.h"
#include "player/ranges.h"

namespace hexaya_fuzz::ranges_settings {

Verdict Run(std::string_view input) {
  player::RangesData data;
  try {
    data = player::ParseRangesData(input, ShippedIndex());
  } catch (const engine::ContentError& e) {
    return Refused(e.what());
  }
  for (player::Ranges r : player::kAllRanges) {
    const player::RangeData& range = data.Get(r);
    Expect(!range.rangeAyatList.empty(), "every range has levels");
    for (const std::string& id : range.rangeAyatList) {
      const auto position = content::QuranIndex::TryIdToPos(id);
      Expect(
          position && position->first >= range.firstSura() && position->first <= range.lastSura(),
          "every level of a range lies within its suras");
    }
  }
  return Accepted();
}

}  // namespace hexaya_fuzz::ranges_settings
