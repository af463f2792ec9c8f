// An aya text: a level set up from it at every difficulty, part after part, each part split
// into board layers, the way the level controller does it.
#include "content/layer_split.h"
#include "content/level_data.h"
#include "content/localization_helper.h"
#include "engine/random.h"
#include "fuzz/entries/shared.h"

namespace hexaya_fuzz::aya_text {
namespace {
// An aya on its own (Al-Baqara 255) and the first of a group of two (Al-Fatiha 2 and 3), so
// that the text is read both alone and joined with itself.
constexpr const char* kLevels[] = {"002255", "001002"};
// A long aya has a handful of parts; this many means SetUpPart never runs out.
constexpr int kMaxParts = 1000;
}  // namespace

Verdict Run(std::string_view input) {
  const std::string text(input);
  content::TextLoader loader = [&](const std::string& path) {
    engine::TextResult r;
    r.path = path;
    r.text = text;
    return r;
  };
  Verdict verdict;
  for (const char* id : kLevels) {
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
      content::StandaloneLevelHost host;
      host.difficulty = difficulty;
      engine::Random random(static_cast<uint64_t>(difficulty));
      content::LevelData level(host, ShippedIndex(), loader, random);
      if (!level.SetUp(id)) {
        verdict = Refused("the level cannot be set up from this text");
        continue;
      }
      verdict = Accepted();
      int parts = 1;
      do {
        content::LayerSplit split;
        split.LoadLayerLevelData(level);
        bool wordToFind = false;
        for (const auto& entry : level.wordsInLevel) {
          content::LocalizationHelper::FilteredLength(entry->word);
          wordToFind |= !entry->isIgnored;
        }
        Expect(wordToFind, "every part of a level set up has a word to find");
        Expect(++parts < kMaxParts, "an aya has an end");
      } while (level.hasAyaParts && level.SetUpPart());
    }
  }
  return verdict;
}

}  // namespace hexaya_fuzz::aya_text
