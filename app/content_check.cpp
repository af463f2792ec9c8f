#include "app/content_check.h"

#include <cstdio>
#include <string>

#include "content/aya_letters_counter.h"
#include "content/quran_index.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace hexaya {
using content::AyaLettersCounter;
using content::QuranIndex;

bool CheckContent() {
  try {
    if (!engine::Resources::Default().found())
      throw engine::ContentError("assets", engine::Resources::Default().searchError());
    QuranIndex index;
    index.loadQuranIndex();
    AyaLettersCounter letters;
    letters.LoadAyatCounts();
    return true;
  } catch (const engine::ContentError& e) {
    engine::Log::Error("content error: " + e.path() + ": " + e.reason());
    std::fprintf(stderr,
                 "hexaya: the game's content is missing or damaged (%s: %s).\n"
                 "Reinstall the game, or point --assets at its assets folder.\n",
                 e.path().c_str(), e.reason().c_str());
    return false;
  }
}

}  // namespace hexaya
