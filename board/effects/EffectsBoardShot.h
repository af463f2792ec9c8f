// A still of the board for checking the pictures: the first layer of a real level set up on
// the grid and shown as after its opening, two neighbouring cells of a word selected and the
// arrow between them, above the aya it comes from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardHost.h"
#include "board/TesselContainer.h"
#include "board/effects/ArrowDirectionObj.h"
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/scene.h"

namespace board {

// Canvas rectangle of the board area in the shot; a layer is scaled to fit it.
constexpr float BOARD_SHOT_AREA = 1000;

class BoardShot {
 public:
  BoardShot();
  ~BoardShot();
  BoardShot(const BoardShot&) = delete;
  BoardShot& operator=(const BoardShot&) = delete;

  // Builds the still in `scene`, which must not outlive this object. False with a message
  // when the level, the grid or a template cannot be read; the scene is then left as it was.
  bool Build(engine::Scene& scene, const std::string& levelId, int difficulty, std::string* error);

  // What Build made, for checks.
  TesselContainer* layer = nullptr;
  std::vector<TesselObj*> selected;  // the cells in the selected look, in selection order
  ArrowDirectionObj* arrow = nullptr;
  float scaleContainer = 1;

 private:
  struct Host;
  std::unique_ptr<Host> host_;
  content::QuranIndex index_;
  std::unique_ptr<content::LevelData> level_;
  content::LayerSplit split_;
  GridRead grid_;
};

struct BoardShotOptions {
  std::string path;   // PNG to write
  std::string level;  // six-digit level identifier
  int difficulty = 1;
  int width = 540, height = 960;
  std::optional<uint64_t> seed;
};

// Builds the still and writes it; 0 on success, 1 with a message on `err` otherwise.
int RunBoardShot(const BoardShotOptions& options, std::ostream& err);

}  // namespace board
