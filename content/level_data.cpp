/*
 * Builds the record of one level from its identifier and books the win. SetUp reads and checks the
 * aya texts, joins them into one text and, if that has line breaks, queues its lines as parts.
 * SetUpPart takes one part off the queue, and setupGameWords turns the tokens in finalWordArray
 * into board entries. SetUp has to succeed before Save will book anything, and the caller moves
 * through later parts with SetUpPart. The word list is replaced for each part, while lettersCount
 * adds up across them.
 */
#include "content/level_data.h"

#include <algorithm>

#include "content/level_data_creator.h"
#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "content/utf8.h"
#include "content/word_candidates.h"
#include "engine/log.h"

namespace content {

namespace {

// The Unicode white-space characters (the set a text trim removes).
bool IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Goes forward only, because code points are decoded from their first byte: `end` moves past each
// one that is not white space. For " a b " begin is 1 and end is 4, giving "a b"; a blank text
// gives an empty string.
std::string Trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!IsWhiteSpace(NextCodePoint(s, next))) break;
    begin = next;
  }
  size_t end = begin;  // one past the last code point that is not white space
  for (size_t i = begin; i < s.size();) {
    if (!IsWhiteSpace(NextCodePoint(s, i))) end = i;
  }
  return std::string(s.substr(begin, end - begin));
}

std::string RemoveWhiteSpace(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    if (!IsWhiteSpace(NextCodePoint(s, i))) out.append(s.substr(start, i - start));
  }
  return out;
}

// Each pass turns a pair of spaces into one, so a run of 5 shrinks to 3, 2, then 1. Line breaks
// are left alone because they separate parts. Working on bytes is enough: a space byte never
// occurs inside a multi-byte UTF-8 character.
std::string CollapseSpaces(std::string text) {
  while (text.find("  ") != std::string::npos) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
        out += ' ';
        ++i;
      } else {
        out += text[i];
      }
    }
    text = std::move(out);
  }
  return text;
}

}  // namespace

TextLoader ResourceTextLoader(const engine::Resources& resources) {
  return [&resources](const std::string& path) { return resources.ReadText(path); };
}

int LetterLength(std::string_view utf8) {
  int count = 0;
  for (size_t i = 0; i < utf8.size();) {
    NextCodePoint(utf8, i);
    ++count;
  }
  return count;
}

// Host, index and random source are kept as pointers and must outlive the record; the loader is
// held by value.
LevelData::LevelData(LevelHost& host, const QuranIndex& index, TextLoader loadText,
                     engine::Random& random)
    : host_(&host), index_(&index), loadText_(std::move(loadText)), random_(&random) {}

bool LevelData::Fail(std::string why) {
  contentError = std::move(why);
  engine::Log::Error("[LevelData] " + contentError);
  return false;
}

bool LevelData::SetUp(const std::string& level) {
  ClearData();
  // Cleared first and set only at the end, so after any early return Save refuses to book.
  setUp_ = false;
  contentError.clear();
  ID = level;
  std::optional<std::pair<int, int>> position = QuranIndex::TryIdToPos(level);
  if (!position) return Fail("not a level identifier: \"" + level + "\"");
  cuAya = *position;
  const auto [sura, aya] = cuAya;
  if (index_->Sura(sura) == nullptr)
    return Fail("no sura " + std::to_string(sura) + " in the index");
  std::vector<int> joined = GetJoinedAyat(sura, aya);

  // Everything is read before anything changes, so a missing text leaves no half-built level
  // and no moved reading position.
  std::vector<std::string> ids;
  // A list of fewer than two ayat means the aya is played alone, under the identifier as given.
  if (joined.size() < 2) {
    ids.push_back(level);
  } else {
    for (int a : joined) ids.push_back(QuranIndex::PosToId(sura, a));
  }
  std::vector<std::string> texts;
  std::string paths;  // the files of the level, for the log
  for (const auto& id : ids) {
    const std::string path = QuranIndex::AyaTextPath(id);
    paths += (paths.empty() ? "" : ", ") + path;
    engine::TextResult result = loadText_ ? loadText_(path) : engine::TextResult{};
    if (!result.text)
      return Fail("content error: cannot read aya text " + path + ": " +
                  (result.reason.empty() ? "no loader" : result.reason));
    if (Trim(*result.text).empty()) return Fail("content error: aya text is empty: " + path);
    // Every aya has letters; a text without a single one (Latin only, a lone pause mark) is
    // damaged, even where the other ayat of its group would still give words to find.
    if (LocalizationHelper::FilteredLength(*result.text) == 0)
      return Fail("content error: aya text holds no Arabic letter: " + path);
    texts.push_back(std::move(*result.text));
  }
  // Every part of a level has a word to find; without one the level would be won at once.
  {
    // Joined and cleaned the same way as ayaText below; keep the two in step, or the check would
    // cover a different text from the one played. Each line is judged by itself because SetUpPart
    // lays out one at a time.
    std::string whole;
    for (size_t k = 0; k < texts.size(); ++k) whole += (k ? " * " : "") + texts[k];
    whole = Trim(CollapseSpaces(whole));
    for (const std::string& part : SplitTokens(whole, '\n'))
      if (CandidateWords(SplitTokens(part, ' ')).empty())
        return Fail("content error: aya text " + paths + " leaves a part without a word to find");
  }

  joinedAyat = std::move(joined);
  ayatSequence = ids;
  ayaText.clear();
  for (size_t k = 0; k < texts.size(); ++k) {
    // Characters 3 to 5 of the identifier are the aya number. The field is overwritten on each
    // pass, so a group leaves its last aya here.
    textAsset = TextAsset{ids[k].substr(3, 3), texts[k]};
    ayaText += texts[k];
    if (k + 1 < texts.size()) ayaText += " * ";
  }
  // The level after the win of a group in sequential play is the aya that follows the group.
  if (joinedAyat.size() >= 2 && !host_->randomLevels()) host_->updateCurrentAya(ids.back());

  // Trimming comes before the search for line breaks, otherwise a one-line text ending in a break
  // would be treated as an aya with parts.
  ayaText = Trim(CollapseSpaces(ayaText));

  if (ayaText.find('\n') != std::string::npos) {
    fullText = std::string();
    // Starts a new queue, dropping parts left over from an earlier level. SetUpPart empties this
    // queue, while partArray keeps all the lines.
    ayaTextParts.emplace();
    partArray = SplitTokens(ayaText, '\n');
    for (const auto& part : partArray) {
      *fullText += Trim(part) + " ";
      ayaTextParts->push_back(SplitTokens(part, ' '));
    }
    setUp_ = SetUpPart();
    return setUp_;
  }
  partArray.clear();
  finalWordArray = SplitTokens(ayaText, ' ');
  setupGameWords();
  setUp_ = true;
  return true;
}

