// The Quran index: loaded with its checks, then every lookup of play made on it: identifiers
// and positions of every aya, the groups played together.
#include "content/quran_index.h"

#include <algorithm>

#include "engine/resources.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::quran_index {
namespace {
// Enough ayat per sura to meet every group; the longest sura has 286.
constexpr int kMaxAyatAsked = 300;
// Lookups per input: a list of thousands of suras is checked on its first ones.
constexpr int kLookups = 20000;
}  // namespace

Verdict Run(std::string_view input) {
  content::QuranIndex index;
  try {
    index.loadQuranIndexFromText(input);
  } catch (const engine::ContentError& e) {
    Expect(index.quranIndexList.empty(), "an index refused leaves the list as it was");
    return Refused(e.what());
  }
  const int suras = static_cast<int>(index.quranIndexList.size());
  int lookups = 0;
  for (int sura = 1; sura <= suras && lookups < kLookups; ++sura) {
    const content::QuranIndexSura* entry = index.Sura(sura);
    Expect(entry != nullptr, "every sura of the list is found by its number");
    const int ayat = std::min(entry->ayat_count, kMaxAyatAsked);
    for (int aya = 1; aya <= ayat; ++aya, ++lookups) {
      const std::string id = content::QuranIndex::PosToId(sura, aya);
      index.IdToStringPos(id);
      const std::vector<int> group = index.GetJoinedAyat(sura, aya);
      Expect(group.empty() || (group.front() <= aya && aya <= group.back()),
             "the group of an aya encloses it");
      Expect(std::is_sorted(group.begin(), group.end()), "a group is in aya order");
    }
  }
  return Accepted();
}

}  // namespace hexaya_fuzz::quran_index
