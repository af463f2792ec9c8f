// The picture table: one picture per board letter and the two cell blocks (normal, selected),
// plus the icon lists of the screens. When it is created every letter gets its record; a letter
// picture not authored is made when it is first asked for (the menu needs a handful of the 36).
#pragma once

#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "engine/render.h"
#include "ui/singleton_component.h"

namespace board {

class SpriteManager : public ScreenObjFrameWork::SingletonComponent<SpriteManager>,
                      public IBoardPictures {
 public:
  std::vector<WordImageData> wordsImage;
  std::vector<engine::TexturePtr> blocksSelected;  // 0 normal, 1 selected
  std::vector<engine::TexturePtr> levelsIcon;
  std::vector<engine::TexturePtr> offerIcon;
  std::vector<engine::TexturePtr> heartIcon;

  const std::vector<engine::TexturePtr>& GetLevelsIcon() const { return levelsIcon; }

  // Block picture 1 when selected, else 0 (a flat block colour if the list is short).
  BlockPicture GetBlock(bool selected) const override;
  // The first record whose letter equals `word` ignoring case, its picture made if it is still
  // to be made; null (logged) when none. The record stays valid while the table is not changed.
  const WordImageData* GetWordsImage(const std::string& word) const override;

  // Fills whatever is missing now: a record and picture for each of the 36 board letters and
  // the two blocks.
  void MakePictures();

 protected:
  void Awake() override;

 private:
  // Adds the missing records and blocks; the missing letter pictures are left to be made.
  void PlanPictures();
  std::vector<std::string> toMake_;  // letters whose picture is made on first use
};

// The pictures a board cell uses: the chosen table, else the scene's SpriteManager, else the
// letters drawn as text on flat blocks.
const IBoardPictures& BoardPicturesFor(engine::Scene& scene, const IBoardPictures* chosen);

}  // namespace board
