// The authored look of the verse display and the hint rows: the stock templates of their
// objects, and the builders that put the displays under the game screen's objects.
//
// Sizes are canvas units of the 1080 x 1920 portrait canvas. The line-width estimate of the
// verse display (25 units per letter, 22 per gap) assumes the verse face at VERSE_FONT_SIZE.
#pragma once

#include "engine/math.h"
#include "engine/scene.h"

namespace board {
class TemplateContainer;
}

namespace level {

class IHintHost;
class SolvedWordsManager;
class WordHintTileManager;
class ShowWordSelected;
class TextShowEffect;

inline constexpr float VERSE_FONT_SIZE = 46;
inline constexpr float VERSE_WORD_HEIGHT = 86;  // height of a line of words
inline constexpr float VERSE_SLOT_WIDTH = 34;   // one letter slot of a word to find
inline constexpr float VERSE_SLOT_SPACING = 3;
inline constexpr float VERSE_FULL_FONT_SIZE = 42;
inline constexpr engine::Vec2 VERSE_DISPLAY_SIZE{1000, 430};
inline constexpr float HINT_ROW_HEIGHT = 64;
inline constexpr float HINT_ROW_SPACING = 10;
inline constexpr engine::Vec2 HINT_ROWS_SIZE{1000, 230};
// How long a praise picture stays, seconds.
inline constexpr float PRAISE_SHOW_SECONDS = 1.2f;

// Stock templates; each builds its object under the parent it is given.
const engine::Template& StockSolvedGroupOfWords();
const engine::Template& StockSolvedLineOfWords();
const engine::Template& StockSolvedWord();
const engine::Template& StockSolvedLetter();
const engine::Template& StockFullAya();
const engine::Template& StockRowContainer();
const engine::Template& StockWordHintContainer();
const engine::Template& StockWordHintTile();

// Sets the verse and hint-row templates of the holder that are still empty.
void InstallVerseTemplates(board::TemplateContainer& templates);

// The displays, each centred in its parent. Parents must exist; null parents give null.
SolvedWordsManager* BuildVerseDisplay(engine::SceneObject* parent,
                                      engine::Vec2 size = VERSE_DISPLAY_SIZE);
WordHintTileManager* BuildHintRows(engine::SceneObject* parent, engine::Vec2 size = HINT_ROWS_SIZE);
ShowWordSelected* BuildShowWordSelected(engine::SceneObject* parent);
// With the praise pictures of PraiseTexts().
TextShowEffect* BuildTextShowEffect(engine::SceneObject* parent);

// Where the game screen wants each display.
struct VerseAndHintParents {
  engine::SceneObject* verse = nullptr;
  engine::SceneObject* hintRows = nullptr;
  engine::SceneObject* selectedWord = nullptr;
  engine::SceneObject* praise = nullptr;
};
struct VerseAndHintObjects {
  SolvedWordsManager* solvedWords = nullptr;
  WordHintTileManager* hintRows = nullptr;
  ShowWordSelected* selectedWord = nullptr;
  TextShowEffect* praise = nullptr;
};

// Builds all four; `host` (the level controller) goes to the hint rows.
VerseAndHintObjects BuildVerseAndHints(const VerseAndHintParents& parents,
                                       IHintHost* host = nullptr);

}  // namespace level
