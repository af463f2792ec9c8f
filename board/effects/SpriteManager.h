// The picture table: one picture per board letter and the two cell blocks (normal, selected),
// plus the icon lists of the screens. Pictures not authored are made when it is created.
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
  // The first record whose letter equals `word` ignoring case; null (logged) when none. The
  // record stays valid while the table is not changed.
  const WordImageData* GetWordsImage(const std::string& word) const override;

  // Fills whatever is missing: a record for each of the 36 board letters and the two blocks.
  void MakePictures();

 protected:
  void Awake() override;
};

// The pictures a board cell uses: the chosen table, else the scene's SpriteManager, else the
// letters drawn as text on flat blocks.
const IBoardPictures& BoardPicturesFor(engine::Scene& scene, const IBoardPictures* chosen);

}  // namespace board
