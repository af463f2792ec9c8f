/*
 * Chooses a level for a date by hashing its ISO text into the level list, so no choice has to be
 * stored. The date of the last reward lives in three fields of DataInGame, which StampWin writes
 * and DoneOn compares.
 */
#include "player/daily_challenge.h"

#include "content/quran_index.h"
#include "player/ranges.h"

namespace player {

DailyChallenge DailyChallenge::ForWholeQuran(const content::QuranIndex& index) {
  return DailyChallenge(
      BuildRangeAyatList(index, 1, static_cast<int32_t>(index.quranIndexList.size())));
}

uint64_t DailyChallenge::DateHash(CalendarDate date) {
  // FNV-1a over the ISO text, then a mixing step so neighbouring dates land far apart.
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : IsoText(date)) {
    h ^= uint8_t(c);
    h *= 0x100000001b3ull;
  }
  // The shifts fold high bits into the low ones.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

std::string DailyChallenge::LevelOfDate(CalendarDate date) const {
  if (levels_.empty()) return {};
  // The remainder depends on the list's length, so adding or removing a level moves the picks of
  // other dates too.
  return levels_[size_t(DateHash(date) % levels_.size())];
}

bool DailyChallenge::DoneOn(const DataInGame& data, CalendarDate date) {
  // Fields that name no real date give an empty optional, which equals no date: not done.
  return StoredDate(data.dayChallenge, data.monthChallenge, data.yearChallenge) == date;
}

void DailyChallenge::StampWin(DataInGame& data, CalendarDate date) {
  data.dayChallenge = int32_t(date.day);
  data.monthChallenge = int32_t(date.month);
  data.yearChallenge = date.year;
}

}  // namespace player
