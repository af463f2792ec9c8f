// The verse display sized to its box: the text as large as the box allows within its range,
// lines that never run past the display, the closing bracket and the aya-end sign never
// starting a line, the aya-end sign with its number between joined ayat, and every aya and
// part of the Quran fitting the game screen's box at no less than the authored size.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "level/GameScreenLayout.h"
#include "verse_fixture.h"

namespace versetest {
namespace {

using level::PlanVerseLines;
using level::VerseItem;

const std::string kOpenBracket = "\uFD3F", kCloseBracket = "\uFD3E";

// ---------------------------------------------------------------------------- line planning

TEST(VersePlan, StickyItemsTakeTheWordBeforeThemAlongButNeverLeaveTheOpeningAlone) {
  // At the authored size a gap is 22 units; lines are 100 wide.
  struct Case {
    const char* name;
    std::vector<VerseItem> items;
    std::vector<int> lines;
  } cases[] = {
      {"all on one line", {{10, false}, {20, false}, {10, true}}, {0, 0, 0}},
      {"a word wraps", {{10, false}, {40, false}, {40, false}, {10, true}}, {0, 0, 1, 1}},
      {"the bracket carries the last word down",
       {{10, false}, {20, false}, {20, false}, {10, true}},
       {0, 0, 1, 1}},
      {"an aya-end sign carries its word down",
       {{10, false}, {20, false}, {20, false}, {10, true}, {40, false}, {10, true}},
       {0, 0, 1, 1, 2, 2}},
      {"the opening bracket is never left alone: the closing one stays in the margin",
       {{10, false}, {60, false}, {10, true}},
       {0, 0, 0}},
      {"a word wider than a line has its own", {{10, false}, {150, false}, {10, true}}, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    const level::VersePlan plan = PlanVerseLines(c.items, level::VERSE_FONT_SIZE, 100);
    EXPECT_EQ(plan.lineOf, c.lines) << c.name;
    EXPECT_EQ(plan.lines, c.lines.back() + 1) << c.name;
    EXPECT_FLOAT_EQ(plan.height, float(plan.lines) * level::VerseLineHeight(plan.fontSize) +
                                     2 * level::VERSE_PADDING)
        << c.name;
  }
}

TEST(VersePlan, TheLargestSizeThatFitsIsTakenAndTheSmallestGrowsTheBox) {
  const std::vector<VerseItem> few(4, VerseItem{60, false});
  const std::vector<VerseItem> many(60, VerseItem{90, false});
  const level::VersePlan large = level::FitVerse(few, 952, 430, 46, 84);
  EXPECT_EQ(large.fontSize, 84);
  EXPECT_EQ(large.lines, 1);
  const level::VersePlan small = level::FitVerse(many, 952, 430, 46, 84);
  EXPECT_EQ(small.fontSize, 46);
  EXPECT_GT(small.height, 430);  // nothing is cut: the box has to grow
  // In between, the size is the largest whose lines fit, and two points larger does not fit.
  const std::vector<VerseItem> some(14, VerseItem{90, false});
  const level::VersePlan mid = level::FitVerse(some, 952, 430, 46, 84);
  EXPECT_GT(mid.fontSize, 46);
  EXPECT_LT(mid.fontSize, 84);
  EXPECT_LE(mid.height, 430);
  std::vector<VerseItem> bigger = some;
  for (VerseItem& i : bigger) i.width *= (mid.fontSize + 2) / level::VERSE_FONT_SIZE;
  EXPECT_GT(PlanVerseLines(bigger, mid.fontSize + 2, 952).height, 430);
}

TEST(VersePlan, NumbersAreWrittenInArabicIndicDigits) {
  EXPECT_EQ(level::ArabicIndicNumber(1), "\u0661");
  EXPECT_EQ(level::ArabicIndicNumber(7), "\u0667");
  EXPECT_EQ(level::ArabicIndicNumber(110), "\u0661\u0661\u0660");
}

// ------------------------------------------------------------------------- the real display

const std::vector<std::string> kIkhlas = {"قُلۡ", "هُوَ", "ٱللَّهُ", "أَحَدٌ", "*", "ٱللَّهُ", "ٱلصَّمَدُ"};

std::vector<level::SolvedWord*> ShownWords(level::SolvedWordsManager& verse) {
  return verse.WordObjects();
}

TEST_F(VerseScene, AShortAyaIsLargeALongOneSmallerButNeverBelowTheAuthoredSize) {
  Show({"قُلۡ", "هُوَ", "ٱللَّهُ", "أَحَدٌ"}, {Entry("الله")});
  const float shortSize = verse->plan.fontSize;
  EXPECT_GE(shortSize, 1.6f * level::VERSE_FONT_SIZE);
  EXPECT_LE(verse->ContentHeight(), level::VERSE_DISPLAY_SIZE.y);
  // Every word, and every slot of the word to find, is drawn at that size.
  for (level::SolvedWord* w : ShownWords(*verse)) {
    EXPECT_FLOAT_EQ(w->TextBoxOf()->fontSize, shortSize) << w->theWord;
    for (const auto& slot : w->lettersObj)
      EXPECT_FLOAT_EQ(slot->gameObject().Size().x,
                      level::VERSE_SLOT_WIDTH * shortSize / level::VERSE_FONT_SIZE);
  }
  // The box takes the lines it shows, not the whole display.
  engine::SceneObject* group = verse->gameObject().Child(0);
  EXPECT_NEAR(verse->ContentHeight(), group->Size().y + 2 * level::VERSE_PADDING, 0.5f);

  std::vector<std::string> longer;
  for (int i = 0; i < 4; ++i)
    for (const char* w : {"ٱللَّهُ", "لَآ", "إِلَٰهَ", "إِلَّا", "هُوَ", "ٱلۡحَيُّ", "ٱلۡقَيُّومُ"}) longer.push_back(w);
  Show(longer, {});
  EXPECT_LT(verse->plan.fontSize, shortSize);
  EXPECT_GE(verse->plan.fontSize, level::VERSE_FONT_SIZE);
}

TEST_F(VerseScene, JoinedAyatAreSeparatedByTheAyaEndSignWithItsNumber) {
  record.joinedAyat = {1, 2};
  Show(kIkhlas, {});
  std::vector<level::SolvedWord*> words = ShownWords(*verse);
  auto star = std::find_if(words.begin(), words.end(),
                           [](level::SolvedWord* w) { return w->theWord == "*"; });
  ASSERT_NE(star, words.end());
  engine::TextBox* box = (*star)->TextBoxOf();
  EXPECT_EQ(box->text, "\u06DD\u0661");  // the sign, then the number of the aya it ends
  EXPECT_EQ(box->font, "verse");
  // The token list keeps its "*".
  EXPECT_EQ(record.finalWordArray[4], "*");
  // The Quranic face draws the digits inside the sign: they add no width of their own.
  auto width = [](const std::string& text) {
    engine::TextRequest r;
    r.text = text;
    r.font = "verse";
    r.size = 46;
    return engine::TextEngine::Shared().Layout(r)->contentWidth;
  };
  EXPECT_GT(width("\u06DD"), 20);
  EXPECT_FLOAT_EQ(width("\u06DD\u0661"), width("\u06DD"));
  EXPECT_FLOAT_EQ(width("\u06DD\u0662\u0668\u0662"), width("\u06DD"));
}

// At every width from narrow to wide, neither the closing bracket nor an aya-end sign starts a
// line, and no line runs past the display.
TEST_F(VerseScene, TheClosingBracketAndTheAyaEndSignNeverStartALine) {
  record.joinedAyat = {1, 2, 3};
  std::vector<std::string> tokens = kIkhlas;
  for (const char* w : {"*", "لَمۡ", "يَلِدۡ", "وَلَمۡ", "يُولَدۡ"}) tokens.push_back(w);
  int wrapped = 0;
  for (float width = 300; width <= 1000; width += 9) {
    verse->gameObject().rect.sizeDelta.x = width;
    Show(tokens, {Entry("الصمد")});
    engine::SceneObject* group = verse->gameObject().Child(0);
    const float gap = level::VERSE_WORD_GAP * verse->plan.fontSize / level::VERSE_FONT_SIZE;
    wrapped += group->ChildCount() > 1;
    for (size_t l = 0; l < group->ChildCount(); ++l) {
      engine::SceneObject* line = group->Child(l);
      ASSERT_GT(line->ChildCount(), 0u);
      const std::string first = line->Child(0)->GetComponent<level::SolvedWord>()->theWord;
      if (l > 0) {
        EXPECT_NE(first, kCloseBracket) << "width " << width;
        EXPECT_NE(first, "*") << "width " << width;
      }
      float x = -gap;
      for (engine::SceneObject* w : line->Children()) x += w->Size().x + gap;
      // Only the closing bracket may reach into the margin, when it would leave the opening
      // bracket alone on the first line.
      EXPECT_LE(x, width) << "width " << width << " line " << l;
    }
  }
  EXPECT_GT(wrapped, 20);  // the widths did make lines break
}

// The whole text after the last part keeps the side margin the words keep: the display's
// column must not stretch it to the edges of the box, where its first and last letters touch
// the panel's border.
TEST_F(VerseScene, TheFullTextKeepsTheSideMarginAndShowsEveryLine) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += "ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ ٱلۡحَيُّ ٱلۡقَيُّومُ ";
  record.ayaTextParts.emplace();
  record.fullText = text;
  for (const float width : {1000.0f, 700.0f}) {
    SCOPED_TRACE(width);
    verse->gameObject().rect.sizeDelta.x = width;
    verse->fullWidth = width;
    Show({"قُلۡ"}, {});
    verse->ShowFullAya();
    Run(0.05f);
    engine::RebuildLayoutTree(verse->gameObject());
    auto* full = verse->gameObject().GetComponentInChildren<level::FullAya>();
    ASSERT_TRUE(full);
    auto* box = full->GetComponent<engine::TextBox>();
    const float room = width - level::VERSE_SIDE_MARGIN;
    EXPECT_LE(full->gameObject().Size().x, room + 0.5f);
    EXPECT_LE(box->layout().contentWidth, room + 0.5f);
    EXPECT_GT(box->lines().size(), 1u);
    // The rectangle holds every line at the width it is drawn at.
    EXPECT_GE(full->gameObject().Size().y + 0.5f, box->layout().height);
    // Centred in the display.
    EXPECT_NEAR(full->gameObject().CanvasPosition().x, verse->gameObject().CanvasPosition().x,
                0.5f);
  }
}

// ---------------------------------------------------------------------------- the whole text

// Every level and every part, as the game screen shows it: at no less than the authored size,
// and no taller than the screen lets the box grow beside the hint rows and the board.
TEST_F(VerseScene, EveryAyaAndPartFitsTheGameScreen) {
  content::QuranIndex quran;
  quran.loadQuranIndex(engine::Resources::Default());
  FakeRecordHost host;
  host.difficulty = 3;
  content::LevelData level(host, quran, content::ResourceTextLoader(engine::Resources::Default()),
                           scene.random());
  verse->gameObject().rect.sizeDelta = level::VERSE_DISPLAY_SIZE;
  verse->maxHeight = level::VERSE_DISPLAY_SIZE.y;
  verse->fullWidth = level::VERSE_DISPLAY_SIZE.x;
  level::GameScreenLayout column;
  column.boardBottom = -745;  // above the booster row
  column.hintRowsInLevel = [] { return 2; };
  const float limit = column.VerseLimit();
  float tallest = 0;
  std::string tallestId;
  int checked = 0;
  for (const content::QuranIndexSura& sura : quran.quranIndexList)
    for (int aya = 1; aya <= sura.ayat_count; ++aya) {
      const std::string id = content::QuranIndex::PosToId(sura.sura_num, aya);
      ASSERT_TRUE(level.SetUp(id)) << id;
      do {
        verse->createWords(level);  // plans, then builds over the next frames
        const level::VersePlan& plan = verse->plan;
        ++checked;
        EXPECT_GE(plan.fontSize, level::VERSE_FONT_SIZE) << id;
        EXPECT_LE(plan.height, limit) << id << " needs more than the screen gives";
        if (plan.height > tallest) {
          tallest = plan.height;
          tallestId = id;
        }
      } while (level.hasAyaParts && level.SetUpPart());
      if (checked % 200 == 0) scene.Frame(1.0f / 60);  // lets the cleared displays go
    }
  EXPECT_GT(checked, 6236);
  RecordProperty("tallest", tallestId + " " + std::to_string(tallest));
}

}  // namespace
}  // namespace versetest
