/*
 * Loads and checks the sura index, converts between level identifiers and positions, and finds the
 * ayat played together. Loading parses into a local list and replaces quranIndexList only after
 * every record has passed. Lookups go through Sura(), which turns a 1-based number into a list
 * position and answers null outside the index, so callers handle that case themselves.
 */
#include "content/quran_index.h"

#include <charconv>

#include "content/json_array.h"
#include "engine/resources.h"

namespace content {

void QuranIndex::loadQuranIndex() { loadQuranIndex(engine::Resources::Default()); }

void QuranIndex::loadQuranIndex(const engine::Resources& resources) {
  loadQuranIndexFromText(resources.ReadTextOrThrow(kIndexPath), kIndexPath);
}

void QuranIndex::loadQuranIndexFromText(std::string_view json, const std::string& path) {
  std::vector<QuranIndexSura> list;
  try {
    list = JsonArray::FromJson<QuranIndexSura>(json);
  } catch (const nlohmann::json::exception& e) {
    throw engine::ContentError(path, std::string("not a Quran index: ") + e.what());
  }
  if (list.empty()) throw engine::ContentError(path, "the index lists no sura");
  for (size_t k = 0; k < list.size(); ++k) {
    const auto& sura = list[k];
    const std::string where = "sura " + std::to_string(k + 1);
    if (sura.ayat_count <= 0) throw engine::ContentError(path, where + ": no ayat");
    for (const auto& group : sura.joinAyat) {
      std::vector<int> ayat;
      try {
        ayat = JsonArray::FromJson<int>(group);
      } catch (const nlohmann::json::exception& e) {
        throw engine::ContentError(path, where + ": group is not a list of numbers: " + e.what());
      }
      if (ayat.empty()) throw engine::ContentError(path, where + ": empty group");
      for (size_t i = 0; i < ayat.size(); ++i) {
        // The i > 0 part refuses repeats and descents. With 7 ayat, [2,3] passes while [3,3] and
        // [6,8] throw.
        if (ayat[i] < 1 || ayat[i] > sura.ayat_count || (i > 0 && ayat[i] <= ayat[i - 1])) {
          throw engine::ContentError(path, where + ": group " + group + " is not ascending ayat");
        }
      }
    }
  }
  quranIndexList = std::move(list);
}

namespace {
std::string Pad3(int n) {
  std::string s = std::to_string(n);
  // Longer numbers are not cut: 1000 stays "1000", and the resulting 7-digit identifier is refused
  // by TryIdToPos.
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  return s;
}
}  // namespace

std::string QuranIndex::PosToId(int sura, int aya) { return Pad3(sura) + Pad3(aya); }

std::optional<std::pair<int, int>> QuranIndex::TryIdToPos(std::string_view ID) {
  if (ID.size() != 6) return std::nullopt;
  for (char c : ID) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int sura = 0;
  int aya = 0;
  // Cannot fail after the checks above: three digits give 0..999. Zero is accepted here and left
  // to the lookups.
  std::from_chars(ID.data(), ID.data() + 3, sura);
  std::from_chars(ID.data() + 3, ID.data() + 6, aya);
  return std::pair{sura, aya};
}

std::pair<int, int> QuranIndex::IdToPos(const std::string& ID) {
  // No sura has number 0, so a malformed identifier ends as an empty name in IdToStringPos, giving
  // "-0".
  return TryIdToPos(ID).value_or(std::pair{0, 0});
}

std::string QuranIndex::AyaTextPath(const std::string& ID) {
  // substr throws when its start is past the end, hence the size test; "002" gives "quran/002/".
  return "quran/" + ID.substr(0, 3) + "/" + (ID.size() > 3 ? ID.substr(3, 3) : std::string());
}

const QuranIndexSura* QuranIndex::Sura(int sura) const {
  if (sura < 1 || static_cast<size_t>(sura) > quranIndexList.size()) return nullptr;
  // Points into quranIndexList, so it is invalid once the list is reloaded or resized.
  return &quranIndexList[static_cast<size_t>(sura - 1)];
}

std::string QuranIndex::IdToStringPos(const std::string& ID) const {
  auto [sura, aya] = IdToPos(ID);
  return posToStringPos(sura, aya);
}

std::string QuranIndex::posToStringPos(int sura, int aya) const {
  const QuranIndexSura* entry = Sura(sura);
  return (entry ? entry->sura_name : std::string()) + "-" + std::to_string(aya);
}

std::vector<int> QuranIndex::GetJoinedAyat(int sura, int aya) const {
  const QuranIndexSura* entry = Sura(sura);
  if (entry == nullptr) return {};
  for (const auto& text : entry->joinAyat) {
    std::vector<int> group;
    try {
      group = JsonArray::FromJson<int>(text);
    } catch (const nlohmann::json::exception&) {
      continue;  // checked at load; a list edited by hand later must not stop play
    }
    // Tests the span, not membership: group [2,4] is also returned for aya 3. front and back are
    // the extremes because loading demands ascending order.
    if (!group.empty() && group.front() <= aya && aya <= group.back()) return group;
  }
  return {};
}

}  // namespace content
