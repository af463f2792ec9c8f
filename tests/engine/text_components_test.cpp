// Text boxes in the scene and the components that keep right-to-left text in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"

using namespace engine;

namespace {

// Words are parted by single spaces with no line break, because a test joins the wrapped lines
// with one space and expects exactly this text. It must also stay long enough to fill three lines
// at width 420.
const char* kSentence =
    "الحمد لله رب العالمين الرحمن الرحيم مالك يوم الدين إياك نعبد وإياك نستعين اهدنا الصراط "
    "المستقيم";

// Keeps empty lines, so "a\n\nb" gives "a", "" and "b". The result has at least one element, even
// for an empty string, so taking element 0 is valid.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = s.find('\n', start);
    out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

class TextSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TextEngine::Shared().HasFont("ui")) << "interface font missing";
    // The scale test doubles both of these numbers to get exactly twice the pixels per canvas
    // unit.
    renderer.map.pixels = {1080, 1920};
  }
  TextBox* MakeBox(const std::string& text, float width, float fontSize = 40) {
    SceneObject* o = scene.CreateObject("box");
    o->rect.sizeDelta = {width, 400};
    auto* box = o->AddComponent<TextBox>(text);
    box->fontSize = fontSize;
    return box;
  }
  // Time moves in fixed steps of 0.016 s and each frame is also drawn, so the tests depend on
  // frame counts and not on a clock.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(0.016f, &renderer);
  }
  Scene scene;
  NullRenderer renderer;
};

// ----------------------------------------------------------------------------------- TextBox

TEST_F(TextSceneTest, BoxRendersOnceUntilTextSizeOrWidthChanges) {
  TextBox* box = MakeBox("مرحبا بالعالم", 800);
  Frames(1);
  ASSERT_TRUE(box->rendered() && box->rendered()->texture);
  EXPECT_GT(renderer.drawCalls, 0u);
  uint64_t id = box->rendered()->texture->id();
  box->color = Color::Hex(0xff0000);  // a tint, not a new texture
  Frames(2);
  EXPECT_EQ(box->rendered()->texture->id(), id);

  // The changes pile up on the same box, and each is compared with the texture of the step before
  // it, since id is updated at the end of every round.
  auto changes = std::vector<std::function<void()>>{
      [&] { box->text = "مرحبا"; },
      [&] { box->fontSize = 50; },
      [&] { box->gameObject().rect.sizeDelta.x = 100; },
      [&] { box->font = "verse"; },
  };
  for (auto& change : changes) {
    change();
    Frames(1);
    ASSERT_TRUE(box->rendered()->texture);
    EXPECT_NE(box->rendered()->texture->id(), id);
    id = box->rendered()->texture->id();
  }
}

TEST_F(TextSceneTest, BoxRendersCrispAtTheWindowScaleButKeepsItsCanvasSize) {
  TextBox* box = MakeBox("مرحبا", 800);
  Frames(1);
  auto small = box->rendered()->texture;
  Vec2 canvasSize = box->rendered()->size;
  renderer.map.pixels = {2160, 3840};
  Frames(1);
  // Pixel sizes are rounded, hence the margin of 3 pixels here and of 2 canvas units for the size
  // below.
  EXPECT_NEAR(box->rendered()->texture->width(), 2 * small->width(), 3);
  EXPECT_NEAR(box->rendered()->size.x, canvasSize.x, 2);
}

TEST_F(TextSceneTest, BoxExposesLinesSizeAndHits) {
  TextBox* box = MakeBox(kSentence, 500);
  // No frame has run yet, so the box has to lay out its text on demand.
  std::vector<size_t> first = box->LineFirstCharacters();
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], 0u);
  Vec2 preferred = box->PreferredSize();
  EXPECT_GT(preferred.x, 500);                            // on one line
  EXPECT_NEAR(preferred.y, box->layout().height, 0.01f);  // at the current width
  EXPECT_NEAR(box->layout().height, first.size() * box->layout().lineHeight, 0.01f);

  // A touch on the box of a word maps back to its first byte.
  const std::string word = "العالمين";
  size_t at = box->text.find(word);
  // The range covers one byte of a two-byte letter, which is enough to get the box of the whole
  // cluster.
  auto boxes = box->LocalBoxes(at, at + 1);
  ASSERT_EQ(boxes.size(), 1u);
  // Each box is a corner and a size, so this is its centre, well away from the neighbouring
  // letters. It is then taken to canvas space and back through the hit test.
  Vec2 local = boxes[0].first + boxes[0].second * 0.5f;
  Vec2 canvas = box->gameObject().LocalToCanvas().Apply(local);
  EXPECT_EQ(box->CharacterAtCanvasPoint(canvas), int(at));
  EXPECT_EQ(box->CharacterAtCanvasPoint({530, 950}), -1);  // far outside
}

