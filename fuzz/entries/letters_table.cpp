// The letters table: loaded, asked for every aya of the index, and written back the way the
// content tool writes it, which must read back as the same table.
#include "content/aya_letters_counter.h"
#include "engine/resources.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::letters_table {

Verdict Run(std::string_view input) {
  content::AyaLettersCounter counter;
  try {
    counter.LoadAyatCountsFromText(std::string(input));
  } catch (const engine::ContentError& e) {
    Expect(counter.quranLetters.surasLetters.empty(), "a table refused leaves the table as it was");
    return Refused(e.what());
  }
  // The history crescents: letters of every aya read, summed wide and clamped as the saved
  // state does.
  int64_t sum = 0;
  const auto& suras = ShippedIndex().quranIndexList;
  for (size_t s = 0; s < suras.size(); ++s)
    for (int aya = 1; aya <= suras[s].ayat_count; ++aya)
      sum += counter.LettersOf(static_cast<int>(s + 1), aya);
  (void)sum;

  const std::string written = content::LettersTableToJson(counter.quranLetters);
  content::AyaLettersCounter again;
  again.LoadAyatCountsFromText(written);
  Expect(again.quranLetters == counter.quranLetters, "a written table reads back unchanged");
  return Accepted();
}

}  // namespace hexaya_fuzz::letters_table
