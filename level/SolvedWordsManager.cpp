#include "level/SolvedWordsManager.h"

#include <algorithm>
#include <limits>

#include "board/Letters.h"
#include "board/effects/TemplateContainer.h"
#include "content/localization_helper.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/widgets_layout.h"
#include "level/VerseTemplates.h"

namespace level {

using content::LocalizationHelper;
using engine::SceneObject;

namespace {

// The scene's template holder's template when it has one, else the stock one.
const engine::Template& Pick(engine::Scene& scene,
                             engine::Template board::TemplateContainer::*field,
                             const engine::Template& stock) {
  if (auto* c = scene.Find<board::TemplateContainer>()) {
    const engine::Template& t = c->*field;
    if (t) return t;
  }
  return stock;
}

// The verse face, or the interface face for a token the verse face cannot draw (the "*"
// between joined ayat), so that no token shows as empty boxes.
std::string FaceFor(const std::string& token, const std::string& verseFace) {
  engine::TextEngine& text = engine::TextEngine::Shared();
  if (!text.HasFont(verseFace)) return verseFace;
  for (char32_t cp : engine::DecodeUtf8(token)) {
    if (cp == U' ' || engine::TextEngine::IsCombiningMark(cp)) continue;
    if (text.NominalGlyph(verseFace, cp) == 0) return "ui";
  }
  return verseFace;
}

// Lays out the object and every fitting group below it now.
void Relayout(SceneObject* o) {
  if (o) engine::RebuildLayoutTree(*o);
}

// Grows an object cloned at the authored text size to `k` times it: rectangles, positions,
// text sizes, layout gaps and corner radii, down the whole subtree.
void ScaleAuthored(SceneObject& o, float k) {
  if (k == 1) return;
  o.rect.sizeDelta = o.rect.sizeDelta * k;
  o.rect.anchoredPosition = o.rect.anchoredPosition * k;
  for (auto& c : o.components()) {
    if (auto* box = dynamic_cast<engine::TextBox*>(c.get())) box->fontSize *= k;
    if (auto* group = dynamic_cast<engine::LayoutGroup*>(c.get())) {
      group->spacing *= k;
      group->padding = {group->padding.left * k, group->padding.right * k, group->padding.top * k,
                        group->padding.bottom * k};
    }
    if (auto* image = dynamic_cast<engine::Image*>(c.get())) image->cornerRadius *= k;
  }
  for (SceneObject* child : o.Children()) ScaleAuthored(*child, k);
}

// Width of a text on one line in a face at a size, as a text box measures it.
float TextWidth(const std::string& text, const std::string& face, float size) {
  engine::TextRequest r;
  r.text = text;
  r.font = face;
  r.size = size;
  r.align = engine::TextAlign::Center;
  r.direction = engine::TextDirection::Rtl;
  auto layout = engine::TextEngine::Shared().Layout(r);
  return layout && layout->ok ? layout->contentWidth : 0;
}

constexpr const char* kVerseFace = "verse";
constexpr const char* kOpenBracket = "\uFD3F";
constexpr const char* kCloseBracket = "\uFD3E";

}  // namespace

// ------------------------------------------------------------------------------ Verse plan

float VerseLineHeight(float fontSize) { return VERSE_WORD_HEIGHT * fontSize / VERSE_FONT_SIZE; }

VersePlan PlanVerseLines(const std::vector<VerseItem>& items, float fontSize, float lineWidth) {
  VersePlan plan;
  plan.fontSize = fontSize;
  const float gap = VERSE_WORD_GAP * fontSize / VERSE_FONT_SIZE;
  // Per line: the width of its words with a gap after each, and how many it holds.
  std::vector<std::pair<float, int>> lines;
  for (const VerseItem& item : items) {
    if (lines.empty()) lines.push_back({0, 0});
    auto& line = lines.back();
    const bool fits = line.second == 0 || line.first + item.width <= lineWidth;
    if (!fits) {
      // A sticky item takes the word before it along, unless that would leave a line holding
      // only one item; then it stays at the end of its line, in the margin.
      const bool onlyOpeningLeft = lines.size() == 1 && line.second == 2;
      if (item.sticky && line.second >= 2 && !onlyOpeningLeft && !plan.lineOf.empty()) {
        const size_t prev = plan.lineOf.size() - 1;
        line.first -= items[prev].width + gap;
        line.second -= 1;
        plan.lineOf[prev] += 1;
        lines.push_back({items[prev].width + gap, 1});
      } else if (!item.sticky) {
        lines.push_back({0, 0});
      }
    }
    lines.back().first += item.width + gap;
    lines.back().second += 1;
    plan.lineOf.push_back(int(lines.size()) - 1);
  }
  plan.lines = int(lines.size());
  plan.height = float(plan.lines) * VerseLineHeight(fontSize) + 2 * VERSE_PADDING;
  return plan;
}

VersePlan FitVerse(const std::vector<VerseItem>& items, float lineWidth, float maxHeight,
                   float minFontSize, float maxFontSize) {
  // Widths grow with the text; the items hold them at the authored size.
  auto planAt = [&](float size) {
    std::vector<VerseItem> scaled = items;
    for (VerseItem& item : scaled) item.width *= size / VERSE_FONT_SIZE;
    return PlanVerseLines(scaled, size, lineWidth);
  };
  VersePlan best = planAt(minFontSize);
  if (best.height > maxHeight) return best;
  for (float size = maxFontSize; size > minFontSize; size -= 2) {
    VersePlan plan = planAt(size);
    if (plan.height <= maxHeight) return plan;
  }
  return best;
}

std::string ArabicIndicNumber(int n) {
  std::string out;
  for (char d : std::to_string(n))
    out += d >= '0' && d <= '9' ? engine::EncodeUtf8(std::u32string(1, U'\u0660' + (d - '0')))
                                : std::string(1, d);
  return out;
}

// -------------------------------------------------------------------------------- SolvedLetter

void SolvedLetter::Setup(bool /*solved*/, const std::string& let) {
  if (auto* l = line.get()) l->color = VERSE_CREAM;
  if (!let.empty()) showLetter(let);
}

void SolvedLetter::showLetter(const std::string& let) {
  engine::TextBox* box = lettetText.get();
  if (!box) return;
  box->text = let;
  engine::SetArabicText(*box, let);
}

std::string SolvedLetter::Letter() const {
  const engine::TextBox* box = lettetText.get();
  return box ? box->text : std::string();
}

// ---------------------------------------------------------------------------------- SolvedWord

engine::TextBox* SolvedWord::TextBoxOf() const {
  engine::RtlText* t = wText.get();
  return t ? t->GetComponent<engine::TextBox>() : nullptr;
}

bool SolvedWord::ShowsText() const {
  const engine::RtlText* t = wText.get();
  return t && t->gameObject().activeSelf();
}

void SolvedWord::ShowText(bool on) {
  if (engine::RtlText* t = wText.get()) t->gameObject().SetActive(on);
  if (SceneObject* holder = lettersContainer.get()) holder->SetActive(!on);
}

// The text box is as wide as its text on one line; the word as wide as what it shows.
void SolvedWord::FitWidth() {
  if (engine::TextBox* box = TextBoxOf(); box && ShowsText()) {
    box->gameObject().rect.sizeDelta.x = box->PreferredSize().x;
  }
  Relayout(&gameObject());
}

void SolvedWord::Setup(const std::string& word, bool enabled, int hintShow,
                       const std::string& shownText) {
  lettersObj.clear();
  theWord = word;
  const std::string& shown = shownText.empty() ? word : shownText;
  if (engine::RtlText* t = wText.get()) {
    t->text = shown;
    if (engine::TextBox* box = TextBoxOf()) {
      if (verseFace_.empty()) verseFace_ = box->font;
      box->font = FaceFor(shown, verseFace_);
      box->text = shown;  // at once, so that the width is known before the next frame
      box->color = VERSE_CREAM;
      if (SceneObject* line = box->gameObject().FindChild(kFoundUnderline)) line->SetActive(false);
    }
  }
  ShowText(enabled);
  if (!enabled) {
    SceneObject* holder = lettersContainer.get();
    const std::vector<std::string> letters = board::SplitLetters(LocalizationHelper::filterW(word));
    for (size_t p = 0; p < letters.size() && holder; ++p) {
      auto* slot = engine::Templates::Instantiate<SolvedLetter>(letterTemplate, holder);
      if (!slot) break;
      ScaleAuthored(slot->gameObject(), scale);
      slot->Setup(false, int(p) < hintShow ? letters[p] : std::string());
      lettersObj.push_back(slot);
    }
  }
  FitWidth();
}

void SolvedWord::showSolvedWord() {
  if (engine::TextBox* box = TextBoxOf()) {
    box->color = VERSE_ORANGE;
    // Underlined too, so that the found word differs from the given text without its colour.
    SceneObject& text = box->gameObject();
    if (SceneObject* shown = text.FindChild(kFoundUnderline)) {
      shown->SetActive(true);
    } else {
      SceneObject* line = text.AddChild(kFoundUnderline);
      line->rect.anchorMin = {0, 0};
      line->rect.anchorMax = {1, 0};
      line->rect.pivot = {0.5f, 0};
      line->rect.sizeDelta = {0, FOUND_UNDERLINE_HEIGHT * scale};
      line->rect.anchoredPosition = {0, FOUND_UNDERLINE_LIFT * scale};
      auto* image = line->AddComponent<engine::Image>();
      image->color = VERSE_ORANGE;
      image->raycastTarget = false;
    }
  }
  ShowText(true);
  FitWidth();
  Relayout(gameObject().parent());
}

void SolvedWord::showHintAt(int index) {
  if (index < 0 || size_t(index) >= lettersObj.size()) return;
  const std::vector<std::string> letters =
      board::SplitLetters(LocalizationHelper::filterW(theWord));
  if (size_t(index) >= letters.size()) return;
  if (SolvedLetter* slot = lettersObj[size_t(index)].get())
    slot->showLetter(letters[size_t(index)]);
}

// ------------------------------------------------------------------------------------ FullAya

void FullAya::Setup(const std::string& ayaText) {
  gameObject().SetActive(true);
  engine::RtlText* t = tx.get();
  if (!t) return;
  engine::TextBox* box = t->GetComponent<engine::TextBox>();
  t->text = ayaText;
  if (!box) return;
  box->color = VERSE_CREAM;
  box->text = ayaText;
  // As wide as the display; the largest size that fits, the box growing only at the smallest.
  SceneObject* display = gameObject().parent();
  SceneObject& self = gameObject();
  if (display) {
    const engine::Vec2 room = display->Size();
    self.rect.sizeDelta.x = room.x - VERSE_SIDE_MARGIN;
    const float fit = fitHeight > 0 ? fitHeight : room.y;
    const float limit = std::max(fit, growLimit);
    auto heightAt = [&](float size) {
      box->fontSize = size;
      box->ForceMeshUpdate();
      return box->layout().height;
    };
    const float top = std::max(maxFontSize > 0 ? maxFontSize : box->fontSize, minFontSize);
    float size = top;
    while (size > minFontSize && heightAt(size) > fit) size = std::max(minFontSize, size - 2);
    // Even the smallest size needs more than the fitted height: grow, and shrink further only
    // when the growth is not enough either.
    while (size > 20 && heightAt(size) > limit) size = std::max(20.0f, size - 2);
    heightAt(size);
    self.rect.sizeDelta.y = box->layout().height;
  }
}

// ------------------------------------------------------------------------- SolvedWordsManager

const engine::Template& SolvedWordsManager::GroupTemplate() const {
  return Pick(scene(), &board::TemplateContainer::solvedGroupOfWords, StockSolvedGroupOfWords());
}
const engine::Template& SolvedWordsManager::LineTemplate() const {
  return Pick(scene(), &board::TemplateContainer::solvedLineOfWords, StockSolvedLineOfWords());
}
const engine::Template& SolvedWordsManager::WordTemplate() const {
  return Pick(scene(), &board::TemplateContainer::solvedWord, StockSolvedWord());
}
const engine::Template& SolvedWordsManager::LetterTemplate() const {
  return Pick(scene(), &board::TemplateContainer::solvedLetter, StockSolvedLetter());
}
const engine::Template& SolvedWordsManager::FullAyaTemplate() const {
  return Pick(scene(), &board::TemplateContainer::fullAya, StockFullAya());
}

void SolvedWordsManager::createWords(const content::LevelData& levleData_) {
  levleData = &levleData_;
  words_ = levleData_.wordsInLevel;
  getWordsData(levleData_.finalWordArray);
  if (build_) StopRoutine(build_);
  building_ = true;
  build_ = StartRoutine(create());
  if (!build_) building_ = false;
}

std::string SolvedWordsManager::ShownText(const std::string& token, int joinIndex) const {
  if (token != JOINED_AYAT_TOKEN) return token;
  const std::vector<int>* joined = levleData ? &levleData->joinedAyat : nullptr;
  if (!joined || joinIndex < 0 || size_t(joinIndex) >= joined->size()) return AYA_END_SIGN;
  return std::string(AYA_END_SIGN) + ArabicIndicNumber((*joined)[size_t(joinIndex)]);
}

float SolvedWordsManager::TextScale() const { return std::clamp(scene().textScale, 1.0f, 2.0f); }

void SolvedWordsManager::PlanDisplay(const std::vector<std::string>& tokens) {
  // Items at the authored size, in build order: the brackets around the shown tokens. A word
  // to find is planned at the wider of its slots and its text, so finding it never makes its
  // line run past the display.
  const float size = VERSE_FONT_SIZE;
  std::vector<VerseItem> items;
  items.push_back({TextWidth(kOpenBracket, kVerseFace, size), false});
  int joinIndex = 0;
  for (const std::string& t : tokens) {
    if (quranSymbol(t)) continue;
    const bool joint = t == JOINED_AYAT_TOKEN;
    const std::string shown = ShownText(t, joint ? joinIndex++ : -1);
    float width = TextWidth(shown, FaceFor(shown, kVerseFace), size);
    const std::string netWord = LocalizationHelper::filterW(t);
    const WordStatus status = checkInCompleted(netWord, words_);
    if (status.inLevel) {
      const int letters = board::LetterCount(netWord);
      const float slots =
          float(letters) * VERSE_SLOT_WIDTH + float(std::max(0, letters - 1)) * VERSE_SLOT_SPACING;
      width = std::max(width, slots);
    }
    items.push_back({width, joint});
  }
  items.push_back({TextWidth(kCloseBracket, kVerseFace, size), true});
  const float fit = maxHeight > 0 ? maxHeight : gameObject().Size().y;
  const float lineWidth = fullWidth - VERSE_SIDE_MARGIN;
  const float top = std::max(minFontSize, maxFontSize);
  plan = FitVerse(items, lineWidth, fit, minFontSize, top);
  // A larger text size raises the range and lets the text take the height the display may
  // grow to; its smallest size gives way (down to the authored one) where even that is short.
  const float scale = TextScale();
  if (scale > 1) {
    const float room =
        growLimit > 0 ? std::max(fit, growLimit) : std::numeric_limits<float>::infinity();
    // The grown text may take the height the display can grow to.
    const float height = growLimit > 0 ? std::max(fit, growLimit) : fit;
    for (float least = minFontSize * scale; least >= minFontSize; least -= 2) {
      VersePlan grown = FitVerse(items, lineWidth, height, least, top * scale);
      if (grown.height <= room || least - 2 < minFontSize) {
        if (grown.height <= room) plan = grown;
        break;
      }
    }
  }
  if (growLimit > 0 && plan.height > growLimit)
    engine::Log::Warning("SolvedWordsManager: the verse needs " + std::to_string(plan.height) +
                         " units of height, more than the " + std::to_string(growLimit) +
                         " the screen gives it");
}

void SolvedWordsManager::getWordsData(const std::vector<std::string>& ayaWords) {
  clearAllWords();
  wordsGroups.push_back(ayaWords);
}

void SolvedWordsManager::clearAllWords() {
  for (SceneObject* child : gameObject().Children()) child->Destroy();
  nextShown_.clear();
  nextSticky_ = false;
  wordsGroups.clear();
  wordsObjs.clear();
  cuAddingLine.reset();
}

bool SolvedWordsManager::quranSymbol(const std::string& w) const {
  for (const std::string& entry : quranSymbols) {
    size_t start = 0;
    for (;;) {
      size_t space = entry.find(' ', start);
      if (entry.compare(start, space == std::string::npos ? std::string::npos : space - start, w) ==
          0)
        return true;
      if (space == std::string::npos) break;
      start = space + 1;
    }
  }
  return false;
}

SolvedWordsManager::WordStatus SolvedWordsManager::checkInCompleted(
    const std::string& word, const content::WordList& words) {
  for (const auto& entry : words) {
    if (!entry || entry->isIgnored) continue;
    if (LocalizationHelper::filterW(entry->word) == word)
      return {true, entry->completed, entry->hintShow};
  }
  return {};
}

SceneObject* SolvedWordsManager::addWordGroupObj() {
  return engine::Templates::Instantiate(GroupTemplate(), &gameObject());
}

SceneObject* SolvedWordsManager::addLineObj(SceneObject* parent) {
  if (!parent) return nullptr;
  SceneObject* line = engine::Templates::Instantiate(LineTemplate(), parent);
  if (line) ScaleAuthored(*line, Scale());
  return line;
}

SolvedWord* SolvedWordsManager::addWordObj(const std::string& word, const std::string& netWord,
                                           SceneObject* parent, bool textEnabledStatus,
                                           int hintShow) {
  if (!parent) return nullptr;
  auto* solved = engine::Templates::Instantiate<SolvedWord>(WordTemplate(), parent);
  if (!solved) return nullptr;
  const float k = Scale();
  ScaleAuthored(solved->gameObject(), k);
  solved->scale = k;
  solved->letterTemplate = LetterTemplate();
  solved->Setup(word, textEnabledStatus, hintShow, nextShown_);
  // The plan of the build says which line the item goes on; without one (an item added
  // outside the build) the item starts a new line when the line cannot hold it.
  SceneObject* line = parent;
  const size_t item = placed_++;
  bool newLine = false;
  if (item < plan.lineOf.size()) {
    newLine = plan.lineOf[item] > currentLine_;
  } else {
    float x = solved->gameObject().Size().x;
    size_t before = 0;
    for (SceneObject* o : parent->Children())
      if (!o->IsDestroyed() && o != &solved->gameObject()) {
        x += o->Size().x + VERSE_WORD_GAP * k;
        ++before;
      }
    newLine = before > 0 && !nextSticky_ && x > fullWidth - VERSE_SIDE_MARGIN;
  }
  if (newLine) {
    if (SceneObject* next = addLineObj(parent->parent())) {
      line = next;
      cuAddingLine = next;
      ++currentLine_;
    }
  }
  if (line != parent) solved->gameObject().SetParent(line);
  wordsObjs[netWord].push_back(solved);
  nextShown_.clear();
  nextSticky_ = false;
  return solved;
}

engine::Routine SolvedWordsManager::create() {
  fullWidth = gameObject().Size().x;
  const auto groups = wordsGroups;
  for (const std::vector<std::string>& tokens : groups) {
    PlanDisplay(tokens);
    placed_ = 0;
    currentLine_ = 0;
    SceneObject* group = addWordGroupObj();
    SceneObject* line = addLineObj(group);
    if (!line) {
      engine::Log::Error("SolvedWordsManager: the verse display templates make no line");
      break;
    }
    cuAddingLine = line;
    addWordObj(kOpenBracket, "", cuAddingLine.get(), true, 0);
    co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
    int joinIndex = 0;
    for (const std::string& t : tokens) {
      if (quranSymbol(t)) continue;
      const std::string netWord = LocalizationHelper::filterW(t);
      WordStatus status = checkInCompleted(netWord, words_);
      if (wordsObjs.count(netWord)) status.hintShow = 0;
      co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
      if (!cuAddingLine) break;  // the display was cleared meanwhile
      if (t == JOINED_AYAT_TOKEN) {
        nextShown_ = ShownText(t, joinIndex++);
        nextSticky_ = true;
      }
      SolvedWord* w = addWordObj(t, netWord, cuAddingLine.get(),
                                 status.inLevel ? status.completed : true, status.hintShow);
      // A word found before the display was built (a level resumed) reads as found.
      if (w && status.inLevel && status.completed) w->showSolvedWord();
    }
    co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
    nextSticky_ = true;
    if (cuAddingLine) addWordObj(kCloseBracket, "", cuAddingLine.get(), true, 0);
    Relayout(&gameObject());
  }
  building_ = false;
  build_ = 0;
}

void SolvedWordsManager::showWord(const std::string& word) {
  const std::string n = LocalizationHelper::filterW(word);
  if (n.empty()) return;
  auto it = wordsObjs.find(n);
  if (it == wordsObjs.end()) return;
  for (const auto& w : it->second)
    if (SolvedWord* s = w.get()) s->showSolvedWord();
}

void SolvedWordsManager::showHint(const std::string& word, int index) {
  const std::string n = LocalizationHelper::filterW(word);
  if (n.empty()) return;
  auto it = wordsObjs.find(n);
  if (it == wordsObjs.end() || it->second.empty()) return;
  if (SolvedWord* s = it->second.front().get()) s->showHintAt(index);
}

void SolvedWordsManager::ShowFullAya() {
  if (!levleData || !levleData->ayaTextParts) return;
  if (build_) StopRoutine(build_);
  build_ = 0;
  building_ = false;
  clearAllWords();
  auto* full = engine::Templates::Instantiate<FullAya>(FullAyaTemplate(), &gameObject());
  if (!full) return;
  full->minFontSize = minFontSize * TextScale();
  full->maxFontSize = maxFontSize * TextScale();
  const float fit = (maxHeight > 0 ? maxHeight : gameObject().Size().y) - 2 * VERSE_PADDING;
  full->fitHeight = fit;
  full->growLimit = growLimit > 0 ? growLimit - 2 * VERSE_PADDING : 0;
  full->Setup(levleData->fullText.value_or(levleData->ayaText));
  plan = VersePlan{};
  if (auto* box = full->tx ? full->tx->GetComponent<engine::TextBox>() : nullptr) {
    plan.fontSize = box->fontSize;
    plan.lines = int(box->lines().size());
  }
  plan.height = full->gameObject().Size().y + 2 * VERSE_PADDING;
  Relayout(&gameObject());
}

std::vector<SolvedWord*> SolvedWordsManager::WordObjects() const {
  std::vector<SolvedWord*> out;
  for (SceneObject* group : gameObject().Children()) {
    if (group->IsDestroyed()) continue;
    for (SceneObject* line : group->Children()) {
      if (line->IsDestroyed()) continue;
      for (SceneObject* w : line->Children())
        if (!w->IsDestroyed())
          if (auto* s = w->GetComponent<SolvedWord>()) out.push_back(s);
    }
  }
  return out;
}

void SolvedWordsManager::OnDestroy() {
  wordsObjs.clear();
  levleData = nullptr;
}

}  // namespace level
