// The board manager on a headless scene: a board area holding the manager, the effect pools
// with their stock arrow, and fakes of the level controller, the hint rows and the booster
// buttons that record what the board asks of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Letters.h"
#include "board/TesselContainerManager.h"
#include "board/TesselLayerBuilder.h"
#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/TemplateContainer.h"
#include "board/effects/WorldSpace.h"
#include "board_fixture.h"

namespace boardtest {

// Tests set the public switches and `layers` before the manager asks for them, then read the
// counters. The words are shared pointers, so `completed` set on a word here is seen by the board
// holding the same word.
class FakeLevel : public board::IBoardGameManager {
 public:
  std::vector<content::WordList> layers;
  bool play = true;
  bool help = false;
  bool generator = false;
  int boards = 2;
  int filesWritten = 0;
  // Grows in ShowWord, loses a tile in RemoveWord and is emptied by SelectedWrongWord, while
  // `shown` and `removed` keep the whole history.
  std::vector<board::TesselObj*> selected;  // as the level controller holds it
  std::vector<board::TesselObj*> shown, removed;
  int wrongWords = 0, wins = 0, helps = 0, hintPositionResets = 0;
  // Addresses, not copies: a test compares them with a layer's own `tesselsLayer`, and an entry is
  // good just as long as that layer lives.
  std::vector<const board::TesselsLayer*> layersHanded;

  std::vector<content::WordList> allWordsInLevel() const override { return layers; }
  bool makeLevelPosition() const override { return generator; }
  int TOTAL_SHUFFLE_GIRD_ONE_LEVEL() const override { return boards; }
  std::string CurrentLevelResourceName() const override { return "001002"; }
  void OnLevelPositionFileWritten() override { ++filesWritten; }
  bool Play() const override { return play; }
  bool ShowWord(board::TesselObj* t, bool) override {
    shown.push_back(t);
    selected.push_back(t);
    return false;
  }
  void RemoveWord(board::TesselObj* t) override {
    removed.push_back(t);
    // Takes out every entry equal to `t` and does nothing when the tile is not selected.
    std::erase(selected, t);
  }
  void SelectedWrongWord() override {
    ++wrongWords;
    selected.clear();
  }
  void WinGame() override { ++wins; }
  bool hasHelp() const override { return help; }
  void getAdvanceHelp() override { ++helps; }
  void SetWordHintTileShowPosition(int32_t p) override {
    // Positions other than 0 pass uncounted.
    if (p == 0) ++hintPositionResets;
  }
  void AddTesselLayer(const board::TesselsLayer& l) override { layersHanded.push_back(&l); }
};

// A tile: its object is the cell's Target; completedObj is a child that starts hidden.
class FakeTile : public engine::Component, public board::IWordHintTile {
 public:
  engine::Ref<engine::SceneObject> mark;
  engine::SceneObject* completedObj() const override { return mark.get(); }
};

class FakeContainer : public board::IWordHintContainer {
 public:
  std::string word;
  std::vector<engine::SceneObject*> tiles;
  std::string GetWordFull() const override { return word; }
  // An index outside the list, negative ones included, gives null, so a test makes a tile go
  // missing by popping it from `tiles`.
  engine::SceneObject* GetWordHintTile(int32_t k) const override {
    return k >= 0 && size_t(k) < tiles.size() ? tiles[size_t(k)] : nullptr;
  }
};

class FakeHintLayer : public board::IWordHintLayer {
 public:
  content::WordList words;
  std::vector<engine::SceneObject*> rows;
  // Owned here; wordHintContainersInGame hands out bare pointers that last as long as this layer.
  std::vector<std::unique_ptr<FakeContainer>> containers;
  std::vector<bool> visibleCalls;
  void VisibleRow(bool visible) override {
    visibleCalls.push_back(visible);
    for (auto* r : rows) r->SetActive(visible);
  }
  std::vector<engine::SceneObject*> rowObjs() const override { return rows; }
  std::vector<board::IWordHintContainer*> wordHintContainersInGame() const override {
    std::vector<board::IWordHintContainer*> out;
    for (auto& c : containers) out.push_back(c.get());
    return out;
  }
  // Reads the first row alone, so `rows` must not be empty. A row without a FadeGroup counts as
  // fully opaque.
  float RowAlpha() const {
    auto* g = rows.front()->GetComponent<engine::FadeGroup>();
    return g ? g->alpha : 1.0f;
  }
};

class FakeHints : public board::IWordHintHost {
 public:
  // Must be set before the first GetWordHintLayer, which creates its rows in this scene.
  engine::Scene* scene = nullptr;
  // Shared ownership keeps each layer readable for the test even after the board lets go of it.
  std::vector<std::shared_ptr<FakeHintLayer>> made;  // in the order asked for
  std::vector<int32_t> currentCalls;

