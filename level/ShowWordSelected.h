// The two small displays of the game screen the level controller drives: the letters of the
// selection in progress, and the praise picture after a found word.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/rtl_text.h"
#include "engine/widgets.h"
#include "ui/singleton_component.h"

namespace level {

// Fade of the selected-letters display, seconds.
inline constexpr float SHOW_WORD_SELECTED_FADE_SECONDS = 0.1f;
// A wrong word stays this long in red, shaking, before it fades.
inline constexpr float SHOW_WORD_WRONG_SECONDS = 0.45f;
inline constexpr engine::Color SHOW_WORD_WRONG_COLOR = engine::Color::Hex(0x9E2A22, 0.95f);

class ShowWordSelected : public ScreenObjFrameWork::SingletonComponent<ShowWordSelected> {
 public:
  engine::Ref<engine::FadeGroup> canvasGroup;
  engine::Ref<engine::RtlText> selectedWordText;
  // The pill behind the letters, widened to the text; may be unset.
  engine::Ref<engine::SceneObject> background;
  float backgroundPadding = 70;
  float backgroundMinWidth = 140;

  // Hidden (alpha 0) but active, ready to fade in.
  void SetUp();
  // Shows the letters; an empty text fades the display out, any other fades it in. While a
  // wrong word shows, an empty text waits for it to end.
  void ShowWord(const std::string& word);
  void ShowWordAnimation(float valueAlpha);
  // The letters that spelled no word: the pill turns red and shakes, then fades out.
  void ShowWrong(const std::string& word);
  bool ShowsWrong() const { return wrong_ != 0; }

  const std::string& Shown() const { return shown_; }

 private:
  engine::Routine Wrong();
  void EndWrong();

  std::string shown_;
  engine::RoutineId wrong_ = 0;
  engine::Color pillColor_{};
};

class TextShowEffect : public ScreenObjFrameWork::SingletonComponent<TextShowEffect> {
 public:
  std::vector<engine::TexturePtr> textEffects;  // praise pictures, in order
  // The text of each picture; a picture still empty is made from its text when first shown.
  std::vector<std::string> praiseTexts;
  engine::Ref<engine::Image> textImage;  // the picture shown

  // Shows picture min(index, count - 1); later words keep the last one.
  void ShowTextEffect(int index);
  // Index of the picture shown last, -1 before any.
  int ShownIndex() const { return shownIndex_; }

 private:
  int shownIndex_ = -1;
};

// The praise words our pictures show, mildest first.
const std::vector<std::string>& PraiseTexts();
// A picture of the text in the interface face: golden letters over a dark shadow, straight
// alpha. Null (logged) when the face cannot draw it.
engine::TexturePtr MakePraisePicture(const std::string& text, float emPixels = 96);

}  // namespace level
