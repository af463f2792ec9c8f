// Sound through SDL_mixer.
#pragma once

#include <memory>

#include "engine/audio.h"

namespace engine {

// Opens the sound device. Where there is none (no sound card, a dummy driver refusing), logs
// one line and returns SilentAudio so the game goes on without sound.
std::unique_ptr<Audio> OpenAudio();

}  // namespace engine
