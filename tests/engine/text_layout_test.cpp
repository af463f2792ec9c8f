// Text layout: line breaking, bidirectional runs, bracket mirroring, caches, clusters, line height.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(te.HasFont("verse") && te.HasFont("ui"))
        << "the verse and interface fonts must be installed (fonts-hosny-amiri, fonts-lemonada)";
  }
  std::shared_ptr<const TextLayout> Lay(const std::string& text, float maxWidth = 0,
                                        const std::string& font = "ui", float size = 40,
                                        TextAlign align = TextAlign::Auto) {
    TextRequest r;
    r.text = text;
    r.font = font;
    r.size = size;
    r.maxWidth = maxWidth;
    r.align = align;
    auto l = te.Layout(r);
    EXPECT_TRUE(l->ok) << l->error;
    return l;
  }
  float Width(const std::string& text, const std::string& font = "ui") {
    return Lay(text, 0, font)->contentWidth;
  }
  // Left edge of the cluster holding a byte of the text.
  static float XOf(const TextLayout& l, size_t byte) {
    int c = l.ClusterOfByte(byte);
    EXPECT_GE(c, 0) << "no cluster at byte " << byte;
    return c < 0 ? -1 : l.clusters[size_t(c)].x;
  }
  static std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }
  TextEngine& te = TextEngine::Shared();
};

const char* kLongArabic =
    "الحمد لله رب العالمين الرحمن الرحيم مالك يوم الدين إياك نعبد وإياك نستعين اهدنا الصراط "
    "المستقيم صراط الذين أنعمت عليهم غير المغضوب عليهم ولا الضالين";

// ------------------------------------------------------------------------------ line breaking

TEST_F(TextLayoutTest, GreedyBreaksKeepFirstWordsOnTheFirstLine) {
  const std::string text = kLongArabic;
  const float maxWidth = 500;
  auto l = Lay(text, maxWidth);
  ASSERT_GE(l->lines.size(), 3u);
  EXPECT_EQ(l->lines[0].firstChar, 0u);
  std::vector<std::string> joined;
  for (size_t i = 0; i < l->lines.size(); ++i) {
    const TextLine& line = l->lines[i];
    if (i > 0) {
      EXPECT_EQ(text[line.firstChar - 1], ' ') << "line " << i << " starts mid-word";
    }
    EXPECT_LE(line.width, maxWidth + 0.01f);
    std::string content = text.substr(line.firstChar, line.endChar - line.firstChar);
    EXPECT_NEAR(line.width, Width(content), 0.05f);
    // Greedy: the first word of the next line would not have fitted on this one.
    if (i + 1 < l->lines.size()) {
      std::string next = Words(text.substr(l->lines[i + 1].firstChar)).front();
      EXPECT_GT(Width(content + " " + next), maxWidth) << "line " << i << " broke too early";
    }
    for (auto& w : Words(content)) joined.push_back(w);
  }
  EXPECT_EQ(joined, Words(text));  // every word once, in reading order
}

TEST_F(TextLayoutTest, BreaksOnlyAtPlainSpaces) {
  // Separators that are not U+0020 hold their neighbours together.
  const std::vector<std::string> glue = {"\u00A0", "-", "\u060C", "\u200C", "\t", "\u2009"};
  for (const auto& g : glue) {
    const std::string pair = "مرحبا" + g + "عالم";
    const std::string text = pair + " سلام";
    auto l = Lay(text, Width(pair) + 1);
    ASSERT_EQ(l->lines.size(), 2u) << "separator U+" << std::hex << int(DecodeUtf8(g)[0]);
    EXPECT_EQ(l->lines[1].firstChar, pair.size() + 1);
  }
}

TEST_F(TextLayoutTest, PauseSignAfterASpaceStaysWithItsWord) {
  // The shipped ayat set a pause sign off by a space; a line never starts with one.
  const std::string text = "ٱلۡحَيُّ ٱلۡقَيُّومُ ۚ لَا تَأۡخُذُهُۥ";
  auto l = Lay(text, Width("ٱلۡحَيُّ ٱلۡقَيُّومُ", "verse") + 1, "verse");
  ASSERT_GE(l->lines.size(), 2u);
  for (const auto& line : l->lines)
    EXPECT_FALSE(TextEngine::IsCombiningMark(DecodeUtf8(text.substr(line.firstChar))[0]));
  EXPECT_EQ(l->lines[1].firstChar, text.find("ٱلۡقَيُّومُ"));
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxStaysWholeOnItsOwnLine) {
  const std::string text = "قصير مستعجلونالمتسابقونبلاتوقف قصير";
  auto l = Lay(text, Width("مستعجلونالمتسابقونبلاتوقف") * 0.5f);
  ASSERT_EQ(l->lines.size(), 3u);
  EXPECT_EQ(text.substr(l->lines[1].firstChar, l->lines[1].endChar - l->lines[1].firstChar),
            "مستعجلونالمتسابقونبلاتوقف");
}

