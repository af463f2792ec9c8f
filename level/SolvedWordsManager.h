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
#include "ui/singleton_component.h"

namespace level {

// Colours of the display (0-255 read as 0-1).
inline constexpr engine::Color VERSE_CREAM{245 / 255.0f, 233 / 255.0f, 215 / 255.0f, 1};
inline constexpr engine::Color VERSE_ORANGE{1, 162 / 255.0f, 0, 1};

// Pause between two words appearing while the display is built, seconds.
inline constexpr float VERSE_BUILD_STEP_SECONDS = 0.02f;
// The line-width estimate: gap after each word on the line, width of one letter of the new
// word, and the margin kept free at the end of the line (canvas units).
inline constexpr float VERSE_WORD_GAP = 22;
inline constexpr float VERSE_LETTER_ESTIMATE = 25;
inline constexpr float VERSE_LINE_MARGIN = 100;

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
  engine::Ref<engine::RtlText> wText;  // on an object with a TextBox in the verse face
  engine::Ref<engine::SceneObject> lettersContainer;
  std::vector<engine::Ref<SolvedLetter>> lettersObj;  // in letter order
  std::string theWord;                                // the token as written
  engine::Template letterTemplate;                    // clone source of the slots

  // Shows the token as text when `enabled`, else as one slot per letter of its normal form,
  // the first `hintShow` slots filled. The object takes the width of what it shows at once.
  void Setup(const std::string& word, bool enabled, int hintShow);
  // Found: the text in orange in place of the slots; the line is laid out again at once.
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
  float minFontSize = 20;  // the text shrinks down to this to fit the display's height

  void Setup(const std::string& ayaText);
};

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

  content::WordList words_;  // the record's entries when the build started
  engine::RoutineId build_ = 0;
  bool building_ = false;
};

}  // namespace level
