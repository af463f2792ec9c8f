/*
 * Lays out the entries of each board layer as rows of hint boxes and reveals their letters one at
 * a time. GetWordHintLayer asks RowsFor which entries share a row, takes row objects from a pool,
 * makes one container per entry and lets the container fill itself with tiles. Layers are numbered
 * by the order in which they are built, and SetCurrentWordHintLayer picks the one the hint booster
 * works on. The booster and the tiles share each entry's hintShow, the count of letters already
 * revealed. Reset has to run before a new level is built, because countRowsInLevel indexes the row
 * pool.
 */
#include "level/WordHintTileManager.h"

#include <algorithm>
#include <typeindex>

#include "board/Letters.h"
#include "board/effects/SpriteManager.h"
#include "board/effects/TemplateContainer.h"
#include "engine/log.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "ui/ui_animation.h"

namespace level {

using engine::SceneObject;

namespace {

// The cast relies on the object having been registered under this same type. Callers test the
// result for null and go on to their stock template.
board::TemplateContainer* Templates(engine::Scene& scene) {
  return static_cast<board::TemplateContainer*>(
      scene.Registered(std::type_index(typeid(board::TemplateContainer))));
}

// A row taken from the pool shows at full opacity, whatever fade the last level left on it.
void ShowOpaque(SceneObject& row) {
  // The fade is stopped before alpha is set, otherwise one still running could overwrite the 1
  // afterwards.
  if (UIAnimation* a = UIAnimation::GetAnimation(&row, UIAnimation::Type::Alpha)) a->Stop();
  if (auto* group = row.GetComponent<engine::FadeGroup>()) group->alpha = 1;
}

}  // namespace

// ------------------------------------------------------------------------------ WordHintTile

void WordHintTile::SetUp(const std::string& word, bool visible) {
  // The letter is kept even when a picture stands in for it, since the text box is then emptied
  // and Letter() would have nothing else to read.
  letter_ = word;
  if (SceneObject* mark = completedObject.get()) mark->SetActive(visible);
  const board::WordImageData* picture =
      board::BoardPicturesFor(scene(), nullptr).GetWordsImage(word);
  // Decides between picture and text: exactly one of the two is enabled, so a letter without a
  // picture still shows as text.
  const bool drawn = picture && picture->wordNormal;
  if (engine::Image* image = textImage.get()) {
    image->sprite = drawn ? picture->wordNormal : nullptr;
    image->SetEnabled(drawn);
  }
  if (engine::TextBox* text = letterText.get()) {
    text->text = drawn ? std::string() : word;
    text->SetEnabled(!drawn);
  }
}

// The letter is revealed before the checks, so it stays revealed when there is nothing to pulse or
// the tile's row is hidden. The host's animation is preferred; without a host the same scale goes
// to ScalePulse.
void WordHintTile::ShowHintWord() {
  if (SceneObject* mark = completedObject.get()) mark->SetActive(true);
  SceneObject* pulse = rectText.get();
  if (!pulse || !gameObject().activeInHierarchy()) return;
  auto* manager = WordHintTileManager::Instance(scene());
  IHintHost* host = manager ? manager->host : nullptr;
  StartRoutine(host ? host->ScaleAnimation(pulse, HINT_PULSE_SCALE)
                    : ScalePulse(pulse, HINT_PULSE_SCALE));
}

// A tile without a completedObject counts as not revealed.
bool WordHintTile::Revealed() const {
  const SceneObject* mark = completedObject.get();
  return mark && mark->activeSelf();
}

// ------------------------------------------------------------------------- WordHintContainer

void WordHintContainer::Reset() {
  // Tiles are switched off but stay in wordHintTiles, from which RegisterWordHintTile hands them
  // out again.
  wordHintTilesInGame.clear();
  for (const auto& t : wordHintTiles)
    if (WordHintTile* tile = t.get()) tile->gameObject().SetActive(false);
}

// Looks for a free tile in the pool first and clones a new one only when there is none. The caller
// has to add the tile to wordHintTilesInGame before it asks for the next.
WordHintTile* WordHintContainer::RegisterWordHintTile() {
  for (const auto& t : wordHintTiles) {
    WordHintTile* tile = t.get();
    // Being inactive in the hierarchy does not prove a tile free: under a hidden row every tile
    // looks inactive. Without the search in wordHintTilesInGame, a three-letter word set up in a
    // hidden row would get the same tile three times.
    if (tile && !tile->gameObject().activeInHierarchy() &&
        std::find(wordHintTilesInGame.begin(), wordHintTilesInGame.end(), t) ==
            wordHintTilesInGame.end()) {
      tile->gameObject().SetActive(true);
      return tile;
    }
  }
  SceneObject* holder = wordContainer.get();
  if (!holder) holder = &gameObject();
  const engine::Template* tmpl = &wordHintTileTemplate;
  // The container's own template comes first, then the one of the scene's TemplateContainer, then
  // the stock tile.
  if (!*tmpl) {
    board::TemplateContainer* templates = Templates(scene());
    tmpl = templates && templates->wordHintTileTemplate ? &templates->wordHintTileTemplate
                                                        : &StockWordHintTile();
  }
  auto* tile = engine::Templates::Instantiate<WordHintTile>(*tmpl, holder);
  if (!tile) return nullptr;
  tile->gameObject().SetActive(true);
  tile->gameObject().rect.localScale = {1, 1};
  // A new tile joins the pool, so a later SetUp of this container can reuse it.
  wordHintTiles.push_back(tile);
  return tile;
}

void WordHintContainer::SetUp(const std::string& word, const content::WordData& wordData) {
  Reset();
  if (engine::TextBox* full = wordFull.get()) full->text = word;
  const std::vector<std::string> letters = board::SplitLetters(word);
  // Runs from the last letter down to 0, so tile 0 holds the last letter. With three letters and
  // hintShow 1, only letter 0 is revealed, and it sits in tile 2.
  for (size_t n = letters.size(); n-- > 0;) {
    WordHintTile* tile = RegisterWordHintTile();
    if (!tile) break;
    tile->SetUp(letters[n], int32_t(n) < wordData.hintShow);
    wordHintTilesInGame.push_back(tile);
  }
  // Tiles from the pool were handed out inactive in the hierarchy when the row was hidden.
  for (const auto& t : wordHintTilesInGame)
    if (WordHintTile* tile = t.get()) tile->gameObject().SetActive(true);
  const float spacing = horizontal ? horizontal->spacing : 0;
  // Each letter counts one tile plus one spacing: five letters at spacing 4 make 320. RowsFor
  // measures with HINT_TILE_SPACING, so the layout's spacing has to equal it for the row widths to
  // agree.
  gameObject().rect.sizeDelta.x = (spacing + SIZE_WORD_HINT_TILE) * float(letters.size());
  complete = false;
  // A found word shows all its letters, whatever hintShow says.
  if (wordData.completed) {
    complete = true;
    for (const auto& t : wordHintTilesInGame)
      if (WordHintTile* tile = t.get())
        if (SceneObject* mark = tile->completedObj()) mark->SetActive(true);
  }
}

// Letters count from the start of the word and tiles from its end, so the position is mirrored: of
// five tiles, letter 0 is tile 4. A position outside the word is ignored.
void WordHintContainer::ShowHint(int32_t position) {
  const int32_t count = int32_t(wordHintTilesInGame.size());
  if (position < 0 || position >= count) return;
  if (WordHintTile* tile = TileAt(count - 1 - position)) tile->ShowHintWord();
}

std::string WordHintContainer::GetWordFull() const {
  const engine::TextBox* full = wordFull.get();
  return full ? full->text : std::string();
}

WordHintTile* WordHintContainer::TileAt(int32_t index) const {
  if (index < 0 || size_t(index) >= wordHintTilesInGame.size()) return nullptr;
  return wordHintTilesInGame[size_t(index)].get();
}

// Mirrors the index as ShowHint does; TileAt takes the tile order as it is.
SceneObject* WordHintContainer::GetWordHintTile(int32_t index) const {
  const int32_t count = int32_t(wordHintTilesInGame.size());
  if (index < 0 || index >= count) return nullptr;
  WordHintTile* tile = TileAt(count - 1 - index);
  return tile ? &tile->gameObject() : nullptr;
}

// ----------------------------------------------------------------------------- WordHintLayer

void WordHintLayer::VisibleRow(bool visible) {
  for (const auto& r : rows)
    if (SceneObject* row = r.get()) row->SetActive(visible);
}

std::vector<SceneObject*> WordHintLayer::rowObjs() const {
  std::vector<SceneObject*> out;
  for (const auto& r : rows)
    if (SceneObject* row = r.get()) out.push_back(row);
  return out;
}

// Empty refs are left out, so the places in this list match the entries only while each container
// exists. Code that starts from an entry's position, like the booster, indexes `containers`
// itself.
std::vector<board::IWordHintContainer*> WordHintLayer::wordHintContainersInGame() const {
  std::vector<board::IWordHintContainer*> out;
  for (const auto& c : containers)
    if (WordHintContainer* container = c.get()) out.push_back(container);
  return out;
}

// ----------------------------------------------------------------------- WordHintTileManager

void WordHintTileManager::Awake() {
  SingletonComponent::Awake();
  rectT = &gameObject();
}

// Resolved anew on each call, so a TemplateContainer registered after Awake is still found.
const engine::Template& WordHintTileManager::RowTemplate() const {
  if (rowContainerTemplate) return rowContainerTemplate;
  board::TemplateContainer* templates = Templates(scene());
  if (templates && templates->rowContainerTemplate) return templates->rowContainerTemplate;
  return StockRowContainer();
}

const engine::Template& WordHintTileManager::ContainerTemplate() const {
  if (wordHintContainerTemplate) return wordHintContainerTemplate;
  board::TemplateContainer* templates = Templates(scene());
  if (templates && templates->wordHintContainerTemplate)
    return templates->wordHintContainerTemplate;
  return StockWordHintContainer();
}

// Rows are only switched off, because RegisterRowContainer takes inactive ones back; containers
// are made anew for each layer and so are destroyed. The hint position is left alone.
void WordHintTileManager::Reset() {
  countRowsInLevel = 0;
  wordHintLayers.clear();
  rowsContainerInGame.clear();
  currentWordHintLayer.reset();
  cuIndexLayer = 0;
  for (const auto& r : rowsContainer)
    if (SceneObject* row = r.get()) row->SetActive(false);
  for (const auto& c : wordHintContainers)
    if (WordHintContainer* container = c.get()) container->gameObject().Destroy();
  wordHintContainers.clear();
}

// Greedy cut by letter count alone: lengths 6, 5 and 4 give the rows {0, 1} and {2}, since 11 + 4
// exceeds 14. A null entry counts no letters but still gets its place in a row.
std::vector<std::vector<size_t>> WordHintTileManager::SplitRows(const content::WordList& entries) {
  std::vector<std::vector<size_t>> rows;
  int32_t total = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t length = entries[i] ? board::LetterCount(entries[i]->word) : 0;
    if (rows.empty() || total + length > MAX_WORD_ON_ONE_ROW) {
      rows.emplace_back();
      total = 0;
    }
    rows.back().push_back(i);
    total += length;
  }
  return rows;
}

