// Sound: the effect table played by id, the looping background music, the two mute switches
// of the saved state, and the recitation of an aya fetched from a remote archive.
//
// Sections: SoundClipInfor and the authored sound settings (assets/config/sound.json) ·
// SoundManager · SoundButton.
//
// The recitation address is the archive's base address, the six-digit level id and ".ogg";
// the clip is downloaded and decoded in memory on the HTTP client's worker and played, on the
// main thread, on its own player. Only the newest request counts: starting another one or
// StopAyaSound cancels a download in flight, so a late answer never plays. A clip downloaded
// once is kept in the recitation cache (written on the worker) and played from there next
// time, read and decoded off the main thread, with or without a network.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/file_cache.h"
#include "engine/http.h"
#include "engine/resources.h"
#include "level/GameHooks.h"
#include "ui/singleton_component.h"

namespace player {
struct DataInGame;
}

namespace screens {

// The effect ids the game plays.
inline constexpr const char* kSoundButton = "Button";
inline constexpr const char* kSoundHintUsed = "hint_used";
const std::vector<std::string>& SoundEffectIds();  // all five, in table order

// One entry of the effect table. clipVolume is authored but not applied when playing.
struct SoundClipInfor {
  std::string id;
  engine::AudioClipPtr audioClip;
  float clipVolume = 1;
};

// Where the recitations come from, where the archive may redirect to (it serves its files
// from hosts under its own domain), and how long and large a download may be.
struct RecitationSettings {
  std::string baseAddress = "https://archive.org/download/11111111111111111111282_201808/";
  engine::HttpOptions http{.connectTimeoutSeconds = 10,
                           .totalTimeoutSeconds = 60,
                           .maxBodyBytes = 16u << 20,
                           .redirectHosts = {"*.archive.org"}};
  // Where downloaded clips are kept for offline listening; empty: not kept.
  std::filesystem::path cacheDir;
  std::size_t cacheMaxBytes = 200'000'000;  // least recently used clips go beyond this
};

// The authored sound settings: clip files are resource paths with extension under assetsRoot.
struct SoundConfig {
  struct Effect {
    std::string id;
    std::string audioClip;
    float clipVolume = 1;
  };
  std::filesystem::path assetsRoot;
  std::vector<Effect> soundClipInfors;
  std::string music;
  RecitationSettings recitation;
};

// The shipped settings, used where the file is missing or a value is unusable.
SoundConfig DefaultSoundConfig();
// Parses the settings document; every unusable value is logged and keeps its default (an
// effect entry with a bad id or path is left out). `source` names the document in the log.
SoundConfig ParseSoundConfig(std::string_view json, const std::string& source);
// Reads "config/sound" of the assets folder; a missing or broken file is logged and the
// defaults are used.
SoundConfig LoadSoundConfig(const engine::Resources& resources);

class SoundManager : public ScreenObjFrameWork::SingletonComponent<SoundManager>,
                     public level::LevelSound {
 public:
  // `audio` must outlive this component.
  SoundManager(engine::Audio& audio, SoundConfig config);
  ~SoundManager() override;

  std::vector<SoundClipInfor> soundClipInfors;
  std::unique_ptr<engine::AudioSource> musicSource;  // background music, looping
  std::unique_ptr<engine::AudioSource> soundSource;  // one-shot effects
  std::unique_ptr<engine::AudioSource> audioSource;  // the recitation
  engine::AudioClipPtr myClip;                       // the last downloaded recitation
  bool loadingSound = false;
  std::vector<std::string> ayatSequence;  // level ids waiting to be recited
  // The saved state whose muteSound / muteMusic apply; set when the scene is built. Without
  // it nothing is muted.
  const player::DataInGame* dataInGame = nullptr;
  // Told when a recitation could not be had for want of a network (no answer at all).
  std::function<void()> onNetworkFailure;

  // Applies both mute switches (end of start-up).
  void Setup();
  // true: the effect player follows muteSound; false: the music follows muteMusic and starts
  // again from its beginning.
  void MuteSource(bool sound);
  // Plays the first effect whose id is exactly nameSound, over any effect still sounding.
  void SoundPlayOneShot(const std::string& nameSound) override;
  void ButtonClickedSound();

  // Takes ids as the recitation queue and recites the first.
  void LoadAyatSequence(std::vector<std::string> ids);
  // Downloads and plays the first queued id, removing it from the queue; nothing if empty.
  void LoadAyaSound();
  // Routine: downloads url, decodes it as Ogg Vorbis and plays it on audioSource. A failure
  // is logged and nothing plays.
  engine::Routine GetAudioClip(std::string url);
  // Empties the queue, cancels a download in flight and stops the recitation.
  void StopAyaSound() override;

  const RecitationSettings& recitation() const { return config_.recitation; }
  // The address of the recitation of one level id.
  std::string RecitationAddress(const std::string& levelId) const;
  // Whether the recitation of a level id is in the cache (it plays without a network).
  bool IsRecitationCached(const std::string& levelId) const;
  // The cache entry of an address: its last segment and a hash of the whole address, so that
  // another archive never answers from this one's clips.
  static std::string CacheName(const std::string& url);
  // Null when clips are not kept.
  engine::FileCache* recitationCache() const { return cache_.get(); }
  // Reads of kept clips not finished yet; a stopped listen's read still runs to its end.
  size_t PendingCacheReads() const;
  engine::AudioClipPtr musicClip() const { return musicClip_; }
  // The client of the recitation downloads (null before the component is created).
  const engine::HttpClient* http() const { return http_.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool MuteSoundFlag() const;
  bool MuteMusicFlag() const;
  void CancelDownload();

  engine::Audio& audio_;
  SoundConfig config_;
  engine::AudioClipPtr musicClip_;
  std::shared_ptr<engine::FileCache> cache_;  // shared with the download worker
  // Clips being read from the cache; waited for when this component goes, so that no read
  // outlives the audio it decodes with.
  std::vector<std::shared_future<engine::AudioClipPtr>> cacheReads_;
  std::unique_ptr<engine::HttpClient> http_;
  engine::RoutineId download_ = 0;
};

// Put on a button: pressing it plays the "Button" effect.
class SoundButton : public ScreenObjFrameWork::ComponentBase {
 protected:
  void Awake() override;
};

}  // namespace screens