bool LevelData::SetUpPart() {
  // Done before the queue is checked, so a call with no part left also leaves no words behind.
  ClearData();
  if (!ayaTextParts || ayaTextParts->empty()) {
    engine::Log::Error("[LevelData] no part left to set up in level " + ID);
    hasAyaParts = false;
    return false;
  }
  finalWordArray = std::move(ayaTextParts->front());
  ayaTextParts->erase(ayaTextParts->begin());
  // Tells whether more parts follow the current one. With three parts it is true after the first
  // and second and false after the third; a further call fails.
  hasAyaParts = !ayaTextParts->empty();
  setupGameWords();
  return true;
}

// Appends to wordsInLevel without clearing it, so callers clear the list first. The letter count
// covers every token of the part, not just the words chosen for the board.
void LevelData::setupGameWords() {
  lettersCount += CountWordsListLetters(finalWordArray);
  LevelDataCreator creator(*random_);
  const bool makeLevelPosition = host_->makeLevelPosition();
  for (const WordObj& obj : creator.convertAya(finalWordArray, host_->diffLevel())) {
    if (obj.word.empty()) continue;
    auto entry = std::make_shared<WordData>();
    entry->word = RemoveWhiteSpace(obj.word);
    entry->isIgnored = makeLevelPosition ? false : obj.ignored;
    wordsInLevel.push_back(std::move(entry));
  }
}

// The comparison is exact, so the word must be passed in the form setupGameWords stored, without
// white space.
void LevelData::FoundWord(const std::string& word) {
  for (const auto& entry : wordsInLevel) {
    if (!entry->completed && entry->word == word) entry->completed = true;
  }
}

// Does not look at the parts still queued, so the caller decides when the level is won. Every call
// books again, so it belongs once per win. A daily challenge returns before levelCompleted is set.
void LevelData::Save() {
  if (!setUp_) {
    engine::Log::Error("[LevelData] level " + ID + " was not set up; nothing is booked");
    return;
  }
  if (host_->DailyChallengeMode()) return;
  levelCompleted = true;
  if (!joinedAyat.empty()) {
    for (int a : joinedAyat) host_->addAyaProgress(cuAya.first, a);
  } else {
    host_->addAyaProgress(cuAya.first, cuAya.second);
  }
}

// Assigns a new list instead of changing the entries, so layers that still share the old ones keep
// them alive and unchanged.
void LevelData::ClearData() { wordsInLevel = WordList{}; }

int LevelData::CountWordsListLetters(const std::vector<std::string>& ayaWords) {
  int count = 0;
  for (const auto& token : ayaWords) count += LocalizationHelper::FilteredLength(token);
  return count;
}

std::vector<int> LevelData::GetJoinedAyat(int sura, int aya) const {
  return index_->GetJoinedAyat(sura, aya);
}

}  // namespace content