  // Each call builds a new layer with one row: a container for each word and, under the row, a
  // tile for each letter. Asking twice for the same words gives two layers.
  std::shared_ptr<board::IWordHintLayer> GetWordHintLayer(const content::WordList& words) override {
    auto layer = std::make_shared<FakeHintLayer>();
    layer->words = words;
    engine::SceneObject* row = scene->CreateObject("Row");
    row->AddComponent<engine::FadeGroup>();
    layer->rows.push_back(row);
    for (const auto& w : words) {
      auto c = std::make_unique<FakeContainer>();
      c->word = w->word;
      // Counts letters, not bytes: the Arabic letters take more than one byte each in UTF-8, so
      // `word.size()` would make too many tiles.
      for (int k = 0; k < board::LetterCount(w->word); ++k) {
        engine::SceneObject* tile = row->AddChild("Tile");
        // Tiles stand 60 apart from x = -400, so k = 3 lies at -220. Every word starts again at
        // -400, which means tiles of different words can share a place and must be told apart by
        // pointer.
        tile->rect.anchoredPosition = {float(-400 + 60 * k), 800};
        auto* t = tile->AddComponent<FakeTile>();
        engine::SceneObject* mark = tile->AddChild("Completed");
        mark->SetActive(false);
        t->mark = mark;
        c->tiles.push_back(tile);
      }
      layer->containers.push_back(std::move(c));
    }
    made.push_back(layer);
    return layer;
  }
  void SetCurrentWordHintLayer(int32_t index) override { currentCalls.push_back(index); }

  // The hint layer made for these words, or null.
  FakeHintLayer* For(const content::WordList& words) const {
    // The lists are compared by their word pointers, so a list with the same text but other
    // WordData objects does not match. The earliest match is returned.
    for (auto& m : made)
      if (m->words == words) return m.get();
    return nullptr;
  }
};

// Immediate and delayed requests go to separate lists, so a test can tell which way the buttons
// were asked for and how often.
class FakeBoosters : public board::IBoosterHost {
 public:
  std::vector<bool> now, delayed;
  void VisibleButtonBooster(bool v) override { now.push_back(v); }
  void VisibleButtonBoosterDelay(bool v) override { delayed.push_back(v); }
};

// Words of `letters` letters each from a fixed alphabet, so every word of a level differs.
inline content::WordList WordsOfLengths(std::initializer_list<int> lengths, int seed = 0) {
  // Strings rather than chars, because one letter spans several bytes.
  static const std::vector<std::string> alphabet = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د",
                                                    "ذ", "ر", "ز", "س", "ش", "ص", "ض", "ط"};
  content::WordList out;
  int n = seed;
  for (int len : lengths) {
    auto w = std::make_shared<content::WordData>();
    // Each word starts one letter after the word before it and wraps round at 16. Lengths {4, 3}
    // with seed 0 take letters 0-3 and 1-3. Layers of one level use different seeds so that their
    // words start at different letters.
    for (int k = 0; k < len; ++k) w->word += alphabet[size_t(n + k) % alphabet.size()];
    ++n;
    out.push_back(w);
  }
  return out;
}

class ManagerFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.01f;
  engine::Scene scene;
  FakeLevel level;
  FakeHints hints;
  FakeBoosters boosters;
  // Borrowed, like `effects`: SetUp gets both from AddComponent on scene objects, and they are
  // null before it.
  board::TesselContainerManager* manager = nullptr;
  board::EffectManager* effects = nullptr;
  // Gains an entry for each template a layer builder reads, so an unchanged size shows that no
  // board was rebuilt.
  std::vector<std::string> pathsRead;

  // Only wires the scene. A test still fills `level.layers` and calls StartLevel or the manager's
  // own SetUp.
  void SetUp() override {
    // A fixed seed makes the random choices repeat from run to run.
    scene.random().Seed(11);
    hints.scene = &scene;
    engine::SceneObject* services = scene.CreateObject("Services");
    auto* templates = services->AddComponent<board::TemplateContainer>();
    board::InstallEffectTemplates(*templates);
    effects = services->AddComponent<board::EffectManager>();

    board::BoardSetup setup;
    setup.grid = &ShippedGrid();
    setup.readResource = [this](const std::string& path) {
      pathsRead.push_back(path);
      return board::DefaultResourceReader()(path);
    };
    templates->tesselContainerTemplate = board::TesselLayerTemplate(setup);

    engine::SceneObject* area = scene.CreateObject("BoardArea");
    area->rect.sizeDelta = {1000, 1000};
    manager = area->AddComponent<board::TesselContainerManager>();
    manager->gameManager = &level;
    manager->wordHintHost = &hints;
    manager->boosterHost = &boosters;
  }

  void RunFor(float seconds) {
    // Rounded, since a quotient such as 0.12f / kDt may fall just short of 12 and truncation would
    // then lose a frame.
    int frames = int(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) scene.Frame(kDt);
  }

  // Sets the level up and plays frames until every layer has opened.
  void StartLevel() {
    manager->SetUp();
    // At most 20 s of scene time. `gameState` is also NONE before the layers have loaded, so
    // LoadAllBoardSuccess has to hold as well.
    for (int i = 0; i < 2000; ++i) {
      scene.Frame(kDt);
      if (manager->LoadAllBoardSuccess && manager->gameState == board::GameState::NONE) return;
    }
    FAIL() << "the layers never finished opening";
  }

  // `i` is the place among the layers that were kept, which differs from the layer's own `Layer`
  // number once an empty one before it was dropped.
  board::TesselContainer* Layer(size_t i) const { return manager->tesselContainersInLevel.at(i); }

  // What the level controller does with a found word.
  static void Find(board::TesselContainer* layer, const std::shared_ptr<content::WordData>& word) {
    // Must come before the first RemoveTesselFound: that call already decides whether the layer is
    // solved.
    word->completed = true;
    // A copy, so the loop does not depend on what RemoveTesselFound does to the layer. The word
    // must be on the board, or `at` throws.
    std::vector<board::TesselObj*> cells = layer->tesselsLayer.at(word->word);
    for (auto* c : cells) {
      c->DestroyWord();
      layer->RemoveTesselFound(c);
    }
  }
  // Solves the layer in one go: fillers are passed over, and the hand-over to the next layer
  // starts inside the last Find.
  static void FindAll(board::TesselContainer* layer) {
    for (auto& w : layer->GetWordData())
      if (!w->completed && !w->isIgnored) Find(layer, w);
  }

  static engine::Vec2 CanvasOf(const board::TesselObj* cell) {
    return cell->gameObject().CanvasPosition();
  }

  void Down(const board::TesselObj* cell) { Down(CanvasOf(cell)); }
  // Input is queued and taken up by the next frame, so each touch helper also moves the scene on
  // by kDt.
  void Down(engine::Vec2 canvas) {
    scene.events().QueueDown(canvas);
    scene.Frame(kDt);
  }
  void MoveTo(const board::TesselObj* cell) { MoveTo(CanvasOf(cell)); }
  void MoveTo(engine::Vec2 canvas) {
    scene.events().QueueMove(canvas);
    scene.Frame(kDt);
  }
  void Up() {
    scene.events().QueueUp(scene.events().lastPosition());
    scene.Frame(kDt);
  }

  // Active arrow pointers of the pool, as (arrow object, pointer index).
  std::vector<std::pair<engine::SceneObject*, int>> ShownPointers() const {
    std::vector<std::pair<engine::SceneObject*, int>> out;
    for (auto& a : effects->arrowDirectionObjs) {
      // Pool slots may be empty, and a pointer switched on under a hidden arrow does not count as
      // shown.
      if (!a || !a->gameObject().activeSelf()) continue;
      for (size_t i = 0; i < a->arrows.size(); ++i)
        if (a->arrows[i] && a->arrows[i]->activeSelf()) out.push_back({&a->gameObject(), int(i)});
    }
    return out;
  }

  static float Alpha(const board::TesselContainer* layer) { return layer->GetCanvasGroup()->alpha; }
};

}  // namespace boardtest
