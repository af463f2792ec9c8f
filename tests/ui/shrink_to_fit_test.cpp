// A message box that shrinks its text until the lines fit: a folder's path, which no line can
// break, ran past the sides of the notice's card at the authored size.
#include <gtest/gtest.h>

#include <string>

#include "common/frame.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "ui/look.h"

namespace {

constexpr const char* kShort = "تعذر حفظ تقدمك الآن.";
constexpr const char* kPath =
    "لا تستطيع اللعبة الكتابة في \u200E/home/player/.local/share/hexaya\u200E، فلن يُحفظ تقدمك.";
constexpr const char* kLongerPath =
    "لا تستطيع اللعبة الكتابة في "
    "\u200E/media/player/a-very-long-folder-name/another-long-one/.local/share/hexaya\u200E.";

class ShrinkToFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* o = scene.CreateObject("text");
    o->rect.sizeDelta = {820, 340};
    box = o->AddComponent<engine::TextBox>();
    box->fontSize = 50;
    box->wrapping = true;
    fit = o->AddComponent<ScreenObjFrameWork::look::ShrinkToFit>();
    fit->largest = 50;
    fit->smallest = 26;
  }
  void Show(const std::string& text) {
    engine::SetArabicText(*box, text);
    for (int i = 0; i < 40; ++i) scene.Frame(kFrame);
  }
  float Widest() { return box->layout().contentWidth; }

  engine::Scene scene;
  engine::TextBox* box = nullptr;
  ScreenObjFrameWork::look::ShrinkToFit* fit = nullptr;
};

TEST_F(ShrinkToFitTest, ATextThatFitsKeepsTheLargestSize) {
  Show(kShort);
  EXPECT_FLOAT_EQ(box->fontSize, 50);
  EXPECT_FALSE(fit->Animating());
}

TEST_F(ShrinkToFitTest, AnUnbreakablePathShrinksTheTextUntilItsLinesFit) {
  Show(kPath);
  EXPECT_LT(box->fontSize, 50);
  EXPECT_GE(box->fontSize, fit->smallest);
  EXPECT_LE(Widest(), 820.5f);
  EXPECT_LE(box->layout().height, 340.5f);
  EXPECT_FALSE(fit->Animating());
  // The path stays whole.
  EXPECT_NE(box->text.find("/home/player/.local/share/hexaya"), std::string::npos);

  // The next message starts again from the largest size.
  Show(kShort);
  EXPECT_FLOAT_EQ(box->fontSize, 50);
}

TEST_F(ShrinkToFitTest, ShrinkingStopsAtTheSmallestSize) {
  Show(kLongerPath);
  EXPECT_FLOAT_EQ(box->fontSize, fit->smallest);
  EXPECT_FALSE(fit->Animating());
}

}  // namespace
