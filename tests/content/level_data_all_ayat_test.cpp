// Every aya of the shipped content, at every difficulty: the level sets up (all its parts), it
// splits into boards of at most 25 letters, and each part has a word to find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/play_host.h"
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/resources.h"

#if defined(__SANITIZE_ADDRESS__)
#define HEXAYA_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEXAYA_UNDER_SANITIZER 1
#endif
#endif

namespace content {
namespace {

// Under the sanitizers every seventh aya is enough to keep CI quick; plain builds take all.
#ifdef HEXAYA_UNDER_SANITIZER
constexpr int kAyaStep = 7;
#else
constexpr int kAyaStep = 1;
#endif

using testing_support::PlayHost;

// Every part of every visited level is checked within one test body, so a problem is noted as text
// and the loop goes on; one broken aya does not hide those after it.
TEST(AllAyat, EveryLevelSetsUpAndFitsOnBoards) {
  const engine::Resources& resources = engine::Resources::Default();
  ASSERT_TRUE(resources.found()) << resources.searchError();
  QuranIndex index;
  index.loadQuranIndex(resources);
  int ayat = 0;
  for (const auto& sura : index.quranIndexList) ayat += sura.ayat_count;
  ASSERT_EQ(ayat, 6236);

  PlayHost host;
  LayerSplit split;
  std::vector<std::string> failures;
  // Keeps the first 20 messages, so a fault common to thousands of ayat does not flood the log.
  auto fail = [&](const std::string& what) {
    if (failures.size() < 20) failures.push_back(what);
  };
  int levels = 0;
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    host.difficulty = difficulty;
    // One generator serves a whole difficulty, so a level's draws depend on the levels set up
    // before it; a run with another step sees other words for the same aya.
    engine::Random random(20240 + difficulty);
    int counter = 0;
    for (const auto& sura : index.quranIndexList) {
      for (int aya = 1; aya <= sura.ayat_count; ++aya) {
        // The counter runs on across suras, so short suras are not favoured, and restarts per
        // difficulty, so each difficulty visits the same ayat.
        if (counter++ % kAyaStep != 0) continue;
        const std::string id = QuranIndex::PosToId(sura.sura_num, aya);
        const std::string where = id + " at difficulty " + std::to_string(difficulty);
        LevelData level(host, index, ResourceTextLoader(resources), random);
        if (!level.SetUp(id)) {
          fail(where + ": set-up failed");
          continue;
        }
        ++levels;
        int part = 1;
        while (true) {
          split.LoadLayerLevelData(level);
          int toFind = 0;
          for (const auto& layer : split.GetAllWordsInLevel()) {
            int letters = 0;
            for (const auto& entry : layer) {
              letters += LetterLength(entry->word);
              // Ignored entries are fillers: they take up room on the board but give the player
              // nothing to find.
              if (!entry->isIgnored) ++toFind;
            }
            if (letters > LayerSplit::MAX_WORD_ON_ONE_TESSEL_CONTAINER) {
              fail(where + ", part " + std::to_string(part) + ": a board of " +
                   std::to_string(letters) + " letters");
            }
          }
          if (toFind == 0) fail(where + ", part " + std::to_string(part) + ": no word to find");
          if (!level.hasAyaParts) break;
          if (!level.SetUpPart()) {
            fail(where + ": next part failed");
            break;
          }
          ++part;
        }
      }
    }
  }
  // Guards against a loop that skips its work. With step 1 the bound is 18705 against 18708
  // levels; with step 7 it is 2669 against 3 * 891 = 2673.
  EXPECT_GT(levels, 3 * 6236 / kAyaStep - 3);
  for (const auto& f : failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace content
