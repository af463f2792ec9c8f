// Every aya of the shipped content, at every difficulty, laid on real boards: each layer's
// letters fit a shipped template, and each word's cells follow the path in order, neighbour to
// neighbour, spelling the word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Letters.h"
#include "board/TesselContainer.h"
#include "board_fixture.h"
#include "common/play_host.h"
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/resources.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr int kAyaStep = 11;  // keeps the sanitizer run short; plain builds take every aya
#else
constexpr int kAyaStep = 1;
#endif

namespace {

using testing_support::PlayHost;

class AllAyatOnBoards : public boardtest::BoardFixture {};

// What is wrong with the layer's cells, or empty.
std::string CheckLayer(const board::TesselContainer& layer, const content::WordList& words) {
  // Completed words take no cells, so only the open ones count towards the letters and paths
  // expected.
  int letters = 0, open = 0;
  for (const auto& w : words) {
    if (w->completed) continue;
    letters += board::LetterCount(w->word);
    ++open;
  }
  const auto& cells = layer.tesselObjsInGame;
  if (!layer.lastTemplateError.empty()) return "template: " + layer.lastTemplateError;
  if (int(cells.size()) != letters)
    return std::to_string(cells.size()) + " cells for " + std::to_string(letters) + " letters";
  int groups = 0;
  // Cells are expected in path order, one word after another, so each round reads the word at cell
  // i and takes as many cells as it has letters. With words of three and four letters, the first
  // round covers cells 0 to 2, the second 3 to 6, and two paths are counted.
  for (size_t i = 0; i < cells.size();) {
    const std::string& full = cells[i]->GetFullWord();
    size_t n = size_t(board::LetterCount(full));
    // A word of zero letters has to end the check here, because i would never advance.
    if (n == 0 || i + n > cells.size()) return "a path for '" + full + "' runs off the template";
    std::string spelt;
    for (size_t j = i; j < i + n; ++j) {
      // The key word is compared too, so cells with the same full word but another key are
      // noticed.
      if (cells[j]->GetFullWord() != full || cells[j]->GetKeyWord() != cells[i]->GetKeyWord())
        return "the path of '" + full + "' is interrupted at cell " + std::to_string(j);
      if (j > i && !cells[j - 1]->CanConnect(cells[j]))
        return "cells " + std::to_string(j - 1) + " and " + std::to_string(j) + " of '" + full +
               "' are not neighbours";
      spelt += cells[j]->GetWord();
    }
    if (spelt != full) return "cells spell '" + spelt + "' for '" + full + "'";
    ++groups;
    i += n;
  }
  // The letter total alone can agree by chance: one path of six letters fills as many cells as two
  // words of three.
  if (groups != open)
    return std::to_string(groups) + " paths for " + std::to_string(open) + " entries";
  return "";
}

TEST_F(AllAyatOnBoards, EveryLayerFitsATemplateAndEveryWordFollowsThePath) {
  const engine::Resources& resources = engine::Resources::Default();
  ASSERT_TRUE(resources.found()) << resources.searchError();
  content::QuranIndex index;
  index.loadQuranIndex(resources);
  board::TesselContainer* layer = MakeLayer();
  PlayHost host;
  content::LayerSplit split;
  std::vector<std::string> failures;
  int layers = 0;
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    host.difficulty = difficulty;
    // The seed is fixed for each difficulty, 978 to 980, so a reported failure comes back on the
    // next run.
    engine::Random random(977 + difficulty);
    int counter = 0;
    for (const auto& sura : index.quranIndexList) {
      for (int aya = 1; aya <= sura.ayat_count; ++aya) {
        // The counter runs on across the suras: with a step of 11 it takes the 1st, 12th and 23rd
        // aya of the whole text, and so on.
        if (counter++ % kAyaStep != 0) continue;
        const std::string id = content::QuranIndex::PosToId(sura.sura_num, aya);
        content::LevelData level(host, index, content::ResourceTextLoader(resources), random);
        if (!level.SetUp(id)) {
          failures.push_back(id + ": set-up failed");
          continue;
        }
        // An aya in parts is checked part by part, until SetUpPart reports no further one; an aya
        // without parts leaves after the first round.
        for (int part = 1;; ++part) {
          split.LoadLayerLevelData(level);
          for (const auto& words : split.GetAllWordsInLevel()) {
            layer->Setup(words, 0);
            scene.Frame(0.001f);  // lets the cells of the last set-up go
            ++layers;
            std::string fault = CheckLayer(*layer, words);
            // Layer faults stop being added at 20 entries to keep the report readable, but the
            // layers are still laid and counted.
            if (!fault.empty() && failures.size() < 20)
              failures.push_back(id + " part " + std::to_string(part) + " difficulty " +
                                 std::to_string(difficulty) + ": " + fault);
          }
          if (!level.hasAyaParts || !level.SetUpPart()) break;
        }
      }
    }
  }
  // This guards against a run that passes because it checked little. Integer division gives a
  // bound of 18708 in plain builds and 1700 with the step of 11, and the count must exceed it.
  EXPECT_GT(layers, 3 * 6236 / kAyaStep);
  for (const auto& f : failures) ADD_FAILURE() << f;
}

}  // namespace
