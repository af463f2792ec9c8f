// The stored record: what ToStoredText writes must read back as the same record, or the next
// start would play a different state than the one saved.
#include "fuzz/entries/shared.h"
#include "player/saved_state.h"

namespace hexaya_fuzz::saved_record {

Verdict Run(std::string_view input) {
  player::ReadResult read = player::FromStoredText(input);
  if (!read) return Refused(read.error);
  const std::string text = player::ToStoredText(*read.data);
  player::ReadResult again = player::FromStoredText(text);
  Expect(again.data.has_value() && again.droppedKeys.empty(),
         "a written record reads back whole: " + again.error);
  Expect(again.data && *again.data == *read.data, "a written record reads back unchanged");
  Expect(player::ToStoredText(*again.data) == text, "writing a record again gives the same text");
  std::string dropped;
  for (const std::string& key : read.droppedKeys) dropped += (dropped.empty() ? "" : ", ") + key;
  return Accepted(dropped.empty() ? dropped : "values of the wrong type: " + dropped);
}

}  // namespace hexaya_fuzz::saved_record
