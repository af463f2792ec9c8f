// The screen-building kit: a text wraps only when its style says so, and a button's label reads on
// its face whatever the face's colour.
#include "ui/look.h"

#include <gtest/gtest.h>

#include <string>

#include "common/frame.h"
#include "engine/rtl_text.h"

namespace {

namespace look = ScreenObjFrameWork::look;

// Longer than the 300-unit box at 40 in every face the kit uses.
constexpr const char* kLong = "بسم الله الرحمن الرحيم الحمد لله رب العالمين";

// An expectedLines of 1 is exact; a larger value is a minimum, since the number of lines depends
// on the widths of the face.
struct WrapCase {
  const char* name;
  look::TextStyle style;
  bool arabic;  // through the shaping, as the screens set Arabic
  size_t expectedLines;
};

class KitWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(KitWrapping, ALabelBreaksItsLinesOnlyWhenItsStyleWraps) {
  const WrapCase& c = GetParam();
  engine::Scene scene;
  engine::TextBox* box = nullptr;
  if (c.arabic) {
    box = look::AddLabel(&scene.root(), "label", {300, 400}, {0, 0}, c.style, kLong);
  } else {
    box = look::AddLabel(&scene.root(), "label", {300, 400}, {0, 0}, c.style);
    // Setting the text on the box directly leaves out the shaping that the longer AddLabel form
    // applies.
    box->text = kLong;
  }
  // The line count is read after a few frames, so that the text has been laid out by then.
  for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
  if (c.expectedLines == 1)
    EXPECT_EQ(box->lines().size(), 1u);
  else
    EXPECT_GE(box->lines().size(), c.expectedLines);
  EXPECT_EQ(box->wrapping, c.style.wraps);
}

// Fields left out of a style keep their defaults, so the first case also pins that wrapping is off
// unless asked for. The names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, KitWrapping,
    ::testing::Values(
        WrapCase{"OneLineByDefault", {.size = 40}, true, 1},
        WrapCase{"WrappedWhenAsked", {.size = 40, .wraps = true}, true, 2},
        WrapCase{"VerseFaceWrapped", {.size = 40, .wraps = true, .font = "verse"}, false, 2},
        WrapCase{"VerseFaceOneLine", {.size = 40, .font = "verse"}, false, 1}),
    [](const ::testing::TestParamInfo<WrapCase>& c) { return std::string(c.param.name); });

TEST(KitLabel, TheShortFormIsOneLineInTheGivenColourAndAlignment) {
  engine::Scene scene;
  engine::TextBox* box = look::AddLabel(&scene.root(), "label", {300, 80}, {10, 20}, 40, look::kInk,
                                        kLong, engine::TextAlign::Right);
  // The text is wider than the box, so this form must set one line itself and let the text run
  // over.
  EXPECT_FALSE(box->wrapping);
  EXPECT_EQ(box->alignment, engine::TextAlign::Right);
  EXPECT_EQ(box->color, engine::Color::Hex(look::kInk));
  EXPECT_EQ(box->gameObject().rect.anchoredPosition, (engine::Vec2{10, 20}));
}

TEST(KitShape, KeepsTheAlphaOfAnEngineColourAndMakesAHexColourOpaque) {
  engine::Scene scene;
  engine::SceneObject* o = look::AddObject(&scene.root(), "o", {10, 10});
  // An alpha of 0.5 is exact in a float, so plain equality works. The overload decides: a Color
  // keeps its alpha, a bare number becomes opaque.
  EXPECT_EQ(look::AddShape(o, engine::Color::Hex(0x0A2E29, 0.5f))->color.a, 0.5f);
  EXPECT_EQ(look::AddShape(o, 0x0A2E29)->color, engine::Color::Hex(0x0A2E29));
}

// The parameter is the face colour as a hex number.
class KitButtonLabel : public ::testing::TestWithParam<unsigned> {};

TEST_P(KitButtonLabel, ReadsOnTheFaceAtTheNormalTextRatio) {
  engine::Scene scene;
  engine::Button* button =
      look::AddTextButton(&scene.root(), "b", {400, 140}, {0, 0}, GetParam(), "متابعة");
  // The label is found by its child name, so renaming that child in the kit breaks these tests.
  auto* label = button->gameObject().FindChild("label")->GetComponent<engine::TextBox>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->wrapping);
  // No label colour is passed in, so AddTextButton has to pick one that suits the face. The ratio
  // 4.5 is the WCAG AA minimum for normal text.
  EXPECT_GE(look::ContrastRatio(label->color, engine::Color::Hex(GetParam())), 4.5f);
}

// The faces the screens put button labels on (0x3c6f86: the menu's secondary buttons).
INSTANTIATE_TEST_SUITE_P(Faces, KitButtonLabel,
                         ::testing::Values(look::kAccent, look::kMuted, look::kGold, look::kPale,
                                           look::kBackground, look::kCard, 0x3c6f86u));

TEST(KitButtonLabel, AStyledLabelKeepsItsOwnColourAndWrapping) {
  engine::Scene scene;
  const engine::Color brown = engine::Color::Hex(0x3B2414);
  // The colour given in the style wins over the one that would be picked from the face.
  engine::Button* button =
      look::AddTextButton(&scene.root(), "b", {560, 150}, {0, 0}, 0xE8A33C, "الجزء التالي",
                          {.size = 52, .color = brown, .wraps = true});
  auto* label = button->gameObject().FindChild("label")->GetComponent<engine::TextBox>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->color, brown);
  EXPECT_TRUE(label->wrapping);
  EXPECT_EQ(label->fontSize, 52);
}

}  // namespace
