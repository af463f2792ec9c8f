// Sound: the silent backend's record of what would have played, the SDL_mixer backend driven
// on the dummy audio driver (clips from memory, sources, mute, teardown order), and the limits
// of clips decoded from memory (a small file of hours of silence).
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
#include "engine/vorbis_decode.h"
#include "silent_ogg.h"

using namespace engine;
using testing_audio::MakeSilentOgg;

namespace {

// A mono 16-bit WAV of a short tone.
std::vector<uint8_t> Wav(int samples = 2205) {
  // WAV fields are little-endian; writing them byte by byte gives the same file on any host.
  auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  };
  std::vector<uint8_t> v;
  // Two bytes per mono sample: the default 2205 samples make 4410 bytes, a tenth of a second at
  // 22050 Hz.
  uint32_t data = uint32_t(samples) * 2;
  for (char c : std::string("RIFF")) v.push_back(uint8_t(c));
  // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data chunk header make 36, plus the samples. The default gives 4446.
  put32(v, 36 + data);
  for (char c : std::string("WAVEfmt ")) v.push_back(uint8_t(c));
  put32(v, 16);
  // Format 1 is uncompressed PCM, followed by the channel count, also 1.
  put16(v, 1);
  put16(v, 1);
  put32(v, 22050);
  // Bytes per second: 22050 samples of 2 bytes. This and the block size of 2 below must agree with
  // the rate, channels and bit depth.
  put32(v, 44100);
  put16(v, 2);
  put16(v, 16);
  for (char c : std::string("data")) v.push_back(uint8_t(c));
  put32(v, data);
  // The peak of 8000 stays well inside the 16-bit range. Going through int16_t first keeps the
  // two's complement bits of negative samples.
  for (int i = 0; i < samples; ++i) put16(v, uint16_t(int16_t(8000 * std::sin(i * 0.1))));
  return v;
}

TEST(SilentAudioTest, RecordsEveryPlayWithItsSourceAndMute) {
  SilentAudio audio;
  EXPECT_FALSE(audio.audible());
  std::vector<uint8_t> ogg = MakeSilentOgg({});
  AudioClipPtr button = audio.LoadClipFromMemory(Wav(), "Button");
  AudioClipPtr recitation = audio.LoadClipFromMemory(ogg, "002255");
  ASSERT_TRUE(button && recitation);
  auto effects = audio.CreateSource("sound");
  auto music = audio.CreateSource("music");
  auto voice = audio.CreateSource("voice");

  effects->PlayOneShot(button);
  effects->PlayOneShot(button);  // two in one frame: both sound
  // Muting does not suppress the record; the next play is still listed, marked as muted.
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
  // Three one-shots, one music and one voice play. The play without a clip adds nothing. ASSERT
  // stops here on a wrong count, before the indexing below could run past the end.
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
  // The process id in the name keeps test runs in parallel from sharing a file.
  auto path = std::filesystem::temp_directory_path() /
              ("hexaya-tone-" + std::to_string(::getpid()) + ".wav");
  auto wav = Wav();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadClip opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  AudioClipPtr clip = audio.LoadClip(path.string());
  // Removed before the assertion, so a failed load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), path.stem().string());
}

// Counts what the decoder hands on.
struct CountingSink : PcmSink {
  bool Begin(const VorbisFormat& f, std::string*) override {
    began = true;
    format = f;
    return true;
  }
  bool Write(const int16_t* samples, size_t n, std::string*) override {
    // n counts frames, not samples: a stereo block of n frames holds 2n values, and each is
    // checked for sound.
    for (size_t i = 0; i < n * size_t(format.channels); ++i) loud = loud || samples[i] != 0;
    frames += n;
    return true;
  }
  // Stays false when a clip is refused from its header, which separates that from a stop in the
  // middle of decoding.
  bool began = false;
  VorbisFormat format;
  size_t frames = 0;
  bool loud = false;
};

