/*
 * Attaches to a session's save and booking callbacks and prints one JSON line for each, flushed at
 * once so it does not wait in the stream's buffer.
 */
#include "app/save_report.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/game_scene.h"
#include "content/quran_index.h"

namespace hexaya {

std::string SavedLine(int64_t count, const player::DataInGame& data) {
  std::string current;
  // The position stays an empty string when there is no progress or no filled slot for the current
  // range.
  if (data.rangesProgress)
    if (const auto* slot = data.rangesProgress->Slot(data.currentRangeName); slot && *slot)
      current = (*slot)->current;
  nlohmann::ordered_json j;
  j["saved"] = count;
  j["hilals"] = data.hilals;
  j["current"] = current;
  j["advances"] = data.ProgressEarnReward;
  return j.dump();
}

std::string BookedLine(int32_t sura, int32_t aya, int32_t repeatCount) {
  nlohmann::ordered_json j;
  j["booked"] = content::QuranIndex::PosToId(sura, aya);
  j["count"] = repeatCount;
  return j.dump();
}

void ReportSaves(GameSession& session, std::FILE* out) {
  auto put = [out](const std::string& line) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
  };
  // The count is shared because copying the callback would otherwise copy the counter and number
  // saves separately.
  auto saves = std::make_shared<int64_t>(0);
  session.savedState().OnSaved = [put, saves](const player::DataInGame& data) {
    put(SavedLine(++*saves, data));
  };
  session.database().OnBooked = [put](int32_t sura, int32_t aya, int32_t repeatCount) {
    put(BookedLine(sura, aya, repeatCount));
  };
}

}  // namespace hexaya
