// Sound: clips, and sources that play them (one source per purpose: music, effects, voice).
// The SDL_mixer backend lives in engine/platform/sdl_audio.h; SilentAudio plays nothing and
// keeps a record of what would have sounded, for headless runs and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/vorbis_decode.h"

namespace engine {

// The format the mixer is opened in; clips decoded from memory are counted in it.
inline constexpr PlayFormat kMixFormat{44100, 2};

// Decoded sound, ready to play. Backends subclass it.
class AudioClip {
 public:
  virtual ~AudioClip() = default;
  const std::string& name() const { return name_; }

 protected:
  explicit AudioClip(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A player. Play/Stop drive its own clip (one at a time, optionally looping); PlayOneShot
// overlaps any number of clips on top. Mute silences both but lets them run on.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  AudioClipPtr clip;
  bool loop = false;

  // Starts clip from its beginning (a null clip stops the source).
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void PlayOneShot(const AudioClipPtr& oneShot) = 0;
  virtual void SetMute(bool muted) = 0;
  bool mute() const { return mute_; }

 protected:
  bool mute_ = false;
};

class Audio {
 public:
  virtual ~Audio() = default;
  // How long and large a clip decoded from memory may be; set before any load starts.
  ClipLimits memoryClipLimits;
  // A sound file (WAV or Ogg Vorbis). Null, logged, when it is missing or cannot be decoded.
  virtual AudioClipPtr LoadClip(const std::string& path) = 0;
  // Encoded bytes held in memory, such as a downloaded clip: Ogg Vorbis within
  // memoryClipLimits (DecodeVorbis), or WAV. Null, logged with the reason, when they cannot be
  // decoded or pass the limits. Safe to call from a worker thread.
  virtual AudioClipPtr LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                          const std::string& name) = 0;
  // A new player; name identifies it in logs and in SilentAudio's record.
  virtual std::unique_ptr<AudioSource> CreateSource(const std::string& name) = 0;
  // False for SilentAudio: nothing is heard.
  virtual bool audible() const = 0;
};

// Plays nothing; records every play so that tests can check what would have been heard.
// Without a clock, a source plays from Play until Stop or the next Play.
class SilentAudio : public Audio {
 public:
  struct Played {
    std::string source;
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    bool muted = false;
  };

  AudioClipPtr LoadClip(const std::string& path) override;
  AudioClipPtr LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                  const std::string& name) override;
  std::unique_ptr<AudioSource> CreateSource(const std::string& name) override;
  bool audible() const override { return false; }

  // Every play in order, shared with the sources (it outlives this object if they do).
  const std::vector<Played>& played() const { return *log_; }
  void ClearPlayed() { log_->clear(); }

 private:
  std::shared_ptr<std::vector<Played>> log_ = std::make_shared<std::vector<Played>>();
};

}  // namespace engine
