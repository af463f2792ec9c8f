// The links settings: the store page is either none or an address the link opener may open.
#include "engine/log.h"
#include "engine/share.h"
#include "fuzz/entries/shared.h"
#include "screens/ShareHelper.h"

namespace hexaya_fuzz::links_settings {

Verdict Run(std::string_view input) {
  engine::Log::Capture log;
  const screens::AppLinks links = screens::ParseAppLinks(input, "config/links");
  std::string reason;
  Expect(links.store.empty() || engine::IsAllowedUrl(links.store, &reason),
         "the store page is an address the link opener accepts");
  std::string leftOut;
  for (const std::string& line : log.lines()) leftOut += (leftOut.empty() ? "" : "; ") + line;
  return Accepted(leftOut);
}

}  // namespace hexaya_fuzz::links_settings
