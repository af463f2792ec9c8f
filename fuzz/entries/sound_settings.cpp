// The sound settings: parsed, and every value the game goes on to use checked usable.
#include <cmath>

#include "engine/http.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "fuzz/entries/shared.h"
#include "screens/SoundManager.h"

namespace hexaya_fuzz::sound_settings {

Verdict Run(std::string_view input) {
  engine::Log::Capture log;
  const screens::SoundConfig config = screens::ParseSoundConfig(input, "config/sound");
  for (const auto& effect : config.soundClipInfors) {
    Expect(!effect.id.empty() && engine::Resources::IsSafeResourcePath(effect.audioClip),
           "every effect kept has an id and a safe resource path");
    Expect(std::isfinite(effect.clipVolume), "every effect volume is a number");
  }
  Expect(engine::Resources::IsSafeResourcePath(config.music), "the music is a safe resource path");
  const auto& r = config.recitation;
  Expect(engine::HttpClient::IsAllowedUrl(r.baseAddress), "the recitation archive is http(s)");
  // The HTTP client turns the timeouts into milliseconds of a long.
  for (double seconds : {r.http.connectTimeoutSeconds, r.http.totalTimeoutSeconds})
    Expect(std::isfinite(seconds) && seconds > 0 && seconds * 1000.0 < 9.2e18,
           "a download timeout is a usable number of seconds");
  Expect(r.http.maxBodyBytes > 0, "a recitation may have some bytes");
  std::string leftOut;
  for (const std::string& line : log.lines()) leftOut += (leftOut.empty() ? "" : "; ") + line;
  return Accepted(leftOut);
}

}  // namespace hexaya_fuzz::sound_settings