TEST_F(TextLayoutTest, LineBreaksStartNewLinesAndEmptyLinesKeepTheirPlace) {
  const std::string text = "سطر أول\n\nسطر ثالث";
  auto l = Lay(text, 1000);
  ASSERT_EQ(l->lines.size(), 3u);
  EXPECT_EQ(l->lines[1].firstChar, text.find('\n') + 1);
  EXPECT_EQ(l->lines[1].width, 0);
  EXPECT_EQ(l->lines[2].firstChar, text.rfind('\n') + 1);
  EXPECT_FLOAT_EQ(l->lines[2].top, 2 * l->lineHeight);
}

TEST_F(TextLayoutTest, AlignmentFollowsTheParagraphDirection) {
  struct Case {
    const char* text;
    TextAlign align;
    float expectedLeftFraction;  // of the free space left of the line
  } cases[] = {
      {"مرحبا بالعالم", TextAlign::Auto, 1.0f},   {"Hello world", TextAlign::Auto, 0.0f},
      {"مرحبا بالعالم", TextAlign::Left, 0.0f},   {"Hello world", TextAlign::Right, 1.0f},
      {"مرحبا بالعالم", TextAlign::Center, 0.5f},
  };
  for (const auto& c : cases) {
    auto l = Lay(c.text, 900, "ui", 40, c.align);
    ASSERT_EQ(l->lines.size(), 1u);
    const TextLine& line = l->lines[0];
    EXPECT_NEAR(line.x, (900 - line.width) * c.expectedLeftFraction, 0.01f) << c.text;
    // The glyphs sit where the line says.
    float minX = 1e9f;
    for (auto& g : l->glyphs) minX = std::min(minX, g.x);
    EXPECT_NEAR(minX, line.x, 20.0f) << c.text;
  }
}

// -------------------------------------------------------------------------------- bidi runs

TEST_F(TextLayoutTest, NumbersAndLatinRunsReadLeftToRightInsideArabic) {
  const std::string text = "قال Hello World ثم 255 رقم";
  auto l = Lay(text);
  ASSERT_EQ(l->lines.size(), 1u);
  EXPECT_TRUE(l->lines[0].rtl);
  auto at = [&](const char* piece) { return XOf(*l, text.find(piece)); };
  // Arabic words right to left in logical order.
  EXPECT_GT(at("قال"), at("ثم"));
  EXPECT_GT(at("ثم"), at("رقم"));
  // The Latin run sits between its Arabic neighbours and reads left to right.
  EXPECT_LT(at("Hello"), at("World"));
  EXPECT_LT(at("World"), at("قال"));
  EXPECT_GT(at("Hello"), at("ثم"));
  // The number reads left to right, between its neighbours.
  size_t n = text.find("255");
  EXPECT_LT(XOf(*l, n), XOf(*l, n + 1));
  EXPECT_LT(XOf(*l, n + 1), XOf(*l, n + 2));
  EXPECT_LT(XOf(*l, n + 2), at("ثم"));
  EXPECT_GT(XOf(*l, n), at("رقم"));
}

TEST_F(TextLayoutTest, DirectionAutoTakesTheFirstStrongCharacter) {
  EXPECT_TRUE(Lay("255 مرحبا Hello")->lines[0].rtl);
  EXPECT_FALSE(Lay("255 Hello مرحبا")->lines[0].rtl);
  TextRequest r;
  r.text = "Hello";
  r.direction = TextDirection::Rtl;
  EXPECT_TRUE(te.Layout(r)->lines[0].rtl);
}

TEST_F(TextLayoutTest, EachLineOrdersItsOwnRuns) {
  // The Latin words land on different lines; each line still reads right to left.
  const std::string text = "أول alpha beta ثاني gamma delta ثالث";
  auto l = Lay(text, Width("أول alpha beta") + 1);
  ASSERT_EQ(l->lines.size(), 3u);
  EXPECT_EQ(l->lines[1].firstChar, text.find("ثاني"));
  EXPECT_GT(XOf(*l, text.find("ثاني")), XOf(*l, text.find("gamma")));
  EXPECT_LT(XOf(*l, text.find("gamma")), XOf(*l, text.find("delta")));
  EXPECT_GT(XOf(*l, text.find("أول")), XOf(*l, text.find("alpha")));
}