// Finds the smallest number of rows that holds the entries in order, and among the splits of that
// size the one whose widest row is narrowest. Each index lands in exactly one row, fillers and
// null entries included, though these add no width.
std::vector<std::vector<size_t>> WordHintTileManager::RowsFor(const content::WordList& entries) {
  const size_t n = entries.size();
  if (n == 0) return {};
  // What each entry shows: its letters and width (nothing for a filler).
  std::vector<int32_t> letters(n, 0);
  std::vector<float> widths(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!entries[i] || entries[i]->isIgnored) continue;
    letters[i] = board::LetterCount(entries[i]->word);
    widths[i] = float(letters[i]) * (SIZE_WORD_HINT_TILE + HINT_TILE_SPACING);
  }
  // Prefix sums: letters, widths and shown entries before each entry.
  std::vector<int32_t> letterSum(n + 1, 0), shownSum(n + 1, 0);
  std::vector<float> widthSum(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    letterSum[i + 1] = letterSum[i] + letters[i];
    shownSum[i + 1] = shownSum[i] + (letters[i] > 0);
    widthSum[i + 1] = widthSum[i] + widths[i];
  }
  // Width of the row of entries [a, b), and whether they may make a row (one word always may).
  auto width = [&](size_t a, size_t b) {
    // Gaps count between shown words only: words of five and four letters take 320 + 256 + 30 =
    // 606.
    const int32_t shown = shownSum[b] - shownSum[a];
    return widthSum[b] - widthSum[a] + float(std::max(0, shown - 1)) * HINT_WORD_GAP;
  };
  auto fits = [&](size_t a, size_t b) {
    // Both limits matter: 14 letters in three words are 896 + 60 = 956 wide and fit, in four words
    // 986 and do not. Letting a single word pass at any length guarantees that a split exists, at
    // worst with one entry per row.
    return shownSum[b] - shownSum[a] <= 1 || (letterSum[b] - letterSum[a] <= MAX_WORD_ON_ONE_ROW &&
                                              width(a, b) <= HINT_ROW_MAX_WIDTH);
  };
  // best[k][i]: the widest row when the first i entries make k rows (infinite: impossible);
  // cut[k][i] where the last of those rows starts.
  constexpr float kNone = 1e30f;
  std::vector<std::vector<float>> best(n + 1, std::vector<float>(n + 1, kNone));
  std::vector<std::vector<size_t>> cut(n + 1, std::vector<size_t>(n + 1, 0));
  best[0][0] = 0;
  size_t rows = 0;
  // Row counts are tried upwards, and the first one that reaches all n entries ends the search, so
  // no larger count is looked at.
  for (size_t k = 1; k <= n && !rows; ++k) {
    for (size_t i = 1; i <= n; ++i)
      for (size_t j = 0; j < i; ++j) {
        if (best[k - 1][j] >= kNone || !fits(j, i)) continue;
        // A split is judged by its widest row. Three words of five letters need two rows, and
        // cutting after the first or after the second gives 670 both times; the later cut is kept,
        // so the rows are {0, 1} and {2}.
        const float widest = std::max(best[k - 1][j], width(j, i));
        // Of equal splits the later cut wins, so a filler stays with the word before it.
        if (widest <= best[k][i]) {
          best[k][i] = widest;
          cut[k][i] = j;
        }
      }
    if (best[k][n] < kNone) rows = k;
  }
  std::vector<std::vector<size_t>> out(rows);
  // Follows the cuts back from the last row to the first, which is why `out` is filled from its
  // end.
  for (size_t k = rows, i = n; k > 0; --k) {
    const size_t j = cut[k][i];
    for (size_t e = j; e < i; ++e) out[k - 1].push_back(e);
    i = j;
  }
  return out;
}

