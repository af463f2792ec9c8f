// The verse display: the aya (or the part of it) in play, word by word between ornate brackets.
// Words to find show as rows of empty letter slots until they are found; hints put single
// letters into the slots; after the last part of an aya with parts the whole text replaces it.
//
// Sections: SolvedLetter (one slot) · SolvedWord (one token) · FullAya (the whole text) ·
// SolvedWordsManager (build, found words, hints, full text).
//
// The display is the manager's own object: groups are its children, lines the groups'
// children, word objects the lines' children, each cloned from the templates of the scene's
// TemplateContainer (the stock ones of level/VerseTemplates.h when it has none).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/ref.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "level/VerseTemplates.h"
#include "ui/singleton_component.h"

namespace level {

// Colours of the display (0-255 read as 0-1).
inline constexpr engine::Color VERSE_CREAM{245 / 255.0f, 233 / 255.0f, 215 / 255.0f, 1};
inline constexpr engine::Color VERSE_ORANGE{1, 162 / 255.0f, 0, 1};

// Pause between two words appearing while the display is built, seconds.
inline constexpr float VERSE_BUILD_STEP_SECONDS = 0.02f;
// Gap after each word on a line at the authored text size (canvas units); it grows with the
// text. A line takes a word while the line, gaps included, still fits the display's width
// less VERSE_SIDE_MARGIN.
inline constexpr float VERSE_WORD_GAP = 22;
inline constexpr float VERSE_SIDE_MARGIN = 48;
// Space above the first line and below the last, canvas units.
inline constexpr float VERSE_PADDING = 18;
// The text size range: short ayat as large as a reader's page text, long ones down to the
// authored size (never smaller: the box grows instead).
inline constexpr float VERSE_MAX_FONT_SIZE = 84;
// The aya-end sign that follows each aya of a joined group; its number follows it.
inline constexpr const char* AYA_END_SIGN = "\u06DD";
inline constexpr const char* JOINED_AYAT_TOKEN = "*";

// -------------------------------------------------------------------------------- SolvedLetter

class SolvedLetter : public engine::Component {
 public:
  engine::Ref<engine::Image> line;          // the underline
  engine::Ref<engine::TextBox> lettetText;  // the letter, empty until revealed
  engine::Ref<engine::SceneObject> completedObj;

  // `solved` is always false in play; a non-empty `let` is shown at once.
  void Setup(bool solved, const std::string& let);
  void showLetter(const std::string& let);
  // The letter shown, empty when none.
  std::string Letter() const;
};

// ---------------------------------------------------------------------------------- SolvedWord

class SolvedWord : public engine::Component {
 public:
  // The line under a found word's text (a child of its text object), and its size.
  static constexpr const char* kFoundUnderline = "FoundUnderline";
  static constexpr float FOUND_UNDERLINE_HEIGHT = 5;
  static constexpr float FOUND_UNDERLINE_LIFT = 6;  // above the bottom of the word's box

  // Size of the display's text against the authored template (1: as authored); slots made
  // by Setup take it too.
  float scale = 1;
  engine::Ref<engine::RtlText> wText;  // on an object with a TextBox in the verse face
  engine::Ref<engine::SceneObject> lettersContainer;
  std::vector<engine::Ref<SolvedLetter>> lettersObj;  // in letter order
  std::string theWord;                                // the token as written
  engine::Template letterTemplate;                    // clone source of the slots

  // Shows the token as text when `enabled`, else as one slot per letter of its normal form,
  // the first `hintShow` slots filled. The object takes the width of what it shows at once.
  // `shownText` replaces the token on screen when not empty (the aya-end sign for "*").
  void Setup(const std::string& word, bool enabled, int hintShow,
             const std::string& shownText = {});
  // Found: the text in orange, underlined, in place of the slots; the line is laid out again
  // at once.
  void showSolvedWord();
  // Slot `index` shows letter `index` of the normal form. Out of range: nothing.
  void showHintAt(int index);

  // Whether the token shows as text (not as slots).
  bool ShowsText() const;
  engine::TextBox* TextBoxOf() const;

 private:
  void ShowText(bool on);
  void FitWidth();
  std::string verseFace_;  // the template's face
};

// ------------------------------------------------------------------------------------ FullAya

class FullAya : public engine::Component {
 public:
  engine::Ref<engine::RtlText> tx;
  // The text takes the largest size in [minFontSize, maxFontSize] that fits fitHeight (the
  // display's height when 0); below minFontSize only when even growLimit cannot hold it.
  float minFontSize = 20;
  float maxFontSize = 0;  // 0: the template's size
  float fitHeight = 0;
  float growLimit = 0;  // 0: fitHeight

