/*
 * Writes the player's record as JSON and reads it back, with field lists that both directions
 * share. Writing goes through Write overloads chosen by field type; reading starts from a copy of
 * a base record and replaces the fields whose stored values fit. Bad values are reported by key
 * and do not stop the load, but text that is too deeply nested, is not JSON or is not an object
 * gives an error and no data.
 */
#include "player/data_in_game.h"

#include <utility>

#include "engine/json_nesting.h"
#include "engine/json_number.h"

namespace player {
namespace {

using Json = nlohmann::ordered_json;

// Every stored field, in stored order. One list serves writing and reading so the two cannot
// drift apart.
template <typename Record, typename F>
void VisitFields(Record& d, F&& f) {
  // The key strings are the stored format. After a rename, old saves no longer match: the field
  // keeps its base value and nothing is reported as dropped. A new field needs a Write and a Read
  // for its type.
  f("randomLevels", d.randomLevels);
  f("diffLevel", d.diffLevel);
  f("gold", d.gold);
  f("hearts", d.hearts);
  f("hilals", d.hilals);
  f("hasCountHistoryHilals", d.hasCountHistoryHilals);
  f("hasTakeInitialHearts", d.hasTakeInitialHearts);
  f("hasOpenSetupPage", d.hasOpenSetupPage);
  f("scedualedHeartIncreasment", d.scedualedHeartIncreasment);
  f("lastLevel", d.lastLevel);
  f("currentTheme", d.currentTheme);
  f("boosterShuffle", d.boosterShuffle);
  f("boosterWordHintTile", d.boosterWordHintTile);
  f("boosterShowFullWord", d.boosterShowFullWord);
  f("levelDaily", d.levelDaily);
  f("muteSound", d.muteSound);
  f("muteMusic", d.muteMusic);
  f("dayGift", d.dayGift);
  f("monthGift", d.monthGift);
  f("yearGift", d.yearGift);
  f("dayChallenge", d.dayChallenge);
  f("monthChallenge", d.monthChallenge);
  f("yearChallenge", d.yearChallenge);
  f("newLevelDailyChallenge", d.newLevelDailyChallenge);
  f("ProgressEarnReward", d.ProgressEarnReward);
  f("wordHintTileShowPosition", d.wordHintTileShowPosition);
  f("rangesProgress", d.rangesProgress);
  f("currentRangeName", d.currentRangeName);
  f("showRate", d.showRate);
  f("showShare", d.showShare);
  f("motivationMessageParams", d.motivationMessageParams);
  f("lastVisitDate", d.lastVisitDate);
  f("totalVisitDays", d.totalVisitDays);
  f("daysVisitInSequince", d.daysVisitInSequince);
  f("totalUsingSeconds", d.totalUsingSeconds);
  f("onboardingPassed", d.onboardingPassed);
  f("weeklyVisits", d.weeklyVisits);
  f("weeklyVisitsStartDayYear", d.weeklyVisitsStartDayYear);
  f("levelInProgress", d.levelInProgress);
  f("pendingBookings", d.pendingBookings);
  f("textSizePercent", d.textSizePercent);
  f("reducedMotion", d.reducedMotion);
}

// Record is deduced as const when writing and as mutable when reading, so one list serves both
// directions.
template <typename Record, typename F>
void VisitMotivation(Record& m, F&& f) {
  f("levelPassed", m.levelPassed);
  f("snoozeStartDay", m.snoozeStartDay);
  f("snoozeStartMonth", m.snoozeStartMonth);
  f("snoozeStartYear", m.snoozeStartYear);
  f("showCount", m.showCount);
}

template <typename Record, typename F>
void VisitLevelProgress(Record& p, F&& f) {
  f("ID", p.ID);
  f("diffLevel", p.diffLevel);
  f("seed", p.seed);
  f("part", p.part);
  f("words", p.words);
}

template <typename Record, typename F>
void VisitWordProgress(Record& w, F&& f) {
  f("word", w.word);
  f("completed", w.completed);
  f("hintShow", w.hintShow);
}

// ---- writing ----

Json Write(bool v) { return v; }
Json Write(int32_t v) { return v; }
Json Write(const std::string& v) { return v; }
Json Write(uint32_t v) { return v; }
// Stored as its number, so changing an enumerator's value changes the meaning of existing saves.
Json Write(Ranges v) { return static_cast<int32_t>(v); }
Json Write(const WordProgress& v) {
  Json j = Json::object();
  VisitWordProgress(v, [&](const char* key, const auto& field) { j[key] = Write(field); });
  return j;
}
template <typename T>
Json Write(const std::vector<T>& v) {
  // Created as an array up front, so an empty vector is stored as [] and not as null, which the
  // reader would skip.
  Json a = Json::array();
  for (const auto& e : v) a.push_back(Write(e));
  return a;
}
Json Write(const std::optional<RangesProgress>& v) {
  // An absent record is stored as null. FromStoredJson skips null, so on reading the base's value
  // stays.
  if (!v) return nullptr;
  Json j;
  to_json(j, *v);
  return j;
}
Json Write(const std::optional<LevelProgress>& v) {
  if (!v) return nullptr;
  Json j = Json::object();
  VisitLevelProgress(*v, [&](const char* key, const auto& field) { j[key] = Write(field); });
  return j;
}
Json Write(const std::optional<MotivationMessageParams>& v) {
  if (!v) return nullptr;
  Json j = Json::object();
  VisitMotivation(*v, [&](const char* key, const int32_t& field) { j[key] = field; });
  return j;
}

// ---- reading: each Read returns false when the value has the wrong type ----

bool Read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

// Other writers may put whole numbers as 3.0; fractions are not a count.
bool Read(const Json& j, int32_t& out) {
  return engine::ReadJsonNumber(j, out) == engine::NumberFault::None;
}

bool Read(const Json& j, uint32_t& out) {
  // Floats are refused here, even 3.0, unlike in the int32_t reader above. Values past 4294967295
  // are refused too, not cut to their low 32 bits.
  if (!j.is_number_unsigned() && !j.is_number_integer()) return false;
  if (j.is_number_integer() && j.get<int64_t>() < 0) return false;
  const auto v = j.get<uint64_t>();
  if (v > std::numeric_limits<uint32_t>::max()) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool Read(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool Read(const Json& j, Ranges& out) {
  int32_t v = 0;
  if (!Read(j, v)) return false;
  out = static_cast<Ranges>(v);  // values outside the enumeration are kept and ignored later
  return true;
}

// Declared ahead because the vector template below calls it for its elements, while its own body
// needs that template for a word's lists.
bool Read(const Json& j, WordProgress& out);

template <typename T>
bool Read(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) return false;
  // Elements gather in a local list, so a bad one leaves `out` as it was. With whole-number
  // elements, [1, "x", 3] is refused entirely and not shortened to [1, 3].
  std::vector<T> items;
  items.reserve(j.size());
  for (const auto& e : j) {
    T item{};
    if (!Read(e, item)) return false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

// Every member must be there and of its type: a word list that lost an entry would put the
// found marks on the wrong words.
bool Read(const Json& j, WordProgress& out) {
  if (!j.is_object()) return false;
  WordProgress w;
  bool ok = true;
  VisitWordProgress(w, [&](const char* key, auto& field) {
    auto it = j.find(key);
    if (it == j.end() || !Read(*it, field)) ok = false;
  });
  if (ok) out = std::move(w);
  return ok;
}

// All or nothing, like a word: a missing or mistyped member, or one bad word in the list, refuses
// the whole level. `out` is set only at the end, so a refused level leaves the earlier value
// standing.
bool Read(const Json& j, std::optional<LevelProgress>& out) {
  if (!j.is_object()) return false;
  LevelProgress p;
  bool ok = true;
  VisitLevelProgress(p, [&](const char* key, auto& field) {
    auto it = j.find(key);
    if (it == j.end() || !Read(*it, field)) ok = false;
  });
  if (!ok) return false;
  out = std::move(p);
  return true;
}

// Nested records drop only their own bad members, named "outer.inner" in the report.
bool Read(const Json& j, std::optional<RangesProgress>& out, std::vector<std::string>& dropped) {
  if (!j.is_object()) return false;
  // Starts from defaults, not from the base: once the stored value is an object, ranges it lacks
  // come out at their defaults.
  RangesProgress progress;
  // The known ranges drive the loop, so a stored key that names none of them is passed over
  // without a report.
  for (Ranges r : kAllRanges) {
    const std::string name(RangeName(r));
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_object()) {
      dropped.push_back("rangesProgress." + name);
      continue;
    }
    RangeProgress entry;
    for (auto [key, field] : {std::pair<const char*, std::string*>{"current", &entry.current},
                              {"lastAllowed", &entry.lastAllowed}}) {
      auto f = it->find(key);
      if (f == it->end() || f->is_null()) continue;
      // A bad member costs only itself: if "current" is 5 and "lastAllowed" is a string, the first
      // stays at its default and is reported, the second is kept.
      if (!Read(*f, *field)) dropped.push_back("rangesProgress." + name + "." + key);
    }
    *progress.Slot(r) = entry;
  }
  out = progress;
  return true;
}

bool Read(const Json& j, std::optional<MotivationMessageParams>& out,
          std::vector<std::string>& dropped) {
  if (!j.is_object()) return false;
  // Fresh defaults here too, so a member that is missing, null or of the wrong type does not take
  // the base's value.
  MotivationMessageParams params;
  VisitMotivation(params, [&](const char* key, int32_t& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!Read(*it, field)) dropped.push_back(std::string("motivationMessageParams.") + key);
  });
  out = params;
  return true;
}

template <typename T>
bool ReadAny(const Json& j, T& out, std::vector<std::string>& dropped) {
  // Decided at compile time, as only these two types have a Read that takes the dropped list. They
  // return true even after dropping members, so the outer key is not reported as well; false makes
  // the caller report the whole key.
  if constexpr (std::is_same_v<T, std::optional<RangesProgress>> ||
                std::is_same_v<T, std::optional<MotivationMessageParams>>) {
    return Read(j, out, dropped);
  } else {
    return Read(j, out);
  }
}

}  // namespace

// The ordered JSON type keeps insertion order, so the keys come out in the order of VisitFields.
Json ToStoredJson(const DataInGame& data) {
  Json j = Json::object();
  VisitFields(data, [&](const char* key, const auto& field) { j[key] = Write(field); });
  return j;
}

// Gives compact text without line breaks. Broken bytes in a string become the replacement
// character, so such a string reads back changed.
std::string ToStoredText(const DataInGame& data) {
  // Replace, not throw, on a broken UTF-8 string: a save must always be written.
  return ToStoredJson(data).dump(-1, ' ', false, Json::error_handler_t::replace);
}

ReadResult FromStoredJson(const Json& doc, const DataInGame& base) {
  ReadResult result;
  if (!doc.is_object()) {
    result.error = "the saved state is not a JSON object";
    return result;
  }
  // Fields missing from the document keep the base's value. With {"gold": "many", "hearts": 3},
  // hearts becomes 3, gold stays as in the base and "gold" is listed in droppedKeys.
  DataInGame data = base;
  VisitFields(data, [&](const char* key, auto& field) {
    // Keys are looked up from the field list, so unknown keys in the document are ignored and will
    // be absent from the next text written.
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    // Read leaves the field untouched when the value has the wrong type.
    if (!ReadAny(*it, field, result.droppedKeys)) result.droppedKeys.emplace_back(key);
  });
  result.data = std::move(data);
  return result;
}

ReadResult FromStoredText(std::string_view text, const DataInGame& base) {
  // Checked on the raw text, before a document is built from it.
  if (!engine::JsonNestingWithin(text, kMaxRecordNesting)) {
    ReadResult result;
    result.error = "the saved state is nested deeper than a record is";
    return result;
  }
  // With exceptions off, bad text gives a discarded value, which has to be tested before any use.
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    ReadResult result;
    result.error = "the saved state is not valid JSON";
    return result;
  }
  return FromStoredJson(doc, base);
}

}  // namespace player
