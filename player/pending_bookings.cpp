/*
 * Gets wins into the progress database even when a write fails, and rebuilds a reading history
 * from stored positions. A win that cannot be written waits in pendingBookings of the record, and
 * the next BookWin or BookPending tries it again, oldest first. The record is changed in memory
 * here; saving it is left to the caller.
 */
#include "player/pending_bookings.h"

#include <set>
#include <string>
#include <utility>

#include "content/quran_index.h"
#include "engine/log.h"

namespace player {

int BookPending(SqliteHelper& db, DataInGame& data) {
  int booked = 0;
  auto& pending = data.pendingBookings;
  while (!pending.empty()) {
    const auto pos = content::QuranIndex::TryIdToPos(pending.front());
    if (!pos) {
      engine::Log::Warning("pending booking \"" + pending.front() + "\" names no aya; dropped");
      pending.erase(pending.begin());
      continue;
    }
    // An entry leaves the list after its write succeeded, so a failure keeps it and those behind
    // it, in order, for the next call.
    if (!db.addAyaProgress(pos->first, pos->second)) break;
    pending.erase(pending.begin());
    ++booked;
  }
  if (booked > 0)
    engine::Log::Info("progress database: " + std::to_string(booked) +
                      " wins kept from before booked; " + std::to_string(pending.size()) +
                      " still pending");
  return booked;
}

bool BookWin(SqliteHelper& db, DataInGame& data, int32_t sura, int32_t aya) {
  BookPending(db, data);
  if (db.addAyaProgress(sura, aya)) return true;
  data.pendingBookings.push_back(content::QuranIndex::PosToId(sura, aya));
  engine::Log::Warning("the win of " + data.pendingBookings.back() +
                       " is kept in the saved state and booked later");
  return false;
}

std::vector<AyaReadCount> HistoryFromPositions(const DataInGame& data, const RangesData& ranges,
                                               const content::QuranIndex& index) {
  // Ranges can share suras; the set keeps one entry per aya and yields them in sura and aya order.
  std::set<std::pair<int, int>> read;
  if (data.rangesProgress) {
    for (Ranges r : kAllRanges) {
      if (r == Ranges::Custom) continue;
      const auto* slot = data.rangesProgress->Slot(r);
      if (!slot || !*slot) continue;
      const auto furthest = content::QuranIndex::TryIdToPos((*slot)->lastAllowed);
      if (!furthest) continue;
      // A group of joined ayat in play has the position on its last aya: it is not won yet.
      std::pair<int, int> end = *furthest;
      const std::vector<int> group = index.GetJoinedAyat(end.first, end.second);
      // With ayat 3 to 5 joined and the position on 5, the end moves to 3, so the history stops at
      // aya 2.
      if (!group.empty()) end.second = group.front();
      const RangeData& range = ranges.Get(r);
      for (int sura = range.firstSura(); sura <= range.lastSura() && sura <= end.first; ++sura) {
        const content::QuranIndexSura* entry = index.Sura(sura);
        if (!entry) continue;
        // Suras before the furthest one count whole; in the furthest one the aya at the end is
        // still to be won and is left out.
        const int last = sura < end.first ? entry->ayat_count : end.second - 1;
        for (int aya = 1; aya <= last && aya <= entry->ayat_count; ++aya) read.insert({sura, aya});
      }
    }
  }
  std::vector<AyaReadCount> rows;
  rows.reserve(read.size());
  for (const auto& [sura, aya] : read) rows.push_back({sura, aya, 1});
  return rows;
}

}  // namespace player
