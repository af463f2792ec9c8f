// The stand-in for a sound device opened after the first picture: what the game asked of its
// sources before the device opened is what the device plays once it has.
#include "engine/deferred_audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "build_config.h"

using namespace engine;

namespace {

std::string Sound(const char* file) {
  const char* root = std::getenv("HEXAYA_ASSETS");
  return (std::filesystem::path(root ? root : HEXAYA_SOURCE_ASSETS) / "sounds" / file).string();
}

class DeferredAudioTest : public ::testing::Test {
 protected:
  // Opens the stand-in on a silent device that records what it plays.
  const std::vector<SilentAudio::Played>& Open() {
    auto device = std::make_unique<SilentAudio>();
    silent = device.get();
    audio.Open(std::move(device));
    return silent->played();
  }
  DeferredAudio audio;
  SilentAudio* silent = nullptr;
};

TEST_F(DeferredAudioTest, WhatWasAskedBeforeTheDeviceOpenedPlaysWhenItDoes) {
  AudioClipPtr music = audio.LoadClip(Sound("music.ogg"));
  AudioClipPtr button = audio.LoadClip(Sound("Button.ogg"));
  ASSERT_TRUE(music && button);
  auto musicSource = audio.CreateSource("musicSource");
  auto effects = audio.CreateSource("soundSource");
  auto stopped = audio.CreateSource("audioSource");
  musicSource->clip = music;
  musicSource->loop = true;
  musicSource->SetMute(true);
  musicSource->Play();
  effects->PlayOneShot(button);  // momentary: gone by the time the device opens
  stopped->clip = button;
  stopped->Play();
  stopped->Stop();
  EXPECT_TRUE(musicSource->IsPlaying());
  EXPECT_FALSE(stopped->IsPlaying());
  EXPECT_TRUE(audio.audible());
  EXPECT_FALSE(audio.opened());

  const auto& played = Open();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].source, "musicSource");
  EXPECT_EQ(played[0].clip, "music");  // the device's own clip, loaded from the file
  EXPECT_TRUE(played[0].loop);
  EXPECT_TRUE(played[0].muted);
  EXPECT_TRUE(musicSource->IsPlaying());
  EXPECT_FALSE(audio.audible()) << "the device's answer now";

  // From now on the sources drive the device at once.
  effects->PlayOneShot(button);
  musicSource->SetMute(false);
  musicSource->Play();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[1].clip, "Button");
  EXPECT_TRUE(played[1].oneShot);
  EXPECT_FALSE(played[2].muted);
}

TEST_F(DeferredAudioTest, AfterOpeningClipsAndSourcesAreTheDevicesOwn) {
  const auto& played = Open();
  EXPECT_TRUE(audio.opened());
  EXPECT_EQ(audio.LoadClip(Sound("no-such-sound.ogg")), nullptr) << "the device's answer";
  auto source = audio.CreateSource("late");
  source->clip = audio.LoadClip(Sound("word_correct.wav"));
  source->Play();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].source, "late");
  EXPECT_EQ(played[0].clip, "word_correct");
}

TEST_F(DeferredAudioTest, AClipDecodedOnAWorkerBeforeTheDeviceOpenedPlaysAfter) {
  // A real clip: the device decodes what it is handed.
  std::ifstream file(Sound("Button.ogg"), std::ios::binary);
  const std::vector<uint8_t> ogg{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(ogg.empty());
  AudioClipPtr recitation;
  std::thread worker([&] { recitation = audio.LoadClipFromMemory(ogg, "002255"); });
  worker.join();
  ASSERT_TRUE(recitation);
  auto voice = audio.CreateSource("audioSource");
  voice->clip = recitation;
  voice->Play();
  const auto& played = Open();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "002255");
  EXPECT_FALSE(played[0].loop);
}

}  // namespace
