/*
 * Makes position files in bulk, outside a running game. MakeTemplates builds a single layer in a
 * scene of its own, with two small local classes as its hosts, then sets up that layer and its
 * generator again for every file and writes the result through MakePositionCreateFile's static
 * helpers. The first failure ends the run with its reason in the report. RunMakeTemplates wraps
 * this for the command line, loading the grid and turning the outcome into text and an exit code.
 */
#include "board/MakeTemplates.h"

#include <filesystem>
#include <memory>

#include "board/Letters.h"
#include "board/MakePositionCreateFile.h"
#include "board/TesselLayerBuilder.h"
#include "content/localization_helper.h"

namespace board {
namespace {

// The level controller in generator mode, one board per level: only the first board of a
// file is read at run time.
class TemplateGameManager : public IBoardGameManager {
 public:
  bool makeLevelPosition() const override { return true; }
  int TOTAL_SHUFFLE_GIRD_ONE_LEVEL() const override { return 1; }
};

class OneLayerManager : public ITesselContainerManager {
 public:
  TesselContainerCreateLevelPosition* generator = nullptr;
  int reports = 0;
  void CountTesselContainerLoadSuccess() override { ++reports; }
  void RemoveTesselContainerInLevel(TesselContainer&) override {}
  std::vector<TesselContainerCreateLevelPosition*> GetTesselsMakeLevelPosition() const override {
    return {generator};
  }
};

// A word of n letters taken in turn from the allowed letters (its text is overwritten when a
// template is used; only the path matters).
std::string WordOfLetters(int n) {
  std::vector<std::string> letters = SplitLetters(content::LocalizationHelper::okLets);
  std::string w;
  // The index wraps round: with three allowed letters a, b, c, n = 5 gives abcab. The modulo needs
  // at least one allowed letter.
  for (int i = 0; i < n; ++i) w += letters[size_t(i) % letters.size()];
  return w;
}

}  // namespace

MakeTemplatesReport MakeTemplates(const BoardGrid& grid, const MakeTemplatesOptions& options) {
  MakeTemplatesReport report;
  engine::Scene scene;
  // Seeded once, before the layer is built, so random draws from the scene run on from file to
  // file and do not restart.
  scene.random().Seed(options.seed);
  TemplateGameManager game;
  OneLayerManager manager;
  BoardSetup setup;
  setup.grid = &grid;
  setup.manager = &manager;
  setup.gameManager = &game;
  TesselContainer* layer = BuildTesselLayer(&scene.root(), setup);
  if (!layer) {
    report.error = "cannot build a layer from the grid";
    return report;
  }
  auto* generator = layer->GetComponent<TesselContainerCreateLevelPosition>();
  manager.generator = generator;

  // Both bounds are included: lengths 3 to 5 with perSize 10 make 30 files.
  for (int n = options.minLetters; n <= options.maxLetters; ++n) {
    content::WordList words{std::make_shared<content::WordData>()};
    words[0]->word = WordOfLetters(n);
    for (int r = 1; r <= options.perSize; ++r) {
      layer->Setup(words, 0);
      generator->Setup();
      bool done = generator->MakeAllBoards();
      // Added before the check, so the tries of a failed run count as well.
      report.attempts += generator->attempts;
      if (!done) {
        report.error = "no path of " + std::to_string(n) + " cells: " + generator->failure;
        // Files written before the failure stay on disk, and filesWritten still counts them.
        return report;
      }
      std::string text = MakePositionCreateFile::LevelFileJson({generator});
      // The second board of four letters goes to 4/2.json under the output folder; the write
      // creates the length's folder when needed.
      std::string path =
          options.outputDir + "/" + std::to_string(n) + "/" + std::to_string(r) + ".json";
      std::string error;
      if (!MakePositionCreateFile::CreateGameLevelJson(text, path, &error)) {
        report.error = error;
        return report;
      }
      ++report.filesWritten;
    }
  }
  return report;
}

// Returns 2 when the folder argument is empty, 1 when loading the grid or making the files fails,
// and 0 on success.
int RunMakeTemplates(const std::string& dir, std::ostream& out, std::optional<uint64_t> seed) {
  if (dir.empty()) {
    out << "--make-templates needs an output folder\n";
    return 2;
  }
  GridRead grid = LoadBoardGrid(DefaultResourceReader());
  if (!grid.ok()) {
    out << grid.error << "\n";
    return 1;
  }
  MakeTemplatesOptions options;
  options.outputDir = dir;
  // Without a seed argument the default in MakeTemplatesOptions stays in force.
  if (seed) options.seed = *seed;
  MakeTemplatesReport report = MakeTemplates(grid.grid, options);
  if (!report.ok()) {
    out << "template maker: " << report.error << "\n";
    return 1;
  }
  out << "wrote " << report.filesWritten << " position templates to " << dir << " ("
      << report.attempts << " attempts)\n";
  return 0;
}

}  // namespace board