// --------------------------------------------------------------------------- bracket mirroring

// Glyph drawn for the character at a byte of the text.
uint32_t GlyphAt(const TextLayout& l, size_t byte) {
  int c = l.ClusterOfByte(byte);
  for (auto& g : l.glyphs)
    if (g.cluster == c) return g.glyph;
  return 0;
}

TEST_F(TextLayoutTest, BracketsInRightToLeftTextAreMirroredExactlyOnce) {
  const std::string rtl = "قال (نعم) ثم";
  auto l = Lay(rtl);
  uint32_t open = te.NominalGlyph("ui", '('), close = te.NominalGlyph("ui", ')');
  ASSERT_NE(open, 0u);
  ASSERT_NE(open, close);
  EXPECT_EQ(GlyphAt(*l, rtl.find('(')), close);
  EXPECT_EQ(GlyphAt(*l, rtl.find(')')), open);
  // Visually the mirrored opening bracket is on the right of the word it opens.
  EXPECT_GT(XOf(*l, rtl.find('(')), XOf(*l, rtl.find(')')));

  const std::string ltr = "say (yes) now";
  auto m = Lay(ltr);
  EXPECT_EQ(GlyphAt(*m, ltr.find('(')), open);
  EXPECT_EQ(GlyphAt(*m, ltr.find(')')), close);
}

TEST_F(TextLayoutTest, OrnateBracketsAreNotMirrored) {
  const std::string text = "الحمد لله \uFD3F١\uFD3E";
  auto l = Lay(text, 0, "verse");
  uint32_t fd3e = te.NominalGlyph("verse", 0xFD3E), fd3f = te.NominalGlyph("verse", 0xFD3F);
  ASSERT_NE(fd3e, 0u);
  ASSERT_NE(fd3f, 0u);
  EXPECT_EQ(GlyphAt(*l, text.find("\uFD3F")), fd3f);
  EXPECT_EQ(GlyphAt(*l, text.find("\uFD3E")), fd3e);
  // U+FD3F opens the number on its right, U+FD3E closes it on its left.
  EXPECT_GT(XOf(*l, text.find("\uFD3F")), XOf(*l, text.find("\uFD3E")));
}

// ------------------------------------------------------------------------------------ caches

TEST_F(TextLayoutTest, RenderedTextIsCachedUntilARequestFieldChanges) {
  TextRequest base;
  base.text = "مرحبا بالعالم";
  base.size = 40;
  base.maxWidth = 600;
  auto first = te.Render(base);
  ASSERT_TRUE(first->texture);
  EXPECT_EQ(te.Render(base).get(), first.get());
  EXPECT_EQ(te.Render(base)->texture->id(), first->texture->id());

  std::vector<TextRequest> changed(5, base);
  changed[0].text = "مرحبا";
  changed[1].font = "verse";
  changed[2].size = 41;
  changed[3].maxWidth = 100;
  changed[4].align = TextAlign::Left;
  for (const auto& r : changed) {
    auto other = te.Render(r);
    ASSERT_TRUE(other->texture);
    EXPECT_NE(other->texture->id(), first->texture->id());
  }
  EXPECT_NE(te.Render(base, 2.0f)->texture->id(), first->texture->id());
  // Dropping the glyph bitmaps keeps rendered texts; dropping texts renders anew.
  te.ClearCaches(true, false);
  EXPECT_EQ(te.Render(base).get(), first.get());
  te.ClearCaches(false, true);
  EXPECT_NE(te.Render(base).get(), first.get());
}

TEST_F(TextLayoutTest, RenderScalesPixelsNotLayout) {
  TextRequest r;
  r.text = "مرحبا";
  r.size = 40;
  auto one = te.Render(r, 1.0f), two = te.Render(r, 2.0f);
  ASSERT_TRUE(one->texture && two->texture);
  EXPECT_NEAR(two->texture->width(), 2 * one->texture->width(), 3);
  EXPECT_NEAR(two->size.x, one->size.x, 2);
  EXPECT_EQ(one->layout.get(), two->layout.get());
}

