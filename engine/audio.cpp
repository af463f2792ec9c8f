/*
 * Stands in for a sound backend: clips are checked and named but hold no samples, and plays are
 * appended to a record. SilentAudio hands its shared log to each source it creates, so the plays
 * of different sources land in one list in call order.
 */
#include "engine/audio.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/log.h"
#include "engine/paths.h"

namespace engine {
namespace {

class SilentClip : public AudioClip {
 public:
  explicit SilentClip(std::string name) : AudioClip(std::move(name)) {}
};

// Only the containers the real backend decodes are taken, so that bad data fails the same
// way with and without a sound card.
bool KnownContainer(const uint8_t* head, size_t size) {
  // The size test guards memcmp against short input and the possibly null data of an empty vector.
  return size >= 4 && (!std::memcmp(head, "OggS", 4) || !std::memcmp(head, "RIFF", 4));
}

class SilentSource : public AudioSource {
 public:
  SilentSource(std::string name, std::shared_ptr<std::vector<SilentAudio::Played>> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  void Play() override {
    playing_ = clip != nullptr;
    // Logged even when muted, with the flag stored, because mute does not stop a clip.
    if (clip) log_->push_back({name_, clip->name(), false, loop, mute_});
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  // Leaves playing_ alone, since a one-shot sounds over the source's own clip.
  void PlayOneShot(const AudioClipPtr& oneShot) override {
    if (oneShot) log_->push_back({name_, oneShot->name(), true, false, mute_});
  }
  void SetMute(bool muted) override { mute_ = muted; }

 private:
  std::string name_;
  std::shared_ptr<std::vector<SilentAudio::Played>> log_;
  bool playing_ = false;
};

}  // namespace

AudioClipPtr SilentAudio::LoadClip(const std::string& path) {
  std::optional<std::string> head = ReadWholeFile(path, 4, nullptr, /*prefix=*/true);
  if (!head || head->size() < 4) {
    Log::Warning("audio: cannot read the sound " + path);
    return nullptr;
  }
  // Judges a file by its first four bytes alone, so damage further in goes unnoticed here, unlike
  // an Ogg clip from memory.
  if (!KnownContainer(reinterpret_cast<const uint8_t*>(head->data()), 4)) {
    Log::Warning("audio: not a WAV or Ogg sound: " + path);
    return nullptr;
  }
  // The clip is named after the file without folder or extension: "sfx/win.ogg" becomes "win".
  return std::make_shared<SilentClip>(std::filesystem::path(path).stem().string());
}

AudioClipPtr SilentAudio::LoadClipFromMemory(const std::vector<uint8_t>& bytes,
                                             const std::string& name) {
  if (!KnownContainer(bytes.data(), bytes.size())) {
    Log::Warning("audio: cannot decode the clip " + name + ": not a WAV or Ogg Vorbis clip");
    return nullptr;
  }
  // KnownContainer has guaranteed four bytes, and of the two accepted marks only "OggS" starts
  // with O. A RIFF clip is accepted on its mark.
  if (bytes[0] == 'O') {
    // Decoded and dropped, so that a clip past the limits fails here as it does with sound.
    struct Discard : PcmSink {
      // Reports success so that decoding runs on to the end or to a limit.
      bool Write(const int16_t*, size_t, std::string*) override { return true; }
    } discard;
    std::string error;
    if (!DecodeVorbis(bytes, memoryClipLimits, kMixFormat, discard, nullptr, &error)) {
      Log::Warning("audio: cannot decode the clip " + name + ": " + error);
      return nullptr;
    }
  }
  return std::make_shared<SilentClip>(name);
}

std::unique_ptr<AudioSource> SilentAudio::CreateSource(const std::string& name) {
  return std::make_unique<SilentSource>(name, log_);
}

}  // namespace engine
