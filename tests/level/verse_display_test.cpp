// The verse display: which tokens show, slots of the words to find and their hint letters,
// found words in orange, line breaks by the width estimate, the full text after the last part.
#include <gtest/gtest.h>

#include <numeric>

#include "board/Letters.h"
#include "content/localization_helper.h"
#include "verse_fixture.h"

namespace versetest {
namespace {

using content::LocalizationHelper;
using level::SolvedWord;

const std::string kOpen = "\uFD3F", kClose = "\uFD3E";

TEST_F(VerseScene, PauseMarksAndEmptyTokensLeaveNoObjectOtherMarksShow) {
  Show({"قُلۡ", "\u06DA", "", "\u06D6", "\u06D7", "\u06DB", "\u06D9", "\u06DE", "هُوَ", "*", "لَا"}, {});
  EXPECT_EQ(Shown(), (std::vector<std::string>{kOpen, "قُلۡ", "\u06DE", "هُوَ", "*", "لَا", kClose}));
  for (SolvedWord* w : verse->WordObjects()) EXPECT_TRUE(w->ShowsText()) << w->theWord;
}

TEST_F(VerseScene, PauseSymbolTestMatchesOnlyTheFiveMarksAndTheEmptyText) {
  struct Case {
    std::string token;
    bool hidden;
  } cases[] = {
      {"\u06DB", true}, {"\u06D6", true},   {"\u06DA", true},  {"\u06D7", true},
      {"\u06D9", true}, {"", true},         {"\u06DE", false}, {"\u06E9", false},
      {"*", false},     {" \u06DA", false}, {"\u06D8", false}, {"لا", false},
  };
  for (const Case& c : cases) EXPECT_EQ(verse->quranSymbol(c.token), c.hidden) << c.token;
}

TEST_F(VerseScene, WordToFindShowsOneSlotPerLetterWithItsHintsOnlyAtTheFirstPlace) {
  auto allah = Entry("الله");
  allah->hintShow = 2;
  Show({"ٱللَّهُ", "أَحَدٌ", "ٱللَّهُ"}, {allah});
  SolvedWord* first = WordAt(1);
  SolvedWord* other = WordAt(2);
  SolvedWord* second = WordAt(3);
  ASSERT_TRUE(first && other && second);
  EXPECT_FALSE(first->ShowsText());
  EXPECT_TRUE(other->ShowsText());  // not a word of the level
  EXPECT_EQ(Slots(*first), (std::vector<std::string>{"ا", "ل", "", ""}));
  EXPECT_EQ(Slots(*second), (std::vector<std::string>{"", "", "", ""}));

  verse->showHint("ٱللَّهُ", 2);
  EXPECT_EQ(Slots(*first), (std::vector<std::string>{"ا", "ل", "ل", ""}));
  EXPECT_EQ(Slots(*second), (std::vector<std::string>{"", "", "", ""}));
  verse->showHint("الله", 9);  // past the word: nothing
  verse->showHint("غير", 0);   // not shown: nothing
  EXPECT_EQ(Slots(*first), (std::vector<std::string>{"ا", "ل", "ل", ""}));

  const float slotsWidth = first->gameObject().Size().x;
  verse->showWord("الله");
  for (SolvedWord* w : {first, second}) {
    EXPECT_TRUE(w->ShowsText());
    ASSERT_TRUE(w->TextBoxOf());
    EXPECT_EQ(w->TextBoxOf()->color, level::VERSE_ORANGE);
    EXPECT_EQ(w->TextBoxOf()->text, "ٱللَّهُ");
  }
  EXPECT_NE(first->gameObject().Size().x, slotsWidth);  // the word took its text's width
  EXPECT_EQ(other->TextBoxOf()->color, level::VERSE_CREAM);
}

TEST_F(VerseScene, TokensDifferingOnlyInMarksOrTatweelAreOneWord) {
  auto word = Entry("الحي");
  Show({"ٱلۡحَيُّ", "الحـي", "الحي"}, {word});
  ASSERT_EQ(verse->wordsObjs.count("الحي"), 1u);
  EXPECT_EQ(verse->wordsObjs["الحي"].size(), 3u);
  for (size_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(WordAt(i));
    EXPECT_FALSE(WordAt(i)->ShowsText());
    EXPECT_EQ(WordAt(i)->lettersObj.size(), 4u);
  }
  verse->showWord("ٱلۡحَيُّ");
  for (size_t i = 1; i <= 3; ++i) EXPECT_TRUE(WordAt(i)->ShowsText());
}

TEST_F(VerseScene, FoundBeforeTheBuildShowsAsTextAndFillersNeverMatch) {
  auto found = Entry("هو");
  found->completed = true;
  Show({"هُوَ", "وَ"}, {found, Entry("و", /*filler=*/true)});
  ASSERT_TRUE(WordAt(1) && WordAt(2));
  EXPECT_TRUE(WordAt(1)->ShowsText());
  // Found before the build (a level resumed): in the colour of a found word.
  EXPECT_EQ(WordAt(1)->TextBoxOf()->color, level::VERSE_ORANGE);
  EXPECT_TRUE(WordAt(2)->ShowsText());
  EXPECT_EQ(WordAt(2)->TextBoxOf()->color, level::VERSE_CREAM) << "not to find: plain text";
  EXPECT_EQ((level::SolvedWordsManager::checkInCompleted("و", record.wordsInLevel)),
            (level::SolvedWordsManager::WordStatus{false, false, 0}));
}

TEST_F(VerseScene, WordsAppearOneAfterAnotherAndARebuildStartsAfresh) {
  std::vector<std::string> tokens(20, "لَا");
  record.finalWordArray = tokens;
  verse->createWords(record);
  EXPECT_EQ(Shown(), std::vector<std::string>{kOpen});
  Run(0.1f);
  const size_t partway = Shown().size();
  EXPECT_GT(partway, 1u);
  EXPECT_LT(partway, 22u);
  // A new level before the build ended: only its own words.
  record.finalWordArray = {"هُوَ"};
  verse->createWords(record);
  Run(0.2f);
  EXPECT_EQ(Shown(), (std::vector<std::string>{kOpen, "هُوَ", kClose}));
}

// The first line of 2:255, twice, so that it wraps at both widths.
const std::vector<std::string> kLongAya = [] {
  std::vector<std::string> once = {"ٱللَّهُ",   "لَآ", "إِلَٰهَ",    "إِلَّا", "هُوَ",  "ٱلۡحَيُّ", "ٱلۡقَيُّومُ",
                                   "\u06DA", "لَا", "تَأۡخُذُهُۥ", "سِنَةࣱ", "وَلَا", "نَوۡمࣱ",  "\u06DA"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  return twice;
}();

class VerseLines : public VerseScene, public ::testing::WithParamInterface<float> {};

// The widths of the items of each line, top line first.
std::vector<std::vector<float>> LineWidths(engine::SceneObject& group) {
  std::vector<std::vector<float>> out;
  for (engine::SceneObject* line : group.Children()) {
    out.emplace_back();
    for (engine::SceneObject* w : line->Children()) out.back().push_back(w->Size().x);
  }
  return out;
}

TEST_P(VerseLines, AWordStartsANewLineOnlyWhenTheLineCannotHoldIt) {
  const float width = GetParam();
  verse->gameObject().rect.sizeDelta.x = width;
  auto hidden = Entry("تأخذه");  // slots are wider than text per letter
  Show(kLongAya, {hidden, Entry("نوم")});
  EXPECT_EQ(verse->fullWidth, width);
  const float room = width - level::VERSE_SIDE_MARGIN;
  const float gap = level::VERSE_WORD_GAP * verse->plan.fontSize / level::VERSE_FONT_SIZE;

  ASSERT_EQ(verse->gameObject().ChildCount(), 1u);
  engine::SceneObject* group = verse->gameObject().Child(0);
  ASSERT_GT(group->ChildCount(), 1u);
  EXPECT_EQ(int(group->ChildCount()), verse->plan.lines);
  auto fits = [&](const std::vector<float>& items) {
    float x = 0;
    for (float w : items) x += w + gap;
    return x - gap <= room + 0.01f;
  };
  std::vector<std::string> order;
  for (engine::SceneObject* line : group->Children())
    for (engine::SceneObject* w : line->Children())
      order.push_back(w->GetComponent<SolvedWord>()->theWord);
  std::vector<std::string> expected{kOpen};
  for (const std::string& t : kLongAya)
    if (!verse->quranSymbol(t)) expected.push_back(t);
  expected.push_back(kClose);
  EXPECT_EQ(order, expected);  // first words on the top line, in reading order

  // A word to find keeps the room of the wider of its slots and its text: found or not, no
  // line runs past the display, and no line's first word would have fitted on the line above.
  const auto slots = LineWidths(*group);
  verse->showWord("تأخذه");
  engine::RebuildLayoutTree(verse->gameObject());
  const auto found = LineWidths(*group);
  ASSERT_EQ(found.size(), slots.size());
  for (size_t l = 0; l < slots.size(); ++l) {
    std::vector<float> kept = slots[l];
    for (size_t j = 0; j < kept.size(); ++j) kept[j] = std::max(kept[j], found[l][j]);
    EXPECT_TRUE(fits(kept)) << "line " << l << " runs past the display";
    if (l > 0) {
      std::vector<float> above = slots[l - 1];
      for (size_t j = 0; j < above.size(); ++j) above[j] = std::max(above[j], found[l - 1][j]);
      above.push_back(std::max(slots[l].front(), found[l].front()));
      EXPECT_FALSE(fits(above)) << "line " << l << " could have stayed on the line above";
    }
  }

  // Lines stack downward and words run from right to left.
  engine::SceneObject* top = group->Child(0);
  EXPECT_GT(top->CanvasPosition().y, group->Child(1)->CanvasPosition().y);
  EXPECT_GT(top->Child(0)->CanvasPosition().x, top->Child(1)->CanvasPosition().x);
}

INSTANTIATE_TEST_SUITE_P(Widths, VerseLines, ::testing::Values(1000.0f, 600.0f));

TEST_F(VerseScene, FullTextReplacesTheWordsOnlyForAnAyaWithParts) {
  Show({"قُلۡ", "هُوَ"}, {});
  verse->ShowFullAya();  // no parts: the words stay
  Run(0.05f);
  EXPECT_EQ(Shown().size(), 4u);

  record.ayaTextParts.emplace();  // every part played
  record.fullText = "قُلۡ هُوَ ٱللَّهُ أَحَدٌ ";
  verse->ShowFullAya();
  Run(0.05f);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(verse->wordsObjs.empty());
  auto* full = verse->gameObject().GetComponentInChildren<level::FullAya>();
  ASSERT_TRUE(full);
  auto* box = full->GetComponent<engine::TextBox>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->color, level::VERSE_CREAM);
  EXPECT_NE(box->text.find("أَحَدٌ"), std::string::npos);
  EXPECT_LE(full->gameObject().Size().y, verse->gameObject().Size().y);
}

}  // namespace
}  // namespace versetest
