/*
 * Answers board cells asking for letter records and block pictures, drawing letters as late as it
 * can. PlanPictures gives each board letter a record and queues in toMake_ those without a
 * picture; GetWordsImage then takes letters off the queue one by one, and MakePictures empties it
 * at once.
 */
#include "board/effects/SpriteManager.h"

#include <algorithm>
#include <cctype>
#include <typeindex>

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
  // The cast matters because bytes of UTF-8 letters can be negative as char, which toupper does
  // not accept.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void SpriteManager::Awake() {
  SingletonComponent::Awake();
  PlanPictures();
}

void SpriteManager::PlanPictures() {
  for (const std::string& letter : SplitLetters(content::LocalizationHelper::okLets)) {
    auto known = std::find_if(wordsImage.begin(), wordsImage.end(),
                              [&](const WordImageData& d) { return d.word == letter; });
    // Worked out before the push_back below, which may move the table and leave `known` dangling.
    const bool missing = known == wordsImage.end() || !known->wordNormal;
    if (known == wordsImage.end()) wordsImage.push_back({letter, nullptr});
    if (missing && std::find(toMake_.begin(), toMake_.end(), letter) == toMake_.end())
      toMake_.push_back(letter);
  }
  // A longer authored list keeps its length; a shorter one grows so that indexes 0 and 1 exist.
  blocksSelected.resize(std::max<size_t>(blocksSelected.size(), 2));
  if (!blocksSelected[0]) blocksSelected[0] = MakeBlockPicture(false);
  if (!blocksSelected[1]) blocksSelected[1] = MakeBlockPicture(true);
}

void SpriteManager::MakePictures() {
  PlanPictures();
  // A picture assigned since the letter was queued is kept.
  for (WordImageData& d : wordsImage)
    if (std::find(toMake_.begin(), toMake_.end(), d.word) != toMake_.end() && !d.wordNormal)
      d.wordNormal = MakeLetterPicture(d.word);
  toMake_.clear();
}

BlockPicture SpriteManager::GetBlock(bool selected) const {
  size_t i = selected ? 1 : 0;
  if (i < blocksSelected.size() && blocksSelected[i]) return {blocksSelected[i]};
  return DefaultBoardPictures::Shared().GetBlock(selected);
}

const WordImageData* SpriteManager::GetWordsImage(const std::string& word) const {
  const std::string key = Upper(word);
  for (const WordImageData& d : wordsImage)
    if (Upper(d.word) == key) {
      auto pending = std::find(toMake_.begin(), toMake_.end(), d.word);
      if (pending != toMake_.end()) {
        // Made on first use; the table is never const itself, only this way of asking is.
        auto& self = const_cast<SpriteManager&>(*this);
        // Taken off the queue before drawing, so a letter the face cannot draw is not tried again
        // at each lookup; its record is returned without a picture until the pictures are planned
        // again.
        self.toMake_.erase(self.toMake_.begin() + (pending - toMake_.begin()));
        if (!d.wordNormal) const_cast<WordImageData&>(d).wordNormal = MakeLetterPicture(d.word);
      }
      return &d;
    }
  engine::Log::Warning("SpriteManager: no picture for the letter '" + word + "'");
  return nullptr;
}

const IBoardPictures& BoardPicturesFor(engine::Scene& scene, const IBoardPictures* chosen) {
  if (chosen) return *chosen;
  // The cast relies on the registry filing the component under its own type.
  if (engine::Component* c = scene.Registered(std::type_index(typeid(SpriteManager))))
    return *static_cast<SpriteManager*>(c);
  return DefaultBoardPictures::Shared();
}

}  // namespace board
