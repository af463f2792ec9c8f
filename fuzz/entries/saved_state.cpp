// The saved state at start: the input is the record under "Data" of the store; it is read with
// the recovery of an unreadable record and the last good copy, the range and visits are set up
// and the state is saved, as LoadData does.
//
// All in memory: the stores save through MemoryFileOps, into a folder that does not exist on
// disk. Saved to disk, every input cost three flushed saves (the store, the last good copy, the
// copy kept aside), each a file flush and a folder flush of some 10 ms here, and a log line on
// the console: 100 to 400 inputs a second.
#include "player/saved_state.h"

#include "engine/log.h"
#include "fuzz/entries/memory_file_ops.h"
#include "fuzz/entries/scratch_folder.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::saved_state {

Verdict Run(std::string_view input) {
  engine::Log::Capture log;
  MemoryFileOps ops;
  const std::filesystem::path folder = ScratchFolder() / "not-on-disk";
  engine::KeyValueStore store(folder / "prefs.json", &ops);
  engine::KeyValueStore lastGood(folder / player::SavedState::kLastGoodFileName, &ops);
  store.SetString(player::SavedState::kDataKey, std::string(input));
  player::SavedState state(
      store, ShippedFirstPlay(), [] { return player::MakeLocalDateTime(2024, 3, 7, 16, 5, 9); },
      &lastGood);
  state.ReadStoredState();
  Expect(state.HasData(), "a start always ends with a record in play");
  state.assignCurrentProgress();
  state.setVisitDaysCounters();
  state.SaveData("fuzz");
  Expect(ops.files.count((folder / "prefs.json").string()) == 1, "the start saves the store");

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
