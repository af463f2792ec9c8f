#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

constexpr int kEffectChannels = 24;
constexpr int kEffectTag = 1;

class MixerSource;

// The open device; clips and sources keep it open as long as they live. Channels
// 0..reserved-1 play the sources' own clips; the rest are shared by one-shot effects.
struct Device {
  int reserved = 0;
  int rate = kMixFormat.rate;  // the format the device was opened in
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = kMixFormat.channels;
  std::vector<const MixerSource*> effectOwner;  // per channel: the source that started it
  ~Device() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void Layout() {
    int total = reserved + kEffectChannels;
    Mix_AllocateChannels(total);
    Mix_ReserveChannels(reserved);
    if (reserved > 0) Mix_GroupChannels(0, reserved - 1, -1);
    Mix_GroupChannels(reserved, total - 1, kEffectTag);
    effectOwner.resize(size_t(total), nullptr);
  }
};

class MixerClip : public AudioClip {
 public:
  MixerClip(std::string name, Mix_Chunk* chunk, std::shared_ptr<Device> device)
      : AudioClip(std::move(name)), chunk_(chunk), device_(std::move(device)) {}
  ~MixerClip() override { Mix_FreeChunk(chunk_); }  // halts the channels still playing it
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
  std::shared_ptr<Device> device_;
};

class MixerSource : public AudioSource {
 public:
  MixerSource(std::string name, std::shared_ptr<Device> device)
      : name_(std::move(name)), device_(std::move(device)) {
    channel_ = device_->reserved++;
    device_->Layout();
  }
  ~MixerSource() override {
    Mix_HaltChannel(channel_);
    ForOwnEffects([](int ch) { Mix_HaltChannel(ch); });
    for (auto& o : device_->effectOwner)
      if (o == this) o = nullptr;
  }

  void Play() override {
    Mix_HaltChannel(channel_);
    playing_ = nullptr;
    auto* c = dynamic_cast<MixerClip*>(clip.get());
    if (!c) return;
    Mix_Volume(channel_, Volume());
    if (Mix_PlayChannel(channel_, c->chunk(), loop ? -1 : 0) < 0) {
      Log::Warning("audio: " + name_ + " cannot play " + c->name() + ": " + Mix_GetError());
      return;
    }
    playing_ = clip;  // kept alive while it plays
  }
  void Stop() override {
    Mix_HaltChannel(channel_);
    playing_ = nullptr;
  }
  bool IsPlaying() const override { return playing_ && Mix_Playing(channel_) != 0; }

  void PlayOneShot(const AudioClipPtr& oneShot) override {
    auto* c = dynamic_cast<MixerClip*>(oneShot.get());
    if (!c) return;
    int ch = Mix_GroupAvailable(kEffectTag);
    if (ch < 0) ch = Mix_GroupOldest(kEffectTag);  // all busy: the oldest effect gives way
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    Mix_Volume(ch, Volume());
    if (Mix_PlayChannel(ch, c->chunk(), 0) >= 0) device_->effectOwner[size_t(ch)] = this;
  }

  void SetMute(bool muted) override {
    mute_ = muted;
    Mix_Volume(channel_, Volume());
    ForOwnEffects([&](int ch) { Mix_Volume(ch, Volume()); });
  }

 private:
  int Volume() const { return mute_ ? 0 : MIX_MAX_VOLUME; }
  template <class F>
  void ForOwnEffects(F f) {
    for (size_t ch = 0; ch < device_->effectOwner.size(); ++ch)
      if (device_->effectOwner[ch] == this && Mix_Playing(int(ch))) f(int(ch));
  }

  std::string name_;
  std::shared_ptr<Device> device_;
  int channel_ = 0;
  AudioClipPtr playing_;
};

// Converts decoded samples to the device's format as they come, into one growing buffer that
// the chunk then owns, so a clip never sits in memory twice.
class DeviceSink : public PcmSink {
 public:
  DeviceSink(const Device& device, size_t maxBytes) : device_(device), maxBytes_(maxBytes) {}
  ~DeviceSink() override {
    if (stream_) SDL_FreeAudioStream(stream_);
    SDL_free(buffer_);
  }

