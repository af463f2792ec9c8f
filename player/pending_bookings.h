// Wins whose booking did not reach the progress database (a full disk, a folder that cannot be
// written) stay in the saved state, in `pendingBookings`, and are booked at the next win or
// start; and a reading history lost with a damaged database is told back from what the saved
// state knows.
#pragma once

#include <cstdint>
#include <vector>

#include "player/data_in_game.h"
#include "player/ranges.h"
#include "player/sqlite_helper.h"

namespace content {
class QuranIndex;
}

namespace player {

// Books what the record holds as pending, oldest first, until one fails again. The number
// booked; the record keeps the rest (the caller saves it).
int BookPending(SqliteHelper& db, DataInGame& data);

// Books one won aya after what is pending. True when it was booked; otherwise it joins the
// pending ayat of the record.
bool BookWin(SqliteHelper& db, DataInGame& data, int32_t sura, int32_t aya);

// The ayat the reading positions of the record show as read: in each range but the custom one
// (which jumps anywhere), every aya from the range's start up to the furthest position reached,
// once each (a group of joined ayat that holds the position is still in play). Only a guess where
// the player also jumped ahead from the levels screen, so it is used only when a damaged database
// yielded nothing at all.
std::vector<AyaReadCount> HistoryFromPositions(const DataInGame& data, const RangesData& ranges,
                                               const content::QuranIndex& index);

}  // namespace player