// Takes the pool slot at countRowsInLevel instead of any inactive row, so a row that an earlier
// layer hid through VisibleRow is not given away. A slot that is empty or still active leads to a
// new row at the end of the pool. The caller raises the count.
SceneObject* WordHintTileManager::RegisterRowContainer() {
  if (size_t(countRowsInLevel) < rowsContainer.size()) {
    SceneObject* pooled = rowsContainer[size_t(countRowsInLevel)].get();
    if (pooled && !pooled->activeSelf()) {
      pooled->SetActive(true);
      ShowOpaque(*pooled);
      return pooled;
    }
  }
  SceneObject* row = engine::Templates::Instantiate(RowTemplate(), &gameObject());
  if (!row) return nullptr;
  row->SetActive(true);
  rowsContainer.push_back(row);
  return row;
}

// Makes a new container each time; wordHintContainers keeps it so that Reset can destroy it.
WordHintContainer* WordHintTileManager::RegisterWordHintContainer(SceneObject* row) {
  if (!row) return nullptr;
  auto* container = engine::Templates::Instantiate<WordHintContainer>(ContainerTemplate(), row);
  if (!container) return nullptr;
  container->gameObject().SetActive(true);
  container->gameObject().rect.localScale = {1, 1};
  wordHintContainers.push_back(container);
  return container;
}

