// Save reports for the kill test: one JSON line on a stream after each saved record and each
// committed win booking, flushed at once, so that whoever kills the process knows what the disk
// held at least at that moment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/data_in_game.h"

namespace hexaya {

class GameSession;

// {"saved":N,"hilals":H,"current":"SSSAAA","advances":P}: N counts this run's saves from 1;
// current is the reading position of the range in play; advances the level advances
// (ProgressEarnReward), which grow with every move of the position after a level.
std::string SavedLine(int64_t count, const player::DataInGame& data);
// {"booked":"SSSAAA","count":C}: C is the aya's repeat count after the booking.
std::string BookedLine(int32_t sura, int32_t aya, int32_t repeatCount);

// Hooks the saved state and the progress database of a built session to print those lines on
// `out`. The session must have been built.
void ReportSaves(GameSession& session, std::FILE* out);

}  // namespace hexaya
