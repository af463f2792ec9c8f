/*
 * Shuffles the layer in play on request, and plays effects by id through a cache filled on first
 * use. SoundPlayOneShot fills the cache that HasClip reads, where a null clip stands for a load
 * that failed.
 */
#include "level/GameHooks.h"

#include <filesystem>

#include "board/TesselContainer.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace level {

void LevelBoosters::OnEventBoosterShuffle(bool /*free*/) {
  // Calling an empty std::function throws, so it is tested first; no layer means no shuffle.
  if (board::TesselContainer* layer = currentLayer ? currentLayer() : nullptr) layer->Shuffle();
}

EffectSounds::EffectSounds(engine::Audio& audio, const std::string& assetsRoot)
    : audio_(audio), root_(assetsRoot), soundSource_(audio.CreateSource("soundSource")) {}

void EffectSounds::SoundPlayOneShot(const std::string& nameSound) {
  auto it = clips_.find(nameSound);
  if (it == clips_.end()) {
    engine::AudioClipPtr clip;
    // Ids come from code, but keep them to plain names so no id reaches outside the folder.
    if (engine::Resources::IsSafeResourcePath(nameSound) &&
        nameSound.find('/') == std::string::npos) {
      const std::filesystem::path file =
          std::filesystem::path(root_) / "sounds" / (nameSound + ".wav");
      clip = audio_.LoadClip(file.string());
    }
    if (!clip) engine::Log::Warning("[EffectSounds] no sound for the effect \"" + nameSound + "\"");
    // Stored even when null, so a later request finds the entry and neither loads nor warns again.
    // A refused name ends up here the same way.
    it = clips_.emplace(nameSound, clip).first;
  }
  if (it->second && soundSource_) soundSource_->PlayOneShot(it->second);
}

bool EffectSounds::HasClip(const std::string& nameSound) const {
  auto it = clips_.find(nameSound);
  return it != clips_.end() && it->second != nullptr;
}

}  // namespace level