std::shared_ptr<board::IWordHintLayer> WordHintTileManager::GetWordHintLayer(
    const content::WordList& wordsOnLayer) {
  const std::vector<std::vector<size_t>> split = RowsFor(wordsOnLayer);
  wordsContainerRow.clear();
  for (const auto& row : split) {
    wordsContainerRow.emplace_back();
    for (size_t i : row)
      wordsContainerRow.back().push_back(wordsOnLayer[i] ? wordsOnLayer[i]->word : std::string());
  }
  auto layer = std::make_shared<WordHintLayer>();
  layer->words = wordsOnLayer;
  // Registered before its rows exist, so the layer keeps its number even if the row template fails
  // below.
  wordHintLayers.push_back(layer);
  for (const auto& entries : split) {
    SceneObject* row = RegisterRowContainer();
    if (!row) {
      engine::Log::Error("WordHintTileManager: the row template makes no object");
      break;
    }
    ++countRowsInLevel;
    rowsContainerInGame.push_back(row);
    layer->rows.push_back(row);
    // RowsFor returns the indices in ascending order without gaps, so containers[i] belongs to
    // words[i]; the booster relies on this.
    for (size_t i : entries) {
      WordHintContainer* container = RegisterWordHintContainer(row);
      if (container && wordsOnLayer[i]) container->SetUp(wordsOnLayer[i]->word, *wordsOnLayer[i]);
      // A filler is never found and never hinted: its box takes no place among the slots.
      if (container && wordsOnLayer[i] && wordsOnLayer[i]->isIgnored)
        container->gameObject().SetActive(false);
      // A missing container keeps its place, so positions still match the entries.
      layer->containers.push_back(container);
    }
  }
  return layer;
}

