/*
 * Makes boards by trial: each attempt walks every word over unused cells, and one dead end
 * discards the whole board. Setup must run first, as it clears the counters and flags;
 * MakeLevelPosition then makes one attempt, and MakeAllBoards repeats it until LoadBoardSuccess or
 * LoadBoardFailed is set. Finished walks become word texts, then one board text in gridCellsData,
 * and finally jsonData once enough boards exist.
 */
#include "board/TesselContainerCreateLevelPosition.h"

#include <algorithm>

#include "board/Letters.h"
#include "engine/log.h"

namespace board {
namespace {
constexpr const char* kLevelPositionTag = "[TesselContainerCreateLevelPosition] ";
}

void TesselContainerCreateLevelPosition::Awake() {
  tesselContainer_ = GetComponent<TesselContainer>();
}

int TesselContainerCreateLevelPosition::BoardsWanted() const {
  const TesselContainer* layer = tesselContainer_.get();
  int n = layer && layer->gameManager ? layer->gameManager->TOTAL_SHUFFLE_GIRD_ONE_LEVEL() : 10;
  // At least one, since the count is compared only after a board has been made.
  return std::max(1, n);
}

void TesselContainerCreateLevelPosition::Setup() {
  jsonData.clear();
  gridCellsData.clear();
  countCreateBoardSuccess = 0;
  LoadBoardSuccess = false;
  LoadBoardFailed = false;
  failure.clear();
  repeatedTexts.clear();
  attempts = 0;
  failedInARow_ = 0;
  TesselContainer* layer = tesselContainer_.get();
  if (!layer) {
    GiveUp("no layer on this object");
    return;
  }
  // Paths are kept by text in tesselsInLevel; each entry still gets its own path below, so a
  // repeated text costs nothing but a warning.
  std::map<std::string, int> counts;
  // Testing for exactly 2 lists a text once however often it occurs; the full count goes into the
  // warning.
  for (const auto& w : layer->GetWordData())
    if (w && ++counts[w->word] == 2) repeatedTexts.push_back(w->word);
  for (const std::string& t : repeatedTexts)
    engine::Log::Warning(std::string(kLevelPositionTag) + "layer " + std::to_string(layer->Layer) +
                         " holds the text \"" + t + "\" " + std::to_string(counts[t]) +
                         " times; each entry gets its own path, tesselsInLevel keeps the last");
}

void TesselContainerCreateLevelPosition::GiveUp(std::string why) {
  LoadBoardFailed = true;
  failure = std::move(why);
  const TesselContainer* layer = tesselContainer_.get();
  engine::Log::Error(std::string(kLevelPositionTag) + "layer " +
                     std::to_string(layer ? layer->Layer : -1) + ": " + failure);
}

bool TesselContainerCreateLevelPosition::MakeLevelPosition() {
  TesselContainer* layer = tesselContainer_.get();
  // Once the layer is done or given up, further calls change nothing and are not counted as
  // attempts.
  if (!layer || LoadBoardSuccess || LoadBoardFailed) return false;
  ++attempts;
  tesselsInLevel.clear();
  tesselObjsMakePosition.clear();
  const std::vector<TesselObj*>& cells = layer->GetTesselObjs();
  const content::WordList& words = layer->GetWordData();

  int sum = 0;
  for (const auto& w : words)
    if (w) sum += LetterCount(w->word);
  // Only as many cells as there are letters may start a word: 12 letters take the first 12 cells
  // in authored order. Walks can still step onto cells outside this set.
  const size_t count = std::min(cells.size(), size_t(std::max(sum, 0)));
  tesselObjsMakePosition.assign(cells.begin(), cells.begin() + std::ptrdiff_t(count));
  engine::Random& random = scene().random();
  // Fisher-Yates shuffle from the back. `k` may equal m - 1, which leaves that cell in place.
  for (size_t m = tesselObjsMakePosition.size(); m >= 2; --m) {
    size_t k = size_t(random.Range(0, int(m)));
    std::swap(tesselObjsMakePosition[k], tesselObjsMakePosition[m - 1]);
  }
  // Covers the whole grid, not just the candidates, because a failed walk leaves marks wherever it
  // went.
  for (TesselObj* c : cells) c->HasWord = false;

  std::vector<std::vector<TesselObj*>> paths;  // per entry, in word order
  bool deadEnd = false;
  for (const auto& w : words) {
    if (!w) continue;
    const int length = LetterCount(w->word);
    std::vector<TesselObj*> path;
    if (length > 0) {
      // Each letter laid removes at most one candidate, so they run out before a word starts only
      // if the grid has fewer cells than the layer has letters.
      if (tesselObjsMakePosition.empty()) {
        deadEnd = true;
        break;
      }
      TesselObj* current = tesselObjsMakePosition.front();
      current->HasWord = true;
      for (;;) {
        auto it = std::find(tesselObjsMakePosition.begin(), tesselObjsMakePosition.end(), current);
        // Keeps a later word from starting on this cell. It may be absent, when the walk has left
        // the candidates.
        if (it != tesselObjsMakePosition.end()) tesselObjsMakePosition.erase(it);
        path.push_back(current);
        if (static_cast<int>(path.size()) == length) break;
        std::vector<TesselObj*> free = current->GetRemainTesselConnect();
        if (free.empty()) {
          deadEnd = true;
          break;
        }
        // Never the last free neighbour when there are two or more.
        int i = free.size() == 1 ? 0 : random.Range(0, int(free.size()) - 1);
        current = free[size_t(i)];
        current->HasWord = true;
      }
    }
    if (deadEnd) break;
    // The copy must be taken before the next line moves `path` away.
    tesselsInLevel[w->word] = path;
    paths.push_back(std::move(path));
  }
  if (deadEnd) {
    // The limit is per board, as each success sets the count back to zero.
    if (++failedInARow_ >= maxAttemptsPerBoard)
      GiveUp("no board after " + std::to_string(failedInARow_) + " attempts for " +
             std::to_string(sum) + " letters on a grid of " + std::to_string(cells.size()) +
             " cells");
    return false;
  }
  failedInARow_ = 0;

  std::vector<std::string> wordTexts;
  size_t p = 0;
  for (const auto& w : words) {
    if (!w) continue;
    // `paths` has one item per non-null word, even an empty one for a word without letters, so `p`
    // moves only past the null test.
    const std::vector<TesselObj*>& path = paths[p++];
    std::vector<std::string> letters = SplitLetters(w->word);
    std::vector<TesselCell> out;
    for (size_t j = 0; j < path.size() && j < letters.size(); ++j) {
      TesselCell c;
      c.x = path[j]->GetX();
      c.y = path[j]->GetY();
      c.letter = letters[j];
      c.keyWord = w->word;
      // Written as false for fillers too; injectWordsInTemplate sets the flag from the word when
      // the template is used.
      c.isIgnored = false;
      c.letterPosition = path[j]->gridIndex;
      out.push_back(std::move(c));
    }
    wordTexts.push_back(WrapCells(out));
  }
  gridCellsData.push_back(WrapStrings(wordTexts));

  ++countCreateBoardSuccess;
  if (countCreateBoardSuccess < BoardsWanted()) return true;
  // This is the layer text of the nesting; the file wrapper around it is not added here.
  jsonData = WrapStrings(gridCellsData);
  if (layer->manager) layer->manager->CountTesselContainerLoadSuccess();
  StopAllRoutines();
  LoadBoardSuccess = true;
  return true;
}

// Ends because every failed attempt counts towards the limit. It relies on Setup to set
// LoadBoardFailed when there is no layer, since MakeLevelPosition only returns false then.
bool TesselContainerCreateLevelPosition::MakeAllBoards() {
  while (!LoadBoardSuccess && !LoadBoardFailed) MakeLevelPosition();
  return LoadBoardSuccess;
}

}  // namespace board
