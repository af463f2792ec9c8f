// Reading ranges: which part of the Quran the player reads, the fixed description of each range
// (its sura bounds and the level ids random play draws from) and the saved reading position in
// each range.
//
// Sections: Ranges (the enumeration and its names) · RangeData / RangesData (authored) ·
// RangeProgress / RangesProgress (saved state) · JSON forms.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_number.h"

namespace content {
class QuranIndex;
}
namespace engine {
class Resources;
}

namespace player {

// Stored as its integer value.
enum class Ranges : int32_t { FQ = 0, Q1 = 1, Q2 = 2, Q3 = 3, Q4 = 4, JAma = 5, Custom = 6 };

inline constexpr int kRangeCount = 7;
inline constexpr std::array<Ranges, kRangeCount> kAllRanges = {
    Ranges::FQ, Ranges::Q1, Ranges::Q2, Ranges::Q3, Ranges::Q4, Ranges::JAma, Ranges::Custom};

// The member name ("FQ" … "Custom"), which is also the key of the range's label in the
// localized strings and of its entries in RangesData / RangesProgress. Empty for a value outside
// the enumeration.
inline std::string_view RangeName(Ranges r) {
  static constexpr std::array<std::string_view, kRangeCount> kNames = {"FQ", "Q1",   "Q2",    "Q3",
                                                                       "Q4", "JAma", "Custom"};
  const auto i = static_cast<int32_t>(r);
  return (i >= 0 && i < kRangeCount) ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

// The range of a stored integer, or nothing when it is outside 0–6.
inline std::optional<Ranges> RangeFromInt(int32_t value) {
  if (value < 0 || value >= kRangeCount) return std::nullopt;
  return static_cast<Ranges>(value);
}

// The fixed description of one range (authored data, assets/config/ranges).
struct RangeData {
  std::vector<int32_t> suraList;  // first and last sura of the range, inclusive
  bool isCustom = false;          // marks the custom range; nothing reads it
  // The level ids of the range in Quran order, one per level: a joined group appears once, as
  // the id of its first aya. Random play draws from it.
  std::vector<std::string> rangeAyatList;

  int32_t firstSura() const { return suraList.empty() ? 1 : suraList.front(); }
  int32_t lastSura() const { return suraList.size() < 2 ? firstSura() : suraList[1]; }
};

struct RangesData {
  RangeData FQ, Q1, Q2, Q3, Q4, JAma, Custom;

  // The member named like the range; FQ for a value outside the enumeration.
  RangeData& Get(Ranges r) { return *Member(this, r); }
  const RangeData& Get(Ranges r) const { return *Member(this, r); }

 private:
  template <typename Self>
  static auto Member(Self* self, Ranges r) -> decltype(&self->FQ) {
    switch (r) {
      case Ranges::Q1:
        return &self->Q1;
      case Ranges::Q2:
        return &self->Q2;
      case Ranges::Q3:
        return &self->Q3;
      case Ranges::Q4:
        return &self->Q4;
      case Ranges::JAma:
        return &self->JAma;
      case Ranges::Custom:
        return &self->Custom;
      case Ranges::FQ:
        break;
    }
    return &self->FQ;
  }
};

// The reading position in one range (saved state).
struct RangeProgress {
  std::string current;      // level id to play next
  std::string lastAllowed;  // highest level id ever made current here (compared as numbers)

  bool operator==(const RangeProgress&) const = default;
};

// One entry per range; an entry may be absent in a stored record, and is then created empty
// when its range is selected.
struct RangesProgress {
  std::optional<RangeProgress> FQ, Q1, Q2, Q3, Q4, JAma, Custom;

  // The entry of a range, absent or not; nullptr for a value outside the enumeration.
  std::optional<RangeProgress>* Slot(Ranges r);
  const std::optional<RangeProgress>* Slot(Ranges r) const {
    return const_cast<RangesProgress*>(this)->Slot(r);
  }
  // The entry of a range, created empty when absent; nullptr for a value outside 0–6.
  RangeProgress* Assign(Ranges r) {
    auto* slot = Slot(r);
    if (!slot) return nullptr;
    if (!slot->has_value()) slot->emplace();
    return &**slot;
  }

  bool operator==(const RangesProgress&) const = default;
};

inline std::optional<RangeProgress>* RangesProgress::Slot(Ranges r) {
  switch (r) {
    case Ranges::FQ:
      return &FQ;
    case Ranges::Q1:
      return &Q1;
    case Ranges::Q2:
      return &Q2;
    case Ranges::Q3:
      return &Q3;
    case Ranges::Q4:
      return &Q4;
    case Ranges::JAma:
      return &JAma;
    case Ranges::Custom:
      return &Custom;
  }
  return nullptr;
}

// ---- Loading the authored ranges ----------------------------------------------------------------

// The authored sura bounds of the seven ranges (the range names as keys, each with `suraList`
// and `isCustom`).
inline constexpr const char* kRangesPath = "config/ranges";

// The level ids of suras first..last in Quran order, one per level: an aya of a joined group
// of two or more ayat stands for the whole group, so only the first aya met of each group is
// listed. Suras outside the index are skipped.
std::vector<std::string> BuildRangeAyatList(const content::QuranIndex& index, int32_t firstSura,
                                            int32_t lastSura);

// Parses the authored bounds and builds every range's rangeAyatList from the index, so the
// lists cannot drift from the index. Throws engine::ContentError (naming `path`) when the text
// is not JSON, a range is missing, or its bounds are not two sura numbers first <= last within
// the index.
RangesData ParseRangesData(std::string_view json, const content::QuranIndex& index,
                           const std::string& path = kRangesPath);
// Reads kRangesPath from the resources and parses it; throws engine::ContentError when the
// resource is missing or broken.
RangesData LoadRangesData(const engine::Resources& resources, const content::QuranIndex& index);

// ---- JSON forms -------------------------------------------------------------------------------
// Objects keyed by the field names, in field order. Reading ignores unknown keys and keeps the
// defaults for missing ones; a range entry that is missing or null stays absent, and absent
// entries are not written. Wrong types throw nlohmann::json::exception.

namespace detail {
template <typename J, typename T>
void ReadKey(const J& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) engine::JsonGetChecked(*it, out, key);
}
}  // namespace detail

template <typename J>
void to_json(J& j, const RangeProgress& p) {
  j = J::object();
  j["current"] = p.current;
  j["lastAllowed"] = p.lastAllowed;
}
template <typename J>
void from_json(const J& j, RangeProgress& p) {
  detail::ReadKey(j, "current", p.current);
  detail::ReadKey(j, "lastAllowed", p.lastAllowed);
}

template <typename J>
void to_json(J& j, const RangesProgress& p) {
  j = J::object();
  for (Ranges r : kAllRanges) {
    if (const auto* slot = p.Slot(r); slot && slot->has_value()) {
      j[std::string(RangeName(r))] = **slot;
    }
  }
}
template <typename J>
void from_json(const J& j, RangesProgress& p) {
  for (Ranges r : kAllRanges) {
    auto* slot = p.Slot(r);
    if (auto it = j.find(std::string(RangeName(r))); it != j.end() && !it->is_null()) {
      RangeProgress entry;
      it->get_to(entry);
      *slot = entry;
    }
  }
}

template <typename J>
void to_json(J& j, const RangeData& d) {
  j = J::object();
  j["suraList"] = d.suraList;
  j["isCustom"] = d.isCustom;
  j["rangeAyatList"] = d.rangeAyatList;
}
template <typename J>
void from_json(const J& j, RangeData& d) {
  detail::ReadKey(j, "suraList", d.suraList);
  detail::ReadKey(j, "isCustom", d.isCustom);
  detail::ReadKey(j, "rangeAyatList", d.rangeAyatList);
}

template <typename J>
void to_json(J& j, const RangesData& d) {
  j = J::object();
  for (Ranges r : kAllRanges) j[std::string(RangeName(r))] = d.Get(r);
}
template <typename J>
void from_json(const J& j, RangesData& d) {
  for (Ranges r : kAllRanges) detail::ReadKey(j, std::string(RangeName(r)).c_str(), d.Get(r));
}

}  // namespace player
