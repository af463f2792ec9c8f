#include "level/SolvedWordsManager.h"

#include <algorithm>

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

}  // namespace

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

void SolvedWord::Setup(const std::string& word, bool enabled, int hintShow) {
  lettersObj.clear();
  theWord = word;
  if (engine::RtlText* t = wText.get()) {
    t->text = word;
    if (engine::TextBox* box = TextBoxOf()) {
      if (verseFace_.empty()) verseFace_ = box->font;
      box->font = FaceFor(word, verseFace_);
      box->text = word;  // at once, so that the width is known before the next frame
      box->color = VERSE_CREAM;
    }
  }
  ShowText(enabled);
  if (!enabled) {
    SceneObject* holder = lettersContainer.get();
    const std::vector<std::string> letters = board::SplitLetters(LocalizationHelper::filterW(word));
    for (size_t p = 0; p < letters.size() && holder; ++p) {
      auto* slot = engine::Templates::Instantiate<SolvedLetter>(letterTemplate, holder);
      if (!slot) break;
      slot->Setup(false, int(p) < hintShow ? letters[p] : std::string());
      lettersObj.push_back(slot);
    }
  }
  FitWidth();
}

void SolvedWord::showSolvedWord() {
  if (engine::TextBox* box = TextBoxOf()) box->color = VERSE_ORANGE;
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
  // As wide as the display; the font shrinks until the text fits the display's height.
  SceneObject* display = gameObject().parent();
  SceneObject& self = gameObject();
  if (display) {
    const engine::Vec2 room = display->Size();
    self.rect.sizeDelta.x = room.x;
    while (box->fontSize > minFontSize) {
      box->ForceMeshUpdate();
      if (box->layout().height <= room.y) break;
      box->fontSize = std::max(minFontSize, box->fontSize - 2);
    }
    box->ForceMeshUpdate();
    self.rect.sizeDelta.y = std::min(room.y, box->layout().height);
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

void SolvedWordsManager::getWordsData(const std::vector<std::string>& ayaWords) {
  clearAllWords();
  wordsGroups.push_back(ayaWords);
}

void SolvedWordsManager::clearAllWords() {
  for (SceneObject* child : gameObject().Children()) child->Destroy();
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
  return engine::Templates::Instantiate(LineTemplate(), parent);
}

SolvedWord* SolvedWordsManager::addWordObj(const std::string& word, const std::string& netWord,
                                           SceneObject* parent, bool textEnabledStatus,
                                           int hintShow) {
  if (!parent) return nullptr;
  auto* solved = engine::Templates::Instantiate<SolvedWord>(WordTemplate(), parent);
  if (!solved) return nullptr;
  // The estimate: what the line held before, each with its gap, plus the new word's letters.
  float x = 0;
  for (SceneObject* o : parent->Children())
    if (!o->IsDestroyed() && o != &solved->gameObject()) x += o->Size().x + VERSE_WORD_GAP;
  x += VERSE_LETTER_ESTIMATE * float(board::LetterCount(netWord));
  SceneObject* line = parent;
  if (x >= fullWidth - VERSE_LINE_MARGIN) {
    if (SceneObject* next = addLineObj(parent->parent())) {
      line = next;
      cuAddingLine = next;
    }
  }
  if (line != parent) solved->gameObject().SetParent(line);
  wordsObjs[netWord].push_back(solved);
  solved->letterTemplate = LetterTemplate();
  solved->Setup(word, textEnabledStatus, hintShow);
  return solved;
}

engine::Routine SolvedWordsManager::create() {
  fullWidth = gameObject().Size().x;
  const auto groups = wordsGroups;
  for (const std::vector<std::string>& tokens : groups) {
    SceneObject* group = addWordGroupObj();
    SceneObject* line = addLineObj(group);
    if (!line) {
      engine::Log::Error("SolvedWordsManager: the verse display templates make no line");
      break;
    }
    cuAddingLine = line;
    addWordObj("\uFD3F", "", cuAddingLine.get(), true, 0);
    co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
    for (const std::string& t : tokens) {
      if (quranSymbol(t)) continue;
      const std::string netWord = LocalizationHelper::filterW(t);
      WordStatus status = checkInCompleted(netWord, words_);
      if (wordsObjs.count(netWord)) status.hintShow = 0;
      co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
      if (!cuAddingLine) break;  // the display was cleared meanwhile
      SolvedWord* w = addWordObj(t, netWord, cuAddingLine.get(),
                                 status.inLevel ? status.completed : true, status.hintShow);
      // A word found before the display was built (a level resumed) reads as found.
      if (w && status.inLevel && status.completed) w->showSolvedWord();
    }
    co_await engine::WaitSeconds{VERSE_BUILD_STEP_SECONDS};
    if (cuAddingLine) addWordObj("\uFD3E", "", cuAddingLine.get(), true, 0);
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
  full->Setup(levleData->fullText.value_or(levleData->ayaText));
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
