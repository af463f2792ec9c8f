/*
 * Renders one still picture of a level's first board, with two letters selected and an arrow
 * between them. Build loads the index, level and grid, then fills the scene: managers and
 * templates first, because the layer and the arrow are cloned from them, then the text, the layer
 * and the selection. RunBoardShot wraps this with a seed, writes the PNG and turns failures into
 * exit code 1.
 */
#include "board/effects/EffectsBoardShot.h"

#include <algorithm>
#include <exception>

#include "board/TesselLayerBuilder.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/TemplateContainer.h"
#include "board/effects/WorldSpace.h"
#include "engine/platform/run_loop.h"
#include "engine/resources.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "ui/look.h"

namespace board {

// Stands in for the level controller and the board manager around a single still layer.
struct BoardShot::Host : content::StandaloneLevelHost, ITesselContainerManager, IBoardGameManager {
  // Cells read this through GetScaleContainer to size their arrows, so Build sets it before
  // showing one.
  float scale = 1;
  void CountTesselContainerLoadSuccess() override {}
  void RemoveTesselContainerInLevel(TesselContainer&) override {}
  float GetScaleContainer() const override { return scale; }
};

BoardShot::BoardShot() : host_(std::make_unique<Host>()) {}
BoardShot::~BoardShot() = default;

namespace look = ScreenObjFrameWork::look;

constexpr unsigned kCream = 0xF5E9D7;

// Stops at the first failure with false and the reason in error, which may be null. Objects
// already added to the scene stay there.
bool BoardShot::Build(engine::Scene& scene, const std::string& levelId, int difficulty,
                      std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  host_->difficulty = std::clamp(difficulty, 1, 3);
  // Index loading reports failure by throwing; it is turned into the same false result as the
  // other steps.
  try {
    index_.loadQuranIndex(engine::Resources::Default());
  } catch (const std::exception& e) {
    return fail(std::string("the Quran index cannot be read: ") + e.what());
  }
  level_ = std::make_unique<content::LevelData>(
      *host_, index_, content::ResourceTextLoader(engine::Resources::Default()), scene.random());
  if (!level_->SetUp(levelId)) return fail("level " + levelId + " cannot be set up");
  split_.LoadLayerLevelData(*level_);
  // Only the first layer is drawn, so that one must hold words.
  if (split_.allWordsInLevel.empty() || split_.allWordsInLevel[0].empty())
    return fail("level " + levelId + " has no words for a board");
  grid_ = LoadBoardGrid(DefaultResourceReader());
  if (!grid_.ok()) return fail("the board grid cannot be read: " + grid_.error);

  engine::SceneObject* root = &scene.root();
  look::AddShape(look::AddStretched(root, "Background"), 0x1D4E45, engine::Image::Shape::Rectangle,
                 0);

  engine::SceneObject* managers = scene.CreateObject("Managers");
  auto* sprites = managers->AddChild("SpriteManager")->AddComponent<SpriteManager>();
  auto* templates = managers->AddChild("TemplateContainer")->AddComponent<TemplateContainer>();
  BoardSetup setup;
  setup.grid = &grid_.grid;
  setup.readResource = DefaultResourceReader();
  setup.pictures = sprites;
  setup.manager = host_.get();
  setup.gameManager = host_.get();
  templates->tesselContainerTemplate = TesselLayerTemplate(setup);
  // Must come before the selection below, since ShowArrowDirection clones its arrow from these
  // templates.
  InstallEffectTemplates(*templates);

  // The aya above the board, as the verse display would show it.
  look::AddLabel(root, "Header", {980, 90}, {0, 800}, {.size = 48, .color = kCream, .wraps = true})
      ->text = index_.IdToStringPos(levelId);
  engine::TextBox* verseText =
      look::AddLabel(root, "Verse", {1000, 440}, {0, 520},
                     {.size = 36, .color = kCream, .wraps = true, .font = "verse"});
  verseText->text = level_->fullText.value_or(level_->ayaText);
  verseText->verticalAlignment = engine::VerticalAlign::Top;

  engine::SceneObject* area =
      look::AddObject(root, "BoardArea", {BOARD_SHOT_AREA, BOARD_SHOT_AREA}, {0, -400});
  layer = engine::Templates::Instantiate<TesselContainer>(templates->tesselContainerTemplate, area);
  if (!layer) return fail("the board layer cannot be made");
  layer->Setup(split_.allWordsInLevel[0], 0);
  if (layer->tesselObjsInGame.empty())
    return fail("the first board of level " + levelId + " has no cells in play");
  // Fits the layer's width to the area: a layer twice as wide as the area gets 0.5. The floor of 1
  // avoids a division by zero.
  scaleContainer = BOARD_SHOT_AREA / std::max(1.0f, layer->GetRectT().sizeDelta.x);
  host_->scale = scaleContainer;
  layer->GetRectT().localScale = {scaleContainer, scaleContainer};

  // As at the end of the opening: every cell grown and its letter shown.
  for (TesselObj* cell : layer->tesselObjsInGame) {
    // Setup leaves cells at scale 0, so without this the board would be blank.
    cell->gameObject().SetActive(true);
    cell->gameObject().rect.localScale = {cell->GetScaleOrigin(), cell->GetScaleOrigin()};
    cell->ShowText();
  }

  // After the board, so that the arrows are drawn over it.
  scene.CreateObject("EffectManager")->AddComponent<EffectManager>();

  // The finger on the first two letters of the first word to find.
  const auto& cells = layer->tesselObjsInGame;
  // Takes the first neighbouring pair in the list that shares a word and touches on the grid. If
  // there is none, the picture simply has no selection and Build still succeeds.
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    TesselObj* a = cells[i];
    TesselObj* b = cells[i + 1];
    if (a->isIgnored || a->GetKeyWord() != b->GetKeyWord() || !a->CanConnect(b)) continue;
    a->SetSelected(true, false);
    b->SetSelected(true, false);
    engine::Vec2 d = WorldPosition(b->gameObject()) - WorldPosition(a->gameObject());
    float len = d.Length();
    // ShowArrowDirection needs a unit vector: an offset of (90, 52) has length 103.9 and becomes
    // (0.87, 0.5), the upper right pointer. A zero offset is passed on undivided.
    a->ShowArrowDirection(len > 0 ? d / len : d);
    selected = {a, b};
    // Stays null when the pool could not supply an arrow.
    arrow = a->arrowDirectionObj.get();
    break;
  }
  return true;
}

int RunBoardShot(const BoardShotOptions& options, std::ostream& err) {
  // Declared before the scene so that it is destroyed after it: the scene's layer points at the
  // grid and host that the shot owns.
  BoardShot shot;
  engine::Scene scene;
  // Seeded before Build, which hands this generator to the level data; the same seed then repeats
  // its draws.
  if (options.seed) scene.random().Seed(*options.seed);
  std::string error;
  if (!shot.Build(scene, options.level, options.difficulty, &error)) {
    err << "board shot: " << error << "\n";
    return 1;
  }
  if (!engine::RenderToPng(scene, options.path, options.width, options.height, 10)) {
    err << "board shot: cannot write " << options.path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace board
