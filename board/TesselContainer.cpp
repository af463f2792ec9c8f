/*
 * Lays a layer's words on a path and switches on the board objects under it. Setup clears the old
 * state, has injectWordsInTemplate letter the cells that TemplateCells drew, drops those of solved
 * words and passes the rest to SetupTessel, which finds the objects by coordinates. FitCellsInPlay
 * then centres them, and ReportLoaded tells the manager after a short delay. A layer with nothing
 * left to solve is handed to the manager for removal instead. tesselCells and cellOrdinals_ are
 * paired by index and must grow and clear together.
 */
#include "board/TesselContainer.h"

#include <algorithm>

#include "board/Letters.h"
#include "engine/log.h"

namespace board {
namespace {
constexpr const char* kTag = "[TesselContainer] ";
constexpr int kPathAttempts = 100000;
}  // namespace

void TesselContainer::Awake() { canvasGroup_ = GetComponent<engine::FadeGroup>(); }

// Random walk with restarts: from a random cell it steps to a random unused neighbour, and a dead
// end throws the whole walk away rather than backing up. Letter and keyWord stay empty for
// injectWordsInTemplate to fill.
std::vector<TesselCell> MakePathOnGrid(const BoardGrid& grid, int letters, engine::Random& random) {
  const int n = static_cast<int>(grid.cells.size());
  // A path of distinct cells cannot be longer than the grid, so no attempts are spent on it.
  if (letters <= 0 || letters > n) return {};
  std::vector<char> used(size_t(n), 0);
  for (int attempt = 0; attempt < kPathAttempts; ++attempt) {
    std::fill(used.begin(), used.end(), 0);
    std::vector<int> path{random.Range(0, n)};
    used[size_t(path[0])] = 1;
    while (static_cast<int>(path.size()) < letters) {
      std::vector<int> free;
      for (int k : grid.cells[size_t(path.back())].neighbours)
        if (!used[size_t(k)]) free.push_back(k);
      if (free.empty()) break;
      int next = free[size_t(random.Range(0, static_cast<int>(free.size())))];
      used[size_t(next)] = 1;
      path.push_back(next);
    }
    // The walk got stuck early; `used` is cleared at the top of the next attempt.
    if (static_cast<int>(path.size()) < letters) continue;
    std::vector<TesselCell> cells;
    for (int k : path) {
      TesselCell c;
      c.x = grid.cells[size_t(k)].x;
      c.y = grid.cells[size_t(k)].y;
      c.letterPosition = k;
      cells.push_back(c);
    }
    return cells;
  }
  return {};
}

std::vector<TesselCell> TesselContainer::TemplateCells(int letters) {
  engine::Random* own = gameManager ? gameManager->LevelRandom() : nullptr;
  engine::Random& random = own ? *own : scene().random();
  // The upper bound is exclusive, hence the + 1 to reach template 50.
  const int number = random.Range(1, TEMPLATES_PER_SIZE + 1);
  // No grid is passed, so a cell off the board is not an error here; SetupTessel skips it.
  TemplateRead read = LoadPositionTemplate(readResource, letters, number);
  if (read.ok()) return std::move(read.cells);
  // Content error: say which resource is broken, then keep the level playable with a path
  // laid on the grid right now.
  lastTemplateError = read.error;
  engine::Log::Error(std::string(kTag) + "content error: " + read.error);
  if (grid) {
    // Draws from the same generator as the template number, so a fallback also moves that sequence
    // on.
    auto cells = MakePathOnGrid(*grid, letters, random);
    if (!cells.empty()) {
      engine::Log::Warning(std::string(kTag) + "layer " + std::to_string(Layer) +
                           " uses a path made on the grid instead");
      return cells;
    }
  }
  return {};
}

std::vector<std::vector<TesselCell>> TesselContainer::injectWordsInTemplate(
    const content::WordList& words) {
  int n = 0;
  for (const auto& w : words)
    if (w) n += LetterCount(w->word);
  // Counts completed words and fillers too, since each takes its stretch of the path before Setup
  // drops any. Words of 4 and 3 letters need 7 cells: the first takes cells 0 to 3, the second 4
  // to 6, and the rest of a 10-cell template goes unused.
  std::vector<TesselCell> cells = TemplateCells(n);
  std::vector<std::vector<TesselCell>> out;
  size_t j = 0;
  for (const auto& w : words) {
    if (!w) continue;
    std::vector<TesselCell> list;
    for (const std::string& c : SplitLetters(w->word)) {
      if (j >= cells.size()) break;  // no template: the letters have no place
      TesselCell cell = cells[j++];
      cell.keyWord = w->word;
      cell.letter = c;
      cell.isIgnored = w->isIgnored;
      list.push_back(std::move(cell));
    }
    // Added even when empty, so that lists and non-null words stay in step for Setup.
    out.push_back(std::move(list));
  }
  return out;
}

void TesselContainer::Setup(const content::WordList& words, int32_t /*dataIndex*/) {
  Reset();
  // Stored before the early return below, because the generator reads its words from here.
  wordDatas = words;
  ActualWordDatas.clear();
  // The generator lays its own paths; reading a template here would only fail while the
  // templates are being made.
  if (gameManager && gameManager->makeLevelPosition()) return;
  std::vector<std::vector<TesselCell>> cells = injectWordsInTemplate(words);

  for (const auto& w : wordDatas)
    if (w && !w->completed) ActualWordDatas.push_back(w);
  auto completedText = [&](const std::string& text) {
    return std::any_of(wordDatas.begin(), wordDatas.end(),
                       [&](const auto& w) { return w && w->completed && w->word == text; });
  };
  // The lists of `cells` follow the entries of wordDatas that are set (null ones have none).
  size_t list = 0;
  for (size_t e = 0; e < wordDatas.size() && list < cells.size(); ++e) {
    const auto& w = wordDatas[e];
    if (!w) continue;
    // With a completed filler first and two open words after it, the open ones get 0 and 1 and the
    // filler 2 + 0 = 2. Adding `e` keeps several completed fillers apart.
    auto open = std::find(ActualWordDatas.begin(), ActualWordDatas.end(), w);
    // A completed filler keeps its cells but is no word in play: a number no open entry has.
    const int32_t ordinal = open != ActualWordDatas.end() ? int32_t(open - ActualWordDatas.begin())
                                                          : int32_t(ActualWordDatas.size() + e);
    // Fillers keep their cells even when completed; a solved word loses them.
    for (auto& cell : cells[list])
      if (cell.isIgnored || !completedText(cell.keyWord)) {
        tesselCells.push_back(std::move(cell));
        cellOrdinals_.push_back(ordinal);
      }
    ++list;
  }

  if (!tesselCells.empty() && hasNotSolved()) {
    SetupTessel();
  } else if (manager) {
    manager->RemoveTesselContainerInLevel(*this);
  }
}

void TesselContainer::SetupTessel() {
  if (tesselCells.empty()) return;
  for (size_t j = 0; j < tesselCells.size(); ++j) {
    const TesselCell& cell = tesselCells[j];
    // Setup numbers every kept cell; -1 (no entry in play) only guards the lookup.
    const int32_t ordinal = j < cellOrdinals_.size() ? cellOrdinals_[j] : -1;
    auto it = std::find_if(tesselObjs.begin(), tesselObjs.end(), [&](const TesselObj* o) {
      return o->GetX() == cell.x && o->GetY() == cell.y;
    });
    if (it == tesselObjs.end()) continue;  // its letter has no place on this board
    TesselObj* obj = *it;
    obj->gameObject().SetActive(true);
    obj->VisibleWord(false);
    // Keyed by text, so entries with equal text share one list; the ordinal given to the object
    // tells them apart.
    tesselsLayer[cell.keyWord].push_back(obj);
    obj->Setup(cell.letter, cell.keyWord, ordinal, cell.isIgnored);
    tesselObjsInGame.push_back(obj);
  }
  LoadSuccess = true;
  // Counts the objects found, not the template cells, so a letter without a place is never waited
  // for.
  totalCharRemainInLevel = static_cast<int32_t>(tesselObjsInGame.size());
  FitCellsInPlay();
  StartRoutine(ReportLoaded());
}

void TesselContainer::FitCellsInPlay() {
  engine::SceneObject* holder = cellsHolder.get();
  if (!holder || tesselObjsInGame.empty()) return;
  // Reversed start values: if no cell has a parent slot, lo stays above hi and the fit is left as
  // it was.
  engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (TesselObj* cell : tesselObjsInGame) {
    const engine::SceneObject* slot = cell ? cell->gameObject().parent() : nullptr;
    if (!slot) continue;
    const engine::Vec2 p = slot->rect.anchoredPosition;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  if (lo.x > hi.x) return;
  const float cellWidth = grid ? grid->cellSize : 120.0f;
  const engine::Vec2 cell{cellWidth, cellWidth * 0.8660254f};  // a flat-topped hexagon
  // Moves the middle of the cells to the origin: slots from x = -100 to 300 have their middle at
  // 100, so the holder goes to -100.
  holder->rect.anchoredPosition = (lo + hi) * -0.5f;
  // hi - lo runs between slot positions, so one whole cell is added for the outer halves, then the
  // margin on both sides. For that example with 120-wide cells the width is 400 + 120 + 52 = 572.
  playExtent = hi - lo + cell + engine::Vec2{2 * BOARD_PLATE_MARGIN, 2 * BOARD_PLATE_MARGIN};
  if (engine::Image* p = plate.get()) p->gameObject().rect.sizeDelta = playExtent;
}

engine::Routine TesselContainer::ReportLoaded() {
  co_await engine::WaitSeconds{LOAD_REPORT_DELAY_SECONDS};
  if (manager) manager->CountTesselContainerLoadSuccess();
}

bool TesselContainer::hasNotSolved() const {
  return std::any_of(wordDatas.begin(), wordDatas.end(),
                     [](const auto& w) { return w && !w->completed && !w->isIgnored; });
}

// Empties the lists of cells in play and hides every grid object; the objects stay in tesselObjs
// for the next set-up. The word lists are left for Setup to replace.
void TesselContainer::Reset() {
  tesselsLayer.clear();
  tesselObjsInGame.clear();
  tesselCells.clear();
  cellOrdinals_.clear();
  VisibleTesselObj(false);
  PlayingAnimation = false;
  LoadSuccess = false;
  FinishAnimation = false;
  finishedThisContainer = false;
}

void TesselContainer::VisibleTesselObj(bool visible) {
  for (TesselObj* o : tesselObjs) o->gameObject().SetActive(visible);
}

void TesselContainer::AddTesselLayer() {
  if (gameManager) gameManager->AddTesselLayer(tesselsLayer);
}

}  // namespace board