TEST_F(TextSceneTest, BoxWithAMissingFontDrawsNothing) {
  Log::Capture log;
  TextBox* box = MakeBox("مرحبا", 800);
  box->font = "missing face";
  Frames(2);
  EXPECT_EQ(renderer.drawCalls, 0u);
  EXPECT_TRUE(log.Contains("missing face"));
}

// ----------------------------------------------------------------------------------- RtlText

class RtlTextTest : public TextSceneTest {
 protected:
  // The box starts empty and the text goes in through SetText, after multiline is set, so that the
  // first refresh already works with the right mode.
  RtlText* MakeRtl(const std::string& text, float width, bool multiline = true) {
    TextBox* box = MakeBox("", width);
    SceneObject& o = box->gameObject();
    auto* rtl = o.AddComponent<RtlText>();
    rtl->multiline = multiline;
    rtl->SetText(text);
    return rtl;
  }
};

TEST_F(RtlTextTest, OneLineStaysOneLineAndLongTextPutsItsFirstWordsOnTop) {
  RtlText* shortText = MakeRtl("مرحبا بالعالم", 900);
  RtlText* longText = MakeRtl(kSentence, 420);
  Frames(3);
  EXPECT_EQ(shortText->label->text, "مرحبا بالعالم");
  std::vector<std::string> lines = SplitLines(longText->label->text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("الحمد لله", 0), 0u);  // the first words on the top line
  std::string joined;
  // Every inserted break replaced one space, so joining the lines with spaces must give back the
  // sentence, with no word lost, repeated or moved.
  for (auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, kSentence);
  // Equal counts mean the box adds no wrapping of its own to the lines it was given.
  EXPECT_EQ(longText->label->lines().size(), lines.size());
  EXPECT_EQ(longText->visualString, kSentence);
  EXPECT_EQ(longText->originalString, kSentence);
}

TEST_F(RtlTextTest, SameTextDoesNotRestartTheRefresh) {
  RtlText* rtl = MakeRtl(kSentence, 420);
  Frames(3);
  // Written straight to the label, past SetText, so it survives only as long as no refresh
  // rewrites the label.
  rtl->label->text = "sentinel";
  rtl->SetText(kSentence);
  Frames(3);
  EXPECT_EQ(rtl->label->text, "sentinel");
  rtl->SetText("نص جديد");
  Frames(3);
  EXPECT_EQ(rtl->label->text, "نص جديد");
}

TEST_F(RtlTextTest, NotMultilineShowsTheTextAsOneBlock) {
  RtlText* rtl = MakeRtl(kSentence, 420, false);
  Frames(3);
  EXPECT_EQ(rtl->label->text, kSentence);
  EXPECT_GE(rtl->label->lines().size(), 3u);  // the box still wraps it
}

TEST_F(RtlTextTest, ReEnablingRestartsTheRefresh) {
  RtlText* rtl = MakeRtl("مرحبا", 900);
  Frames(2);
  rtl->label->text = "sentinel";
  // The text is the same as before, so only the switch off and on can bring it back over the
  // sentinel.
  rtl->SetEnabled(false);
  rtl->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(rtl->label->text, "مرحبا");
}

TEST_F(RtlTextTest, TextToRtlTextCopiesFromAnotherBox) {
  TextBox* source = MakeBox("أول", 900);
  RtlText* rtl = MakeRtl("", 900);
  auto* copy = rtl->gameObject().AddComponent<TextToRtlText>();
  copy->textToCopyFrom = source;
  Frames(3);
  EXPECT_EQ(rtl->label->text, "أول");
  source->text = "ثاني";
  Frames(3);
  EXPECT_EQ(rtl->label->text, "ثاني");
  source->gameObject().Destroy();
  Frames(2);  // a destroyed source is simply not copied
  EXPECT_EQ(rtl->label->text, "ثاني");
}

// -------------------------------------------------------------------------- ArabicShapedText

class ShapedTextTest : public TextSceneTest {
 protected:
  // The text is put in the box and not in fixedText, since the component picks it up from there
  // when it starts, on the first frame.
  ArabicShapedText* MakeShaped(const std::string& text, float width) {
    TextBox* box = MakeBox(text, width);
    return box->gameObject().AddComponent<ArabicShapedText>();
  }
  // Dereferences without a check, so it is only for components whose object has a TextBox, as
  // those from MakeShaped do.
  TextBox& Box(ArabicShapedText* s) { return *s->GetComponent<TextBox>(); }
};