  void Setup(const std::string& ayaText);
};

// ------------------------------------------------------------------------------ Verse plan

// One shown item of the display: its width at the authored text size and whether it must not
// start a line (the closing bracket, an aya-end sign: they carry the word before them along).
struct VerseItem {
  float width = 0;
  bool sticky = false;
};

// Where the items go at one text size: the line of each item, and the height of the lines
// with the padding.
struct VersePlan {
  float fontSize = 0;
  std::vector<int> lineOf;
  int lines = 0;
  float height = 0;
};

// Lays the items out at `fontSize` (widths and gaps grow with it) on lines of at most
// `lineWidth`. A word wider than a line has a line of its own.
VersePlan PlanVerseLines(const std::vector<VerseItem>& items, float fontSize, float lineWidth);
// The largest size from maxFontSize down to minFontSize (in steps of 2) whose plan fits
// `maxHeight`; minFontSize's plan when none does.
VersePlan FitVerse(const std::vector<VerseItem>& items, float lineWidth, float maxHeight,
                   float minFontSize, float maxFontSize);
// Line pitch at a text size.
float VerseLineHeight(float fontSize);
// The number in Arabic-Indic digits.
std::string ArabicIndicNumber(int n);

// ------------------------------------------------------------------------- SolvedWordsManager

class SolvedWordsManager : public ScreenObjFrameWork::SingletonComponent<SolvedWordsManager> {
 public:
  // Pause marks left out of the display, each stored after one space.
  std::vector<std::string> quranSymbols{" \u06DB", " \u06D6", " \u06DA", " \u06D7", " \u06D9"};
  std::vector<std::vector<std::string>> wordsGroups;
  std::map<std::string, std::vector<engine::Ref<SolvedWord>>> wordsObjs;
  engine::Ref<engine::SceneObject> cuAddingLine;
  float fullWidth = 0;
  // The record shown. It must stay alive while shown, or be replaced by another createWords.
  const content::LevelData* levleData = nullptr;

  // Sizing (see FitVerse): the height the text is fitted to, 0 for the display's own height
  // when the build starts; the text size range; the height the box may grow to when even
  // the smallest size needs more (0: no limit).
  float maxHeight = 0;
  float minFontSize = VERSE_FONT_SIZE;
  float maxFontSize = VERSE_MAX_FONT_SIZE;
  float growLimit = 0;
  // The plan of the last build (or the full text's height after ShowFullAya): the size of the
  // text and the height the box needs to show all of it.
  VersePlan plan;
  float ContentHeight() const { return plan.height; }
  // The player's text size (the scene's text scale, 1 to 2).
  float TextScale() const;

  // Rebuilds the display for the record (the current part of an aya with parts).
  void createWords(const content::LevelData& levleData_);
  // Every occurrence of the word turns to orange text. Unknown or empty words: nothing.
  void showWord(const std::string& word);
  // Reveals letter `index` in the first occurrence of the word.
  void showHint(const std::string& word, int index);
  // After the last part of an aya with parts: the whole text replaces the words.
  void ShowFullAya();

  // Inner steps.
  void getWordsData(const std::vector<std::string>& ayaWords);
  void clearAllWords();
  engine::Routine create();
  bool quranSymbol(const std::string& w) const;
  struct WordStatus {
    bool inLevel = false;
    bool completed = false;
    int32_t hintShow = 0;
    bool operator==(const WordStatus&) const = default;
  };
  static WordStatus checkInCompleted(const std::string& word, const content::WordList& words);
  engine::SceneObject* addWordGroupObj();
  engine::SceneObject* addLineObj(engine::SceneObject* parent);
  SolvedWord* addWordObj(const std::string& word, const std::string& netWord,
                         engine::SceneObject* parent, bool textEnabledStatus, int hintShow);
  // The text shown for a token: the aya-end sign with the number of the aya it ends for the
  // n-th "*" of a joined group, the token itself otherwise.
  std::string ShownText(const std::string& token, int joinIndex) const;
  // Measures the tokens as they will show and fits them to the display (sets `plan`).
  void PlanDisplay(const std::vector<std::string>& tokens);

  // The build routine is running.
  bool Building() const { return building_; }
  // Word objects of the display in display order (brackets included), for checks.
  std::vector<SolvedWord*> WordObjects() const;

 protected:
  void OnDestroy() override;

 private:
  const engine::Template& GroupTemplate() const;
  const engine::Template& LineTemplate() const;
  const engine::Template& WordTemplate() const;
  const engine::Template& LetterTemplate() const;
  const engine::Template& FullAyaTemplate() const;

  float Scale() const { return plan.fontSize > 0 ? plan.fontSize / VERSE_FONT_SIZE : 1; }
  // The item the next addWordObj places, and whether it may not start a line.
  bool nextSticky_ = false;
  std::string nextShown_;
  size_t placed_ = 0;    // items placed by the build so far
  int currentLine_ = 0;  // line of the build's last item

  content::WordList words_;  // the record's entries when the build started
  engine::RoutineId build_ = 0;
  bool building_ = false;
};

}  // namespace level
