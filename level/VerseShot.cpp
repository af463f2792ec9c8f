/*
 * Renders one PNG of the verse display, hint rows, selected word and praise picture from a real
 * level. The record is set up and split into boards, and the wanted words are marked found in it
 * before the verse is built from it. The scene then runs so the build can progress, after which
 * hints, the orange word and the full text are applied and the picture is written.
 */
#include "level/VerseShot.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "board/effects/SpriteManager.h"
#include "board/effects/TemplateContainer.h"
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/platform/run_loop.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "level/WordHintTileManager.h"
#include "ui/look.h"

namespace level {

namespace look = ScreenObjFrameWork::look;

namespace {

// Plays the level controller for both the record and the hint rows. The hint position lives in
// memory and SaveData does nothing, so a shot leaves no saved progress behind.
struct ShotHost : content::StandaloneLevelHost, IHintHost {
  ShotHost() { difficulty = 3; }
  int32_t position = 0;
  int32_t GetWordHintTileShowPosition() const override { return position; }
  void SetWordHintTileShowPosition(int32_t p) override { position = p; }
  void SaveData(const std::string&) override {}
};

}  // namespace

int RunVerseShot(const VerseShotOptions& options, std::ostream& err) {
  ShotHost host;
  host.difficulty = std::clamp(options.difficulty, 1, 3);
  content::QuranIndex index;
  try {
    index.loadQuranIndex(engine::Resources::Default());
  } catch (const std::exception& e) {
    err << "verse shot: the Quran index cannot be read: " << e.what() << "\n";
    return 1;
  }
  engine::Scene scene;
  // Seeded before the record receives the generator, so its set-up already draws from the wanted
  // sequence.
  if (options.seed) scene.random().Seed(*options.seed);
  content::LevelData record(host, index, content::ResourceTextLoader(engine::Resources::Default()),
                            scene.random());
  if (!record.SetUp(options.level)) {
    err << "verse shot: level " << options.level << " cannot be set up\n";
    return 1;
  }
  // Steps on until no part is left, because the whole text belongs after the last part; a level
  // without parts skips the loop.
  if (options.fullText)
    while (record.hasAyaParts && record.SetUpPart()) {
    }
  content::LayerSplit split;
  split.LoadLayerLevelData(record);

  engine::SceneObject* root = &scene.root();
  look::AddShape(look::AddStretched(root, "Background"), 0x1D4E45, engine::Image::Shape::Rectangle,
                 0);
  engine::SceneObject* managers = scene.CreateObject("Managers");
  managers->AddChild("SpriteManager")->AddComponent<board::SpriteManager>();
  InstallVerseTemplates(
      *managers->AddChild("TemplateContainer")->AddComponent<board::TemplateContainer>());
  // A board stand-in, so the praise picture is seen where it shows in play.
  look::AddShape(look::AddObject(root, "BoardArea", {1000, 940}, {0, -460}), 0x173F38,
                 engine::Image::Shape::RoundedRectangle, 16);

  VerseAndHintParents parents;
  parents.verse = look::AddObject(root, "VerseArea", VERSE_DISPLAY_SIZE, {0, 620});
  parents.hintRows = look::AddObject(root, "HintArea", HINT_ROWS_SIZE, {0, 260});
  parents.selectedWord = look::AddObject(root, "SelectedArea", {900, 96}, {0, 90});
  parents.praise = look::AddObject(root, "PraiseArea", {760, 220}, {0, -420});
  VerseAndHintObjects shown = BuildVerseAndHints(parents, &host);

  const content::WordList first =
      split.allWordsInLevel.empty() ? content::WordList{} : split.allWordsInLevel.front();
  // Words found before the display is built show as text from the start.
  int found = 0;
  std::string lastFound;
  // Ignored entries do not count: with wordsFound 2 and entries A (ignored), B, C, both B and C
  // are marked and lastFound is C. With wordsFound 0 it stays empty.
  for (const auto& entry : first) {
    if (found >= options.wordsFound) break;
    if (entry->isIgnored) continue;
    record.FoundWord(entry->word);
    lastFound = entry->word;
    ++found;
  }
  shown.hintRows->Reset();
  shown.hintRows->GetWordHintLayer(first);
  shown.hintRows->SetCurrentWordHintLayer(0);
  shown.selectedWord->SetUp();
  shown.solvedWords->createWords(record);
  // createWords builds through a routine that pauses between words, so the scene must run before
  // the word objects exist for hints and showWord to change.
  engine::RunHeadless(scene, 240);
  for (int i = 0; i < options.hints; ++i) shown.hintRows->BoosterWordHintTile(false);
  if (!lastFound.empty()) shown.solvedWords->showWord(lastFound);
  if (options.fullText) shown.solvedWords->ShowFullAya();
  shown.selectedWord->ShowWord(lastFound.empty() ? std::string("\u0643\u062A\u0628") : lastFound);
  // Comes after the run above, since the picture hides itself once PRAISE_SHOW_SECONDS have
  // passed.
  shown.praise->ShowTextEffect(found);
  if (!engine::RenderToPng(scene, options.path, options.width, options.height, 40)) {
    err << "verse shot: cannot write " << options.path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace level
