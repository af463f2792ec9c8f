#include "engine/deferred_audio.h"

#include <algorithm>

namespace engine {
namespace {

// A clip asked for before the device opened: where its sound is, and the device's clip later.
class DeferredClip : public AudioClip {
 public:
  explicit DeferredClip(std::string name) : AudioClip(std::move(name)) {}
  std::string path;            // a file, or
  std::vector<uint8_t> bytes;  // encoded bytes in memory
  bool fromMemory = false;
  AudioClipPtr real;  // set by Open, under the shared mutex
};

}  // namespace

struct DeferredAudio::Shared {
  std::mutex mutex;
  std::unique_ptr<Audio> device;  // set once by Open
  bool opened = false;
  std::vector<std::weak_ptr<DeferredClip>> clips;  // under mutex
  std::vector<class DeferredSource*> sources;      // main thread only

  AudioClipPtr Resolve(const AudioClipPtr& clip) {
    auto* deferred = dynamic_cast<DeferredClip*>(clip.get());
    if (!deferred) return clip;
    std::lock_guard lock(mutex);
    return deferred->real;
  }
};

// A source that records what it is asked until the device opens, then drives the device's own.
class DeferredSource : public AudioSource {
 public:
  DeferredSource(std::shared_ptr<DeferredAudio::Shared> shared, std::string name)
      : shared_(std::move(shared)), name_(std::move(name)) {
    shared_->sources.push_back(this);
  }
  ~DeferredSource() override { std::erase(shared_->sources, this); }

  void Play() override {
    playing_ = clip != nullptr;
    if (!real_) return;
    real_->clip = shared_->Resolve(clip);
    real_->loop = loop;
    real_->Play();
  }
  void Stop() override {
    playing_ = false;
    if (real_) real_->Stop();
  }
  bool IsPlaying() const override { return real_ ? real_->IsPlaying() : playing_; }
  void PlayOneShot(const AudioClipPtr& oneShot) override {
    if (real_) real_->PlayOneShot(shared_->Resolve(oneShot));
  }
  void SetMute(bool muted) override {
    mute_ = muted;
    if (real_) real_->SetMute(muted);
  }

  // Takes a source of the device and brings it to where this one stands.
  void Bind(Audio& device) {
    real_ = device.CreateSource(name_);
    real_->SetMute(mute_);
    if (playing_) Play();
  }

 private:
  std::shared_ptr<DeferredAudio::Shared> shared_;
  std::string name_;
  std::unique_ptr<AudioSource> real_;
  bool playing_ = false;
};

DeferredAudio::DeferredAudio() : shared_(std::make_shared<Shared>()) {}
DeferredAudio::~DeferredAudio() = default;

AudioClipPtr DeferredAudio::LoadClip(const std::string& path) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->opened) return shared_->device->LoadClip(path);
  auto clip = std::make_shared<DeferredClip>(path);
  clip->path = path;
  shared_->clips.push_back(clip);
  return clip;
}

AudioClipPtr DeferredAudio::LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                               const std::string& name) {
  Audio* device = nullptr;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->opened) {
      device = shared_->device.get();  // fixed from now on
    } else {
      auto clip = std::make_shared<DeferredClip>(name);
      clip->bytes = bytes;
      clip->fromMemory = true;
      shared_->clips.push_back(clip);
      return clip;
    }
  }
  return device->LoadClipFromMemory(bytes, name);
}

std::unique_ptr<AudioSource> DeferredAudio::CreateSource(const std::string& name) {
  if (opened()) return shared_->device->CreateSource(name);
  return std::make_unique<DeferredSource>(shared_, name);
}

bool DeferredAudio::audible() const { return !opened() || shared_->device->audible(); }

bool DeferredAudio::opened() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->opened;
}

void DeferredAudio::Open(std::unique_ptr<Audio> device) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->opened) return;
    shared_->device = device ? std::move(device) : std::make_unique<SilentAudio>();
    for (const auto& weak : shared_->clips)
      if (auto clip = weak.lock()) {
        clip->real = clip->fromMemory
                         ? shared_->device->LoadClipFromMemory(clip->bytes, clip->name())
                         : shared_->device->LoadClip(clip->path);
        clip->bytes = {};
      }
    shared_->clips.clear();
    shared_->opened = true;
  }
  const std::vector<DeferredSource*> sources = shared_->sources;
  for (DeferredSource* s : sources) s->Bind(*shared_->device);
}

}  // namespace engine