TEST_F(ShapedTextTest, ShapesFirstWordsOnTopAndOnlyAfterAChange) {
  SceneObject* parent = scene.CreateObject("panel");
  parent->rect.sizeDelta = {600, 800};
  ArabicShapedText* s = MakeShaped(kSentence, 420);
  s->gameObject().SetParent(parent);
  Frames(1);
  EXPECT_EQ(s->fixedText, kSentence);  // taken from the box at start
  std::vector<std::string> lines = SplitLines(Box(s).text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("الحمد لله", 0), 0u);
  // The count so far is the baseline; the steps below check increases, not absolute numbers.
  int shaped = s->shapeCount();
  Frames(5);
  EXPECT_EQ(s->shapeCount(), shaped);  // nothing changed

  // Each change shapes once, however many changes a frame holds.
  auto changes = std::vector<std::function<void()>>{
      [&] { s->fixedText = "نص آخر"; },
      [&] { Box(s).fontSize = 30; },
      [&] { s->gameObject().rect.sizeDelta.x = 300; },
      [&] { parent->rect.sizeDelta.y = 700; },
      [&] {
        scene.screenSize = {960, 540};
      },  // rotation
      [&] { Box(s).SetEnabled(false); },
      [&] {
        // Two changes in one frame must add one to the count, not two. The box is still disabled
        // from the step before, and shaping happens all the same.
        Box(s).fontSize = 32;
        s->fixedText = kSentence;
      },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // The first frame does the shaping; the second would reveal a change that keeps triggering it.
    Frames(2);
    EXPECT_EQ(s->shapeCount(), ++shaped) << "change " << i;
  }
}

TEST_F(ShapedTextTest, ScreenSizeChangeReshapesTheBox) {
  ArabicShapedText* s = MakeShaped(kSentence, 420);
  Frames(1);
  std::string shaped = Box(s).text;
  // Once the component has started, the box text is its output: a new shaping overwrites this from
  // fixedText, and with the width unchanged the lines come out as before.
  Box(s).text = "stale";
  scene.screenSize = {1920, 1080};
  Frames(1);
  EXPECT_EQ(Box(s).text, shaped);
}

TEST_F(ShapedTextTest, EmptyFixedTextLeavesTheBoxUnchanged) {
  ArabicShapedText* s = MakeShaped("", 420);
  // This frame lets the component start while the box is empty. Otherwise it would take the text
  // set below as its own.
  Frames(1);
  Box(s).text = "kept as is";
  Box(s).fontSize = 20;  // a change, but nothing to shape
  Frames(2);
  EXPECT_EQ(Box(s).text, "kept as is");
}

TEST_F(ShapedTextTest, OptionsDropMarksAndTurnDigitsArabic) {
  // Without tashkeel the marks go but the letters stay, including the alef wasla. In the last case
  // the pause sign is dropped along with the space in front of it, so no blank is left at the end.
  struct Case {
    const char* text;
    bool tashkeel, hindu;
    const char* shown;
  } cases[] = {
      {"جزء عمّ", false, false, "جزء عم"},
      {"جزء عمّ", true, false, "جزء عمّ"},
      {"لا شكراً 25", false, true, "لا شكرا ٢٥"},
      {"أكمل 5 آيات", true, false, "أكمل 5 آيات"},
      {"ٱلۡحَيُّ ٱلۡقَيُّومُ ۚ", false, false, "ٱلحي ٱلقيوم"},
  };
  for (const auto& c : cases) {
    ArabicShapedText* s = MakeShaped(c.text, 900);
    // Both options are set before the first frame, so the first shaping already follows them.
    s->ShowTashkeel = c.tashkeel;
    s->UseHinduNumbers = c.hindu;
    Frames(1);
    EXPECT_EQ(Box(s).text, c.shown) << c.text;
  }
  EXPECT_EQ(PrepareArabicText("a\r\nb", true, false), "a\nb");
}

TEST_F(ShapedTextTest, ParagraphsKeepTheirOrderAndBlankLines) {
  ArabicShapedText* s = MakeShaped("سطر أول\n\nسطر ثالث", 900);
  Frames(1);
  EXPECT_EQ(Box(s).text, "سطر أول\n\nسطر ثالث");
}

TEST_F(ShapedTextTest, SetArabicTextUsesTheInterfaceFaceAndOneComponent) {
  TextBox* box = MakeBox("", 420);
  // Neither call is followed by a frame, so the second must find the component the first one added
  // and not add another.
  SetArabicText(*box, "مرحبا");
  SetArabicText(*box, kSentence);  // before the component started: the last text wins
  EXPECT_EQ(box->font, "Fonts & Materials/Changa-Bold SDF");
  Frames(1);
  EXPECT_EQ(box->gameObject().GetComponents<ArabicShapedText>().size(), 1u);
  EXPECT_EQ(SplitLines(box->text)[0].rfind("الحمد لله", 0), 0u);
  SetArabicText(*box, "التحدي اليومي");
  Frames(1);
  EXPECT_EQ(box->gameObject().GetComponents<ArabicShapedText>().size(), 1u);
  EXPECT_EQ(box->text, "التحدي اليومي");
  EXPECT_TRUE(box->layout().ok);  // the alias resolves to the interface face
  EXPECT_EQ(TextEngine::Shared().FontPath(box->font), TextEngine::Shared().FontPath("ui"));
}

}  // namespace