  bool Begin(const VorbisFormat& f, std::string* error) override {
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(f.channels), f.rate, device_.format,
                                 Uint8(device_.channels), device_.rate);
    if (!stream_) return Fail(error, std::string("no converter: ") + SDL_GetError());
    streamChannels_ = f.channels;
    if (f.declaredFrames > 0) {
      const double bytes = double(f.declaredFrames) * device_.rate / f.rate * FrameBytes();
      Reserve(size_t(std::min(bytes, double(maxBytes_))) + 4096);
    }
    return true;
  }
  bool Write(const int16_t* samples, size_t frames, std::string* error) override {
    const int bytes = int(frames * sizeof(int16_t) * size_t(streamChannels_));
    if (SDL_AudioStreamPut(stream_, samples, bytes) != 0)
      return Fail(error, std::string("cannot convert: ") + SDL_GetError());
    return Drain(error);
  }
  bool Finish(std::string* error) {
    if (SDL_AudioStreamFlush(stream_) != 0)
      return Fail(error, std::string("cannot convert: ") + SDL_GetError());
    return Drain(error);
  }
  // The converted samples as a chunk that frees them; null when there are none.
  Mix_Chunk* TakeChunk() {
    if (length_ == 0) return nullptr;
    if (void* exact = SDL_realloc(buffer_, length_)) buffer_ = static_cast<Uint8*>(exact);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer_, Uint32(length_));
    if (chunk) {
      chunk->allocated = 1;  // Mix_FreeChunk releases the samples with SDL_free
      buffer_ = nullptr;
    }
    return chunk;
  }

 private:
  static bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
  }
  int FrameBytes() const { return (SDL_AUDIO_BITSIZE(device_.format) / 8) * device_.channels; }
  bool Reserve(size_t bytes) {
    if (bytes <= capacity_) return true;
    // Doubling, but never far past the limit the decoder stops at.
    size_t grown = std::max(bytes, std::min(capacity_ * 2, maxBytes_ + (64u << 10)));
    void* p = SDL_realloc(buffer_, grown);
    if (!p) return false;
    buffer_ = static_cast<Uint8*>(p);
    capacity_ = grown;
    return true;
  }
  bool Drain(std::string* error) {
    const int available = SDL_AudioStreamAvailable(stream_);
    if (available <= 0) return true;
    if (!Reserve(length_ + size_t(available))) return Fail(error, "out of memory");
    const int got = SDL_AudioStreamGet(stream_, buffer_ + length_, available);
    if (got < 0) return Fail(error, std::string("cannot convert: ") + SDL_GetError());
    length_ += size_t(got);
    return true;
  }

  const Device& device_;
  size_t maxBytes_;
  SDL_AudioStream* stream_ = nullptr;
  int streamChannels_ = 1;
  Uint8* buffer_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

class MixerAudio : public Audio {
 public:
  explicit MixerAudio(std::shared_ptr<Device> device) : device_(std::move(device)) {}

  AudioClipPtr LoadClip(const std::string& path) override {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      Log::Warning("audio: cannot load the sound " + path + ": " + Mix_GetError());
      return nullptr;
    }
    return std::make_shared<MixerClip>(std::filesystem::path(path).stem().string(), chunk, device_);
  }

  AudioClipPtr LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                  const std::string& name) override {
    if (bytes.size() < 4) {
      Log::Warning("audio: the clip " + name + " is empty");
      return nullptr;
    }
    if (std::memcmp(bytes.data(), "OggS", 4) == 0) return LoadVorbis(bytes, name);
    // Only WAV goes to the mixer's own loaders: they decode a whole file at once, and of the
    // formats they take only WAV cannot grow far past its size.
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0) {
      Log::Warning("audio: cannot decode the clip " + name + ": not a WAV or Ogg Vorbis clip");
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Closed here: SDL_mixer does not close it on every failure path.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
      Log::Warning("audio: cannot decode the clip " + name + ": " + Mix_GetError());
      return nullptr;
    }
    return std::make_shared<MixerClip>(name, chunk, device_);
  }

  std::unique_ptr<AudioSource> CreateSource(const std::string& name) override {
    return std::make_unique<MixerSource>(name, device_);
  }
  bool audible() const override { return true; }

 private:
  AudioClipPtr LoadVorbis(const std::vector<uint8_t>& bytes, const std::string& name) {
    const PlayFormat play{device_->rate, device_->channels};
    DeviceSink sink(*device_, memoryClipLimits.maxPcmBytes);
    std::string error;
    Mix_Chunk* chunk = nullptr;
    if (DecodeVorbis(bytes, memoryClipLimits, play, sink, nullptr, &error) && sink.Finish(&error)) {
      chunk = sink.TakeChunk();
      if (!chunk) error = Mix_GetError();
    }
    if (!chunk) {
      Log::Warning("audio: cannot decode the clip " + name + ": " + error);
      return nullptr;
    }
    return std::make_shared<MixerClip>(name, chunk, device_);
  }

  std::shared_ptr<Device> device_;
};

}  // namespace

std::unique_ptr<Audio> OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); sound is off");
    return std::make_unique<SilentAudio>();
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kMixFormat.rate, MIX_DEFAULT_FORMAT, kMixFormat.channels, 1024) != 0) {
    Log::Warning(std::string("audio: cannot open the sound device (") + Mix_GetError() +
                 "); sound is off");
    // The audio system stays up, idle: closing it would wait for SDL's device-watching
    // thread to wake (up to a tenth of a second), and that before the window opens.
    return std::make_unique<SilentAudio>();
  }
  auto device = std::make_shared<Device>();
  Mix_QuerySpec(&device->rate, &device->format, &device->channels);
  device->Layout();
  return std::make_unique<MixerAudio>(device);
}

}  // namespace engine
