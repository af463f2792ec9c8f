// The configuration document: parsed, then read the way the start-up reads it (the share texts
// in both languages, the update check).
#include "fuzz/entries/shared.h"
#include "services/InitialData.h"
#include "services/UpdateCheck.h"

namespace hexaya_fuzz::initial_data {

Verdict Run(std::string_view input) {
  services::InitialDataResult read = services::ParseInitialData(input);
  if (!read) return Refused(read.error);
  const services::InitialData& data = *read.data;
  for (const char* language : {"ar", "en"}) {
    data.shareMessage.message.Get(language);
    data.shareMessage.subject.Get(language);
  }
  services::UpdateCheck check;
  check.Decide(data.appVersion);
  return Accepted();
}

}  // namespace hexaya_fuzz::initial_data
