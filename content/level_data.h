// The record of the level in play: the ayat it covers, their text and parts, the words to find
// with their filler letters, which are found, and how many letters the level is worth.
//
// Sections: WordData (one board entry) · LevelHost (what the record asks of the game above it)
// · LevelData (set-up, parts, found words, save).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "engine/resources.h"

namespace content {

class QuranIndex;

// One entry of a board: a word to find or one filler letter. Entries are shared between the
// level record, its layers, the board layers and the hint rows, so that a change of `completed`
// or `hintShow` is seen by all of them at once.
struct WordData {
  std::string word;      // normalised letters, no white space; one letter for a filler
  int32_t hintShow = 0;  // leading letters revealed by the hint booster
  bool completed = false;
  bool isIgnored = false;  // a filler: on the board, never to be found
};

using WordList = std::vector<std::shared_ptr<WordData>>;

// Number of letters (code points) of a UTF-8 text; board sizes and filler counts use it.
int LetterLength(std::string_view utf8);

// The level controller, saved state, level selection and progress database as the record sees
// them. The game implements it; tests use a fake.
class LevelHost {
 public:
  virtual ~LevelHost() = default;
  // Template-generation mode: no entry is marked as filler.
  virtual bool makeLevelPosition() const = 0;
  // The level in play is a daily challenge: its win is not booked.
  virtual bool DailyChallengeMode() const = 0;
  // The player plays the range in random order (saved state).
  virtual bool randomLevels() const = 0;
  // The chosen difficulty, 1 to 3 (saved state).
  virtual int diffLevel() const = 0;
  // Moves the reading position of the selected range to this identifier.
  virtual void updateCurrentAya(const std::string& id) = 0;
  // Books one completion of an aya in the progress database.
  virtual void addAyaProgress(int sura, int aya) = 0;
};

// A level played on its own (stills, tests, benchmarks): nothing is booked and the reading
// position stays where it is; difficulty and random play are plain fields.
class StandaloneLevelHost : public LevelHost {
 public:
  int difficulty = 1;
  bool random = false;
  bool makeLevelPosition() const override { return false; }
  bool DailyChallengeMode() const override { return false; }
  bool randomLevels() const override { return random; }
  int diffLevel() const override { return difficulty; }
  void updateCurrentAya(const std::string&) override {}
  void addAyaProgress(int, int) override {}
};

// A loaded aya text resource; `name` is the aya-number part of its path ("255" for
// quran/002/255), which the template generator names its output after.
struct TextAsset {
  std::string name;
  std::string text;
};

// Reads a text resource by path ("quran/002/255").
using TextLoader = std::function<engine::TextResult(const std::string& path)>;
// A loader reading from the game's resources; `resources` must outlive it.
TextLoader ResourceTextLoader(const engine::Resources& resources);

class LevelData {
 public:
  LevelData(LevelHost& host, const QuranIndex& index, TextLoader loadText, engine::Random& random);

  // Fills the record for a level identifier and sets up its words (the first part of an aya
  // with parts). False, with a logged error naming the file in `contentError` and no call to
  // the host, when the identifier is malformed or an aya text is damaged: missing, not a file,
  // empty or blank, without a single Arabic letter (Latin only, a lone pause mark), or leaving
  // a part of the level without a word to find. The record then holds no words and is never
  // booked.
  bool SetUp(const std::string& level);
  // Moves on to the next part of an aya with parts. False when no part is left.
  bool SetUpPart();
  // Builds `wordsInLevel` from `finalWordArray`.
  void setupGameWords();
  // Marks every open entry with this text as found.
  void FoundWord(const std::string& word);
  // Books the win in the progress database (not in a daily challenge, and never for a record
  // that was not set up).
  void Save();
  // Replaces `wordsInLevel` with a new empty list; nothing else changes.
  void ClearData();
  // Sum of the normalised letter counts of the tokens.
  static int CountWordsListLetters(const std::vector<std::string>& ayaWords);
  // The group of ayat played together with this aya, or an empty list.
  std::vector<int> GetJoinedAyat(int sura, int aya) const;

  std::string levelName;  // never set
  std::string ID;
  std::pair<int, int> cuAya{0, 0};  // (sura, aya)
  std::optional<TextAsset> textAsset;
  std::string ayaText;
  std::optional<std::vector<std::vector<std::string>>> ayaTextParts;  // parts not yet played
  bool isSplited = false;                                             // never set
  std::vector<std::string> finalWordArray;
  std::optional<TextAsset> positionAsset;  // never set
  WordList wordsInLevel;
  bool levelCompleted = false;
  std::vector<std::string> ayatSequence;
  bool hasAyaParts = false;
  std::vector<std::string> partArray;
  std::optional<std::string> fullText;  // parts trimmed, each followed by one space
  std::vector<int> joinedAyat;
  int32_t lettersCount = 0;
  // Why the last SetUp failed, naming the aya text; empty after a good one.
  std::string contentError;

 private:
  bool Fail(std::string why);

  bool setUp_ = false;
  LevelHost* host_;
  const QuranIndex* index_;
  TextLoader loadText_;
  engine::Random* random_;
};

}  // namespace content