TEST(ClipLimitsTest, AShortClipDecodesWhole) {
  for (auto [rate, channels] : {std::pair{8000, 1}, std::pair{44100, 2}}) {
    SCOPED_TRACE(rate);
    CountingSink sink;
    VorbisFormat format;
    std::string error;
    ASSERT_TRUE(DecodeVorbis(MakeSilentOgg({rate, channels, 3.0}), ClipLimits{}, kMixFormat, sink,
                             &format, &error))
        << error;
    EXPECT_EQ(format.rate, rate);
    EXPECT_EQ(format.channels, channels);
    // The tolerance is 50 ms: at 8000 Hz, 24000 frames give or take 400. The sink counts frames at
    // the clip's own rate, not the mixer's.
    EXPECT_NEAR(double(format.declaredFrames), 3.0 * rate, 0.05 * rate);
    EXPECT_NEAR(double(sink.frames), 3.0 * rate, 0.05 * rate);
    EXPECT_FALSE(sink.loud);
  }
}

// Each row breaks one limit and names the reason. In the second, 20 s exceeds 10 s and is reported
// as 0.3 minutes. In the third, 20 s is well within 900 s, so only the byte limit of 1 MB can
// refuse it.
TEST(ClipLimitsTest, ALongOrLargeClipIsRefusedFromItsHeaderBeforeDecoding) {
  struct Case {
    const char* what;
    testing_audio::SilentOgg ogg;
    ClipLimits limits;
    const char* reason;
  } cases[] = {
      // A valid file of about a hundred kilobytes that decodes to gigabytes.
      {"four hours", {8000, 1, 4 * 3600.0}, {}, "declares 240.0 minutes, more than the 15.0"},
      {"past the minutes", {8000, 1, 20.0}, {10, 200u << 20}, "declares 0.3 minutes"},
      // 20 s of 8 kHz mono played as 44.1 kHz stereo: 3.4 MB.
      {"past the bytes", {8000, 1, 20.0}, {900, 1u << 20}, "declares 3 MB of samples, more than 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = MakeSilentOgg(c.ogg);
    // Confirms the premise of the four-hour row: the file itself is under 1 MB, so its size gives
    // no hint of what it decodes to.
    if (c.ogg.seconds > 3600) {
      EXPECT_LT(bytes.size(), 1u << 20);
    }
    CountingSink sink;
    std::string error;
    EXPECT_FALSE(DecodeVorbis(bytes, c.limits, kMixFormat, sink, nullptr, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // No Begin and no frames: the refusal came before the sink was given anything.
    EXPECT_FALSE(sink.began);
    EXPECT_EQ(sink.frames, 0u);
  }
}

TEST(ClipLimitsTest, AStreamHoldingMoreThanItDeclaresStopsAtTheLimit) {
  // 30 s of sound whose granule positions claim 3 s: the header check passes.
  std::vector<uint8_t> bytes = MakeSilentOgg({8000, 1, 30.0, 3.0});
  const ClipLimits limits{10, 200u << 20};
  CountingSink sink;
  VorbisFormat format;
  std::string error;
  EXPECT_FALSE(DecodeVorbis(bytes, limits, kMixFormat, sink, &format, &error));
  EXPECT_NEAR(double(format.declaredFrames), 3.0 * 8000, 0.1 * 8000);
  // The 10 s limit is 0.17 minutes, shown rounded as 0.2.
  EXPECT_NE(error.find("holds more than 0.2 minutes"), std::string::npos) << error;
  EXPECT_NE(error.find("decoding stopped"), std::string::npos) << error;
  EXPECT_TRUE(sink.began);
  // Decoding must hand on no more than 80000 frames, yet more than 72000. The lower bound proves
  // that it stopped near the limit and not at the declared 3 s.
  EXPECT_LE(sink.frames, size_t(10 * 8000));
  EXPECT_GT(sink.frames, size_t(9 * 8000));
}

TEST(ClipLimitsTest, DataThatIsNoVorbisStreamIsRefused) {
  std::vector<uint8_t> good = MakeSilentOgg({});
  // Vorbis needs three header packets before any sound, and 60 bytes end before they are complete.
  // The junk below has only the Ogg page marker and two bytes.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 60);
  std::vector<uint8_t> junk{'O', 'g', 'g', 'S', 0, 0};
  for (const auto* bytes : {&cut, &junk}) {
    CountingSink sink;
    std::string error;
    EXPECT_FALSE(DecodeVorbis(*bytes, ClipLimits{}, kMixFormat, sink, nullptr, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(sink.frames, 0u);
  }
}

TEST(SilentAudioTest, AClipPastTheLimitsIsRefusedAsWithSound) {
  SilentAudio audio;
  Log::Capture log;
  EXPECT_EQ(audio.LoadClipFromMemory(MakeSilentOgg({8000, 1, 4 * 3600.0}), "002255"), nullptr);
  EXPECT_TRUE(log.Contains("002255: the stream declares 240.0 minutes"));
  // Limits are read at each load, so a change applies to clips loaded afterwards. The 30 s clip
  // declares 3 s and passes the header check, so it is refused while decoding.
  audio.memoryClipLimits.maxSeconds = 10;
  EXPECT_EQ(audio.LoadClipFromMemory(MakeSilentOgg({8000, 1, 30.0, 3.0}), "002256"), nullptr);
  EXPECT_TRUE(log.Contains("002256: the stream holds more than"));
  // A 5 s clip still loads under the 10 s limit, so the lowered limit does not simply refuse
  // everything.
  EXPECT_NE(audio.LoadClipFromMemory(MakeSilentOgg({8000, 1, 5.0}), "002257"), nullptr);
}

// The dummy driver gives a device without a sound card (an SDL_AUDIODRIVER already set wins).
class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before OpenAudio, which picks the driver. The final 0 keeps a value that is
    // already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio = OpenAudio();
    // Skipping in SetUp also skips the test body, so the tests below can rely on an audible
    // backend.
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
  // Asking for more one-shots than can sound at once must be harmless. The result is not checked,
  // only that the calls return.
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

TEST_F(MixerAudioTest, OggClipsAreDecodedWithinTheLimits) {
  AudioClipPtr shortClip = audio->LoadClipFromMemory(MakeSilentOgg({22050, 1, 2.0}), "short");
  ASSERT_NE(shortClip, nullptr);
  auto voice = audio->CreateSource("voice");
  voice->clip = shortClip;
  voice->Play();
  EXPECT_TRUE(voice->IsPlaying());
  voice->Stop();

  Log::Capture log;
  // Twenty minutes of silence, 80 KB as a download, would be 211 MB of samples.
  EXPECT_EQ(audio->LoadClipFromMemory(MakeSilentOgg({8000, 1, 20 * 60.0}), "long"), nullptr);
  EXPECT_TRUE(log.Contains("long: the stream declares 20.0 minutes"));
  // Ten seconds, with 200 MB of samples left as room so that the length is what refuses the next
  // clip.
  audio->memoryClipLimits = {10, 200u << 20};
  EXPECT_EQ(audio->LoadClipFromMemory(MakeSilentOgg({8000, 1, 30.0, 3.0}), "lying"), nullptr);
  EXPECT_TRUE(log.Contains("lying: the stream holds more than"));
  EXPECT_NE(audio->LoadClipFromMemory(MakeSilentOgg({8000, 1, 5.0}), "fits"), nullptr);
}

// Clips and sources have to keep what they need of the device alive themselves, since callers may
// drop the audio object first.
TEST_F(MixerAudioTest, ClipsAndSourcesMayOutliveTheAudioObject) {
  AudioClipPtr tone = audio->LoadClipFromMemory(Wav(), "tone");
  auto source = audio->CreateSource("voice");
  source->clip = tone;
  source->Play();
  source->PlayOneShot(tone);
  // Dropped while the source is still playing, the hardest order: the next check needs the device
  // to be open still.
  audio.reset();
  EXPECT_TRUE(source->IsPlaying());
  source.reset();
  tone.reset();
  // The device closed with the last of them; a new one opens.
  audio = OpenAudio();
  EXPECT_TRUE(audio->audible());
}

}  // namespace
