// Sound costs on the main thread: decoding a downloaded Ogg Vorbis clip in memory (done in
// the frame the recitation arrives), loading the effect table and music at start, and one
// recitation from request to playing against a server on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "build_config.h"
#include "engine/audio.h"
#include "engine/http.h"
#include "engine/platform/sdl_audio.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "player/data_in_game.h"
#include "screens/SoundManager.h"

// The test server is header-only and shared with the network tests.
#include "tests/engine/http_test_server.h"

namespace {

std::filesystem::path Assets() {
  const char* env = std::getenv("HEXAYA_ASSETS");
  return env ? env : HEXAYA_SOURCE_ASSETS;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

engine::Audio& Mixer() {
  // The dummy driver gives the SDL_mixer backend without a sound card; a set driver wins.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static std::unique_ptr<engine::Audio> audio = engine::OpenAudio();
  return *audio;
}

// A 24 s mono Vorbis track decoded to the mixer's PCM: the size of a short recitation.
void BM_DecodeOggInMemory(benchmark::State& state) {
  if (!Mixer().audible()) {
    state.SkipWithError("no SDL audio device");
    return;
  }
  const std::vector<uint8_t> bytes = ReadBytes(Assets() / "sounds" / "music.ogg");
  for (auto _ : state) benchmark::DoNotOptimize(Mixer().LoadClipFromMemory(bytes, "002255"));
  state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, 24 s");
}
BENCHMARK(BM_DecodeOggInMemory)->Unit(benchmark::kMillisecond);

// Creating the manager: five effects and the music track read and decoded.
void BM_SoundManagerStart(benchmark::State& state) {
  if (!Mixer().audible()) {
    state.SkipWithError("no SDL audio device");
    return;
  }
  const screens::SoundConfig config =
      screens::LoadSoundConfig(engine::Resources::AtFolder(Assets()));
  for (auto _ : state) {
    engine::Scene scene;
    scene.CreateObject("SoundManager")->AddComponent<screens::SoundManager>(Mixer(), config);
    scene.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_SoundManagerStart)->Unit(benchmark::kMillisecond);

// LoadAyatSequence to the clip playing: request, transfer over loopback, frames, decode.
void BM_RecitationRoundTrip(benchmark::State& state) {
  if (!Mixer().audible()) {
    state.SkipWithError("no SDL audio device");
    return;
  }
  testing_http::TestHttpServer server;
  const std::vector<uint8_t> clip = ReadBytes(Assets() / "sounds" / "music.ogg");
  server.Reply("/r/002255.ogg", 200, std::string(clip.begin(), clip.end()));
  screens::SoundConfig config = screens::LoadSoundConfig(engine::Resources::AtFolder(Assets()));
  config.recitation.baseAddress = server.Url("/r/");
  engine::Scene scene;
  auto* sound =
      scene.CreateObject("SoundManager")->AddComponent<screens::SoundManager>(Mixer(), config);
  scene.Frame(1.0f / 60);
  for (auto _ : state) {
    sound->LoadAyatSequence({"002255"});
    while (!sound->audioSource->IsPlaying()) scene.Frame(1.0f / 60);
    sound->StopAyaSound();
  }
}
BENCHMARK(BM_RecitationRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