TEST_F(TextLayoutTest, UnknownFontIsAnErrorNotACrash) {
  TextRequest r;
  r.text = "مرحبا";
  r.font = "no such font";
  auto l = te.Layout(r);
  EXPECT_FALSE(l->ok);
  EXPECT_NE(l->error.find("no such font"), std::string::npos);
  EXPECT_FALSE(te.Render(r)->texture);
  std::string error;
  TextEngine fresh;
  EXPECT_FALSE(fresh.RegisterFont("x", "/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(fresh.RegisterFont("y", "/proc/self/status", &error));  // not a font
  EXPECT_FALSE(fresh.HasFont("y"));
}

TEST_F(TextLayoutTest, BrokenUtf8LaysOutWithReplacementCharacters) {
  std::string text =
      "مر\xD8"
      "حبا \xFF\xFE end";
  auto l = Lay(text);
  EXPECT_EQ(l->lines.size(), 1u);
  EXPECT_GT(l->contentWidth, 0);
}

// ---------------------------------------------------------------------------------- clusters

TEST_F(TextLayoutTest, ClustersMapGlyphsBackToTextEvenWithInsertedKashida) {
  // The Quranic face inserts a kashida glyph under a kasra before a final ain, so glyph indices and
  // character indices part ways.
  const std::string word = "سَمِعَ";  // "he heard"
  auto l = Lay(word, 0, "verse", 60);
  ASSERT_GT(l->glyphs.size(), DecodeUtf8(word).size()) << "no kashida glyph was inserted";
  // One cluster per letter, with the marks that follow it.
  std::vector<size_t> letterStarts;
  std::vector<size_t> offsets;
  std::u32string cps = DecodeUtf8(word, &offsets);
  for (size_t i = 0; i < cps.size(); ++i)
    if (!TextEngine::IsCombiningMark(cps[i])) letterStarts.push_back(offsets[i]);
  ASSERT_EQ(l->clusters.size(), letterStarts.size());
  float covered = 0;
  for (size_t i = 0; i < l->clusters.size(); ++i) {
    const TextCluster& c = l->clusters[i];
    EXPECT_EQ(c.byteStart, letterStarts[i]);
    EXPECT_EQ(c.byteEnd, i + 1 < letterStarts.size() ? letterStarts[i + 1] : word.size());
    const TextLine& line = l->lines[0];
    EXPECT_EQ(l->ClusterAt({c.x + c.width / 2, line.top + line.height / 2}), int(i));
    for (size_t b = c.byteStart; b < c.byteEnd; ++b) EXPECT_EQ(l->ClusterOfByte(b), int(i));
    covered += c.width;
  }
  // The boxes tile the line: the first letter (with its kashida) is rightmost.
  EXPECT_NEAR(covered, l->lines[0].width, 0.01f);
  EXPECT_NEAR(l->clusters[0].x + l->clusters[0].width, l->lines[0].x + l->lines[0].width, 0.01f);
  EXPECT_EQ(l->ClusterAt({-5, 10}), -1);
  auto boxes = l->RangeBoxes(letterStarts[1], word.size());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FLOAT_EQ(boxes[0].first.x, l->clusters[1].x);
}

// ------------------------------------------------------------------------------- line height

TEST_F(TextLayoutTest, StackedMarksStayInsideTheirLines) {
  // Shadda with fatha, small high marks and a maddah above, kasratan below.
  const std::string text = "لَّهُۥ مَا فِي ٱلسَّمَٰوَٰتِ ٱلۡأَرۡضِۗ عِندَهُۥٓ إِلَّا بِإِذۡنِهِۦۚ شَآءَۚ بِشَيۡءٖ مِّنۡ";
  const float size = 40;
  for (float maxWidth : {0.0f, 300.0f}) {
    TextRequest r;
    r.text = text;
    r.font = "verse";
    r.size = size;
    r.maxWidth = maxWidth;
    auto rt = te.Render(r);
    ASSERT_TRUE(rt->texture);
    const TextLayout& l = *rt->layout;
    // No ink above the first line or below the last one, by the rasterised pixels.
    EXPECT_GE(rt->origin.y, 0);
    EXPECT_LE(rt->origin.y + rt->size.y, l.height + 1.0f);
    EXPECT_GE(l.lineHeight, 2.2f * size);
    EXPECT_LE(l.lineHeight, 3.0f * size);
  }
  // Each line of a wrapped text has room for the marks of the tallest line alone.
  TextRequest one;
  one.text = "لَّهُۥٓ";
  one.font = "verse";
  one.size = size;
  auto single = te.Render(one);
  EXPECT_GE(single->origin.y, 0);
  EXPECT_LE(single->origin.y + single->size.y, single->layout->height + 1.0f);
}

}  // namespace
