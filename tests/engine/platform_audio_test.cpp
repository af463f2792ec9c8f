// Sound: the silent backend's record of what would have played, and the SDL_mixer backend
// driven on the dummy audio driver (clips from memory, sources, mute, teardown order).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform/sdl_audio.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of a short tone.
std::vector<uint8_t> Wav(int samples = 2205) {
  auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  };
  std::vector<uint8_t> v;
  uint32_t data = uint32_t(samples) * 2;
  for (char c : std::string("RIFF")) v.push_back(uint8_t(c));
  put32(v, 36 + data);
  for (char c : std::string("WAVEfmt ")) v.push_back(uint8_t(c));
  put32(v, 16);
  put16(v, 1);
  put16(v, 1);
  put32(v, 22050);
  put32(v, 44100);
  put16(v, 2);
  put16(v, 16);
  for (char c : std::string("data")) v.push_back(uint8_t(c));
  put32(v, data);
  for (int i = 0; i < samples; ++i) put16(v, uint16_t(int16_t(8000 * std::sin(i * 0.1))));
  return v;
}

TEST(SilentAudioTest, RecordsEveryPlayWithItsSourceAndMute) {
  SilentAudio audio;
  EXPECT_FALSE(audio.audible());
  std::vector<uint8_t> ogg{'O', 'g', 'g', 'S', 0, 0};
  AudioClipPtr button = audio.LoadClipFromMemory(Wav(), "Button");
  AudioClipPtr recitation = audio.LoadClipFromMemory(ogg, "002255");
  ASSERT_TRUE(button && recitation);
  auto effects = audio.CreateSource("sound");
  auto music = audio.CreateSource("music");
  auto voice = audio.CreateSource("voice");

  effects->PlayOneShot(button);
  effects->PlayOneShot(button);  // two in one frame: both sound
  effects->SetMute(true);
  effects->PlayOneShot(button);
  music->clip = button;
  music->loop = true;
  music->Play();
  voice->clip = recitation;
  voice->Play();
  EXPECT_TRUE(voice->IsPlaying());
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  voice->clip = nullptr;
  voice->Play();  // nothing to play
  EXPECT_FALSE(voice->IsPlaying());

  const auto& p = audio.played();
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].source, "sound");
  EXPECT_EQ(p[0].clip, "Button");
  EXPECT_TRUE(p[0].oneShot);
  EXPECT_FALSE(p[1].muted);
  EXPECT_TRUE(p[2].muted);
  EXPECT_EQ(p[3].source, "music");
  EXPECT_TRUE(p[3].loop);
  EXPECT_FALSE(p[3].oneShot);
  EXPECT_EQ(p[4].source, "voice");
  EXPECT_EQ(p[4].clip, "002255");
  audio.ClearPlayed();
  EXPECT_TRUE(audio.played().empty());
}

TEST(SilentAudioTest, DataThatNoBackendCouldDecodeIsRefusedAlike) {
  SilentAudio audio;
  Log::Capture log;
  EXPECT_EQ(audio.LoadClipFromMemory({}, "empty"), nullptr);
  EXPECT_EQ(audio.LoadClipFromMemory({'<', 'h', 't', 'm', 'l', '>'}, "error page"), nullptr);
  EXPECT_EQ(audio.LoadClip("/no/such/sound.ogg"), nullptr);
  EXPECT_TRUE(log.Contains("error page"));
  auto path = std::filesystem::temp_directory_path() /
              ("hexaya-tone-" + std::to_string(::getpid()) + ".wav");
  auto wav = Wav();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  AudioClipPtr clip = audio.LoadClip(path.string());
  std::filesystem::remove(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), path.stem().string());
}

// The dummy driver gives a device without a sound card (an SDL_AUDIODRIVER already set wins).
class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio = OpenAudio();
    if (!audio->audible()) GTEST_SKIP() << "no SDL audio device here";
  }
  std::unique_ptr<Audio> audio;
};

TEST_F(MixerAudioTest, PlaysClipsFromMemoryOnSources) {
  AudioClipPtr tone = audio->LoadClipFromMemory(Wav(), "tone");
  ASSERT_NE(tone, nullptr);
  auto music = audio->CreateSource("music");
  auto sound = audio->CreateSource("sound");
  music->clip = tone;
  music->loop = true;
  music->Play();
  EXPECT_TRUE(music->IsPlaying());
  music->SetMute(true);
  EXPECT_TRUE(music->IsPlaying());  // muted music runs on silently
  EXPECT_TRUE(music->mute());
  for (int i = 0; i < 100; ++i) sound->PlayOneShot(tone);  // more than there are channels
  sound->SetMute(true);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  Log::Capture log;
  EXPECT_EQ(audio->LoadClipFromMemory({'n', 'o', 'p', 'e', 0, 1, 2, 3}, "junk"), nullptr);
  EXPECT_EQ(audio->LoadClipFromMemory({}, "nothing"), nullptr);
  EXPECT_EQ(audio->LoadClip("/no/such/file.ogg"), nullptr);
  EXPECT_TRUE(log.Contains("junk"));
}

TEST_F(MixerAudioTest, ClipsAndSourcesMayOutliveTheAudioObject) {
  AudioClipPtr tone = audio->LoadClipFromMemory(Wav(), "tone");
  auto source = audio->CreateSource("voice");
  source->clip = tone;
  source->Play();
  source->PlayOneShot(tone);
  audio.reset();
  EXPECT_TRUE(source->IsPlaying());
  source.reset();
  tone.reset();
  // The device closed with the last of them; a new one opens.
  audio = OpenAudio();
  EXPECT_TRUE(audio->audible());
}

}  // namespace
