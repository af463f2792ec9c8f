#include "board/effects/SpriteManager.h"

#include <algorithm>
#include <cctype>

#include "board/Letters.h"
#include "board/effects/EffectsPictures.h"
#include "content/localization_helper.h"
#include "engine/log.h"

namespace board {
namespace {

// Board letters are Arabic and have no case; the comparison still folds ASCII, so names of
// Latin test letters match either way.
std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void SpriteManager::Awake() {
  SingletonComponent::Awake();
  MakePictures();
}

void SpriteManager::MakePictures() {
  for (const std::string& letter : SplitLetters(content::LocalizationHelper::okLets)) {
    auto known = std::find_if(wordsImage.begin(), wordsImage.end(),
                              [&](const WordImageData& d) { return d.word == letter; });
    if (known == wordsImage.end()) {
      wordsImage.push_back({letter, MakeLetterPicture(letter)});
    } else if (!known->wordNormal) {
      known->wordNormal = MakeLetterPicture(letter);
    }
  }
  blocksSelected.resize(std::max<size_t>(blocksSelected.size(), 2));
  if (!blocksSelected[0]) blocksSelected[0] = MakeBlockPicture(false);
  if (!blocksSelected[1]) blocksSelected[1] = MakeBlockPicture(true);
}

BlockPicture SpriteManager::GetBlock(bool selected) const {
  size_t i = selected ? 1 : 0;
  if (i < blocksSelected.size() && blocksSelected[i]) return {blocksSelected[i]};
  return DefaultBoardPictures::Shared().GetBlock(selected);
}

const WordImageData* SpriteManager::GetWordsImage(const std::string& word) const {
  const std::string key = Upper(word);
  for (const WordImageData& d : wordsImage)
    if (Upper(d.word) == key) return &d;
  engine::Log::Warning("SpriteManager: no picture for the letter '" + word + "'");
  return nullptr;
}

const IBoardPictures& BoardPicturesFor(engine::Scene& scene, const IBoardPictures* chosen) {
  if (chosen) return *chosen;
  if (SpriteManager* s = scene.Find<SpriteManager>()) return *s;
  return DefaultBoardPictures::Shared();
}

}  // namespace board
