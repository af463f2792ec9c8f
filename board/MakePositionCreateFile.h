// Writes the boards of every layer's generator as one file per level.
#pragma once

#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "engine/scene.h"

namespace board {

class MakePositionCreateFile : public engine::Component {
 public:
  ITesselContainerManager* tesselContainerManager = nullptr;
  IBoardGameManager* gameManager = nullptr;
  std::string originPath;  // output folder; the source tree's assets/LevelPosition unless set

  // Wraps the layers' boards, writes originPath/<level resource>_Position.json and moves on to
  // the next level. False, with a logged reason, when a layer is not done or the file cannot
  // be written; the game then stays on this level.
  bool CreateFileJson();
  // Creates or overwrites the file (and its folders) with the whole text.
  static bool CreateGameLevelJson(const std::string& jsonFile, const std::string& path,
                                  std::string* error = nullptr);
  // The file text for these generators, in layer order; empty when one is not done.
  static std::string LevelFileJson(
      const std::vector<TesselContainerCreateLevelPosition*>& generators);
  // A resource name usable as a file name: not empty, no folder separators, not "." or "..".
  static bool IsPlainName(const std::string& name);

 protected:
  void Awake() override;
};

}  // namespace board
