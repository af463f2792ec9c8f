/*
 * Loads a table of letter counts by sura and aya from JSON, answers lookups in it and writes such
 * a table back as text.
 */
#include "content/aya_letters_counter.h"

#include "engine/resources.h"

namespace content {

void AyaLettersCounter::LoadAyatCounts() { LoadAyatCounts(engine::Resources::Default()); }

void AyaLettersCounter::LoadAyatCounts(const engine::Resources& resources) {
  LoadAyatCountsFromText(resources.ReadTextOrThrow(kLettersPath), kLettersPath);
}

void AyaLettersCounter::LoadAyatCountsFromText(const std::string& json, const std::string& path) {
  QuranLetters letters;
  try {
    const auto doc = nlohmann::ordered_json::parse(json);
    if (!doc.is_object()) throw engine::ContentError(path, "letters table is not an object");
    doc.get_to(letters);
  } catch (const nlohmann::json::exception& e) {
    throw engine::ContentError(path, std::string("not a letters table: ") + e.what());
  }
  // Replaced only after a full read, so a load that throws leaves the earlier table in place.
  quranLetters = std::move(letters);
}

int32_t AyaLettersCounter::LettersOf(int sura, int aya) const {
  const auto& suras = quranLetters.surasLetters;
  // Numbers start at 1: sura 2, aya 3 reads surasLetters[1].ayasLetters[2]. Testing below 1 first
  // keeps a negative number from becoming a huge size_t. Outside the table the answer is 0.
  if (sura < 1 || static_cast<size_t>(sura) > suras.size()) return 0;
  const auto& ayat = suras[static_cast<size_t>(sura - 1)].ayasLetters;
  if (aya < 1 || static_cast<size_t>(aya) > ayat.size()) return 0;
  return ayat[static_cast<size_t>(aya - 1)];
}

std::string LettersTableToJson(const QuranLetters& letters) {
  std::string out = "{\"surasLetters\":[";
  for (size_t s = 0; s < letters.surasLetters.size(); ++s) {
    nlohmann::ordered_json sura = letters.surasLetters[s];
    // Each sura gets its own line, with the separator in front so that no comma trails the last.
    out += (s == 0 ? "\n" : ",\n") + sura.dump();
  }
  out += "\n]}\n";
  return out;
}

}  // namespace content
