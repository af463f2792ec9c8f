/*
 * Reads the table of gift amounts, decides whether a gift is offered on a date and draws an
 * amount. Two memories work together: the claim date stored in DataInGame lasts between runs,
 * while offeredOn_ lives only in this object. The caller has to use MarkOffered and StampClaim, as
 * neither ShouldOffer nor Draw records anything.
 */
#include "player/daily_gift.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace player {

std::vector<int32_t> ParseDailyGifts(std::string_view text, const std::string& path,
                                     std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return std::vector<int32_t>{};
  };
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto list = doc.find("rewardDailyGifts");
  if (list == doc.end() || !list->is_array() || list->empty())
    return fail("\"rewardDailyGifts\" must be a list of gold amounts");
  std::vector<int32_t> out;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& v = (*list)[i];
    // The type test comes first, since get would throw on a string. One bad entry, even 5.0,
    // refuses the whole table.
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > INT32_MAX)
      return fail("rewardDailyGifts[" + std::to_string(i) +
                  "] must be a whole number of 1 or more");
    out.push_back(int32_t(v.get<int64_t>()));
  }
  return out;
}

DailyGift DailyGift::Load(const engine::Resources& resources) {
  std::string error;
  std::vector<int32_t> table;
  if (engine::TextResult text = resources.ReadText(kTablePath))
    table = ParseDailyGifts(*text.text, kTablePath, &error);
  else
    error = text.path + ": " + text.reason;
  // The parser refuses an empty list, so an empty table here means that reading or parsing failed
  // and `error` is set.
  if (table.empty()) engine::Log::Error("[DailyGift] no gift table, no gift offered: " + error);
  return DailyGift(std::move(table));
}

bool DailyGift::IsDue(const DataInGame& data, CalendarDate today) {
  const std::optional<CalendarDate> last = StoredDate(data.dayGift, data.monthGift, data.yearGift);
  // An earlier date is due as well: with a claim stored for May 10, May 9 counts as another day.
  return !last || *last != today;
}

bool DailyGift::ShouldOffer(const DataInGame& data, CalendarDate today) const {
  // An unset offeredOn_ differs from every date, so the first check of a run passes this test.
  return !rewardDailyGifts.empty() && IsDue(data, today) && offeredOn_ != today;
}

void DailyGift::StampClaim(DataInGame& data, CalendarDate today) {
  data.dayGift = int32_t(today.day);
  data.monthGift = int32_t(today.month);
  data.yearGift = today.year;
}

int32_t DailyGift::Draw(engine::Random& random) const {
  if (rewardDailyGifts.empty()) return 0;
  return rewardDailyGifts[size_t(random.Range(0, int(rewardDailyGifts.size())))];
}

}  // namespace player
