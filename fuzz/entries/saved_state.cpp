// The saved state at start: the input is the record under "Data" of the store; it is read with
// the recovery of an unreadable record and the last good copy, the range and visits are set up
// and the state is saved, as LoadData does.
#include "player/saved_state.h"

#include "engine/log.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::saved_state {

Verdict Run(std::string_view input) {
  ClearScratchFolder();
  engine::Log::Capture log;
  engine::KeyValueStore store(ScratchFolder() / "prefs.json");
  engine::KeyValueStore lastGood(ScratchFolder() / player::SavedState::kLastGoodFileName);
  store.SetString(player::SavedState::kDataKey, std::string(input));
  player::SavedState state(
      store, ShippedFirstPlay(), [] { return player::MakeLocalDateTime(2024, 3, 7, 16, 5, 9); },
      &lastGood);
  state.ReadStoredState();
  Expect(state.HasData(), "a start always ends with a record in play");
  state.assignCurrentProgress();
  state.setVisitDaysCounters();
  state.SaveData("fuzz");
  const auto notice = state.TakeRecoveryNotice();
  if (notice) {
    Expect(!notice->message.empty(), "the player is told about a recovery");
    return Refused("the stored record is unreadable; kept at " + notice->keptAt);
  }
  // A record read in part says in the log what it left out.
  std::string leftOut;
  for (const std::string& line : log.lines()) leftOut += (leftOut.empty() ? "" : "; ") + line;
  return Accepted(leftOut);
}

}  // namespace hexaya_fuzz::saved_state
