#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
    if (bytes.empty()) {
      Log::Warning("audio: the clip " + name + " is empty");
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
  std::shared_ptr<Device> device_;
};

}  // namespace

std::unique_ptr<Audio> OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); sound is off");
    return std::make_unique<SilentAudio>();
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("audio: cannot open the sound device (") + Mix_GetError() +
                 "); sound is off");
    // The audio system stays up, idle: closing it would wait for SDL's device-watching
    // thread to wake (up to a tenth of a second), and that before the window opens.
    return std::make_unique<SilentAudio>();
  }
  auto device = std::make_shared<Device>();
  device->Layout();
  return std::make_unique<MixerAudio>(device);
}

}  // namespace engine