// A bad index leaves the current layer as it was.
void WordHintTileManager::SetCurrentWordHintLayer(int32_t index) {
  if (index < 0 || size_t(index) >= wordHintLayers.size()) {
    engine::Log::Warning("WordHintTileManager: no hint layer " + std::to_string(index));
    return;
  }
  currentWordHintLayer = wordHintLayers[size_t(index)];
  cuIndexLayer = index;
}

// The static empty list lets callers hold a reference and see size 0 while no layer is chosen.
const content::WordList& WordHintTileManager::CurrentWords() const {
  static const content::WordList none;
  return currentWordHintLayer ? currentWordHintLayer->words : none;
}

int32_t WordHintTileManager::HintPosition() const {
  return host ? host->GetWordHintTileShowPosition() : localHintPosition_;
}

void WordHintTileManager::SetHintPosition(int32_t p) {
  if (host)
    host->SetWordHintTileShowPosition(p);
  else
    localHintPosition_ = p;
}

// Wraps around: with four entries 2 leads to 3, and 3 leads to 0. A negative position, or one left
// over from a longer layer, also leads to 0.
int32_t WordHintTileManager::NextPosition(int32_t p) const {
  const int32_t count = int32_t(CurrentWords().size());
  return p + 1 >= count || p < 0 ? 0 : p + 1;
}

// hintShow is also the index of the next letter to reveal, so a five-letter word accepts a hint at
// 4 and none at 5.
bool WordHintTileManager::CanShowHint(int32_t index) const {
  const content::WordList& words = CurrentWords();
  if (index < 0 || size_t(index) >= words.size() || !words[size_t(index)]) return false;
  const content::WordData& w = *words[size_t(index)];
  return !w.completed && !w.isIgnored && w.hintShow < board::LetterCount(w.word);
}

// True when no entry can take a hint, which includes an empty list.
bool WordHintTileManager::ShowFullWord() const {
  const int32_t count = int32_t(CurrentWords().size());
  for (int32_t i = 0; i < count; ++i)
    if (CanShowHint(i)) return false;
  return true;
}

// Gives one letter per call and then moves on to the next entry, so hints go round the words: with
// two fresh words, the calls reveal letter 0 of the first, letter 0 of the second, then letter 1
// of the first. With preTest, neither the count nor the position changes.
bool WordHintTileManager::BoosterWordHintTile(bool preTest) {
  int32_t p = HintPosition();
  if (CanShowHint(p)) {
    if (!preTest) {
      content::WordData& entry = *CurrentWords()[size_t(p)];
      // Read before the increment, so the tile and the verse display reveal the same letter.
      const int32_t shown = entry.hintShow;
      if (size_t(p) < currentWordHintLayer->containers.size())
        if (WordHintContainer* c = currentWordHintLayer->containers[size_t(p)].get())
          c->ShowHint(shown);
      ++entry.hintShow;
      SolvedWordsManager* verse = solvedWordsManager.get();
      if (!verse) verse = SolvedWordsManager::Instance(scene());
      if (verse) verse->showHint(entry.word, shown);
      SetHintPosition(NextPosition(p));
    }
  } else {
    // Has to come before the search below, which ends only if some entry can still take a hint.
    if (ShowFullWord()) return false;
    if (!preTest) {
      do p = NextPosition(p);
      while (!CanShowHint(p));
      SetHintPosition(p);
      // The position just stored can take a hint, so this call goes through the first branch and
      // does not recurse again.
      BoosterWordHintTile(false);
    }
  }
  // Comes last, so the saved state includes the raised hintShow and the new position.
  if (host) host->SaveData("notDef");
  return true;
}

}  // namespace level
