// A stand-in for a sound device opened later, so that start-up never waits for the device (on
// some machines opening it takes longer than drawing the first picture).
//
// Clips loaded and sources made before Open remember what was asked of them; Open hands them
// over to the real device: every clip is loaded there, every source gets its clip, loop and
// mute, and a source that was playing starts. A one-shot asked for before Open is dropped (an
// effect sounding late is worse than none). After Open, everything goes straight to the device.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine {

class DeferredAudio : public Audio {
 public:
  DeferredAudio();
  ~DeferredAudio() override;

  AudioClipPtr LoadClip(const std::string& path) override;
  // Safe from a worker thread, before or after Open.
  AudioClipPtr LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                  const std::string& name) override;
  std::unique_ptr<AudioSource> CreateSource(const std::string& name) override;
  // Until Open, as if it will be heard.
  bool audible() const override;

  // Binds the device (main thread, once; a null device is taken as silence).
  void Open(std::unique_ptr<Audio> device);
  bool opened() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
