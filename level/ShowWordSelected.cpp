/*
 * Drives two small displays: the letters of a selection, with a red shake for a wrong word, and a
 * praise picture. A non-zero wrong_ marks a shake in progress; ShowWord, ShowWrong and the Wrong
 * routine share it and end it through EndWrong before they show anything else. TextShowEffect
 * picks a picture by index, and MakePraisePicture paints a missing one from its text on first use.
 */
#include "level/ShowWordSelected.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/text.h"
#include "engine/textbox.h"
#include "ui/ui_animation.h"

namespace level {

// --------------------------------------------------------------------------- ShowWordSelected

void ShowWordSelected::SetUp() {
  if (engine::FadeGroup* group = canvasGroup.get()) {
    // Stopped first, so that a fade still running cannot overwrite the 0 set below.
    if (UIAnimation* a = UIAnimation::GetAnimation(&group->gameObject(), UIAnimation::Type::Alpha))
      a->Stop();
    group->alpha = 0;
    group->gameObject().SetActive(true);
  }
  gameObject().SetActive(true);
}

void ShowWordSelected::ShowWord(const std::string& word) {
  if (wrong_) {
    if (word.empty()) return;  // the wrong word fades by itself
    // A stopped routine never reaches its own EndWrong, so the offset and pill colour are put back
    // here.
    StopRoutine(wrong_);
    EndWrong();
  }
  shown_ = word;
  if (engine::RtlText* rtl = selectedWordText.get()) {
    rtl->text = word;
    if (auto* box = rtl->GetComponent<engine::TextBox>()) {
      box->text = word;
      // An empty word leaves the width alone, so the pill keeps its size while it fades out. With
      // the default sizes, a text 200 wide gives 270, one 50 wide gives the minimum 140.
      if (engine::SceneObject* pill = background.get(); pill && !word.empty())
        pill->rect.sizeDelta.x =
            std::max(backgroundMinWidth, box->PreferredSize().x + backgroundPadding);
    }
  }
  ShowWordAnimation(word.empty() ? 0.0f : 1.0f);
}

void ShowWordSelected::ShowWordAnimation(float valueAlpha) {
  engine::FadeGroup* group = canvasGroup.get();
  engine::SceneObject* target = group ? &group->gameObject() : &gameObject();
  // An inactive target takes the final alpha at once, without a fade.
  if (!target->activeInHierarchy()) {
    if (group) group->alpha = valueAlpha;
    return;
  }
  if (auto* a = UIAnimation::Alpha(target, valueAlpha, SHOW_WORD_SELECTED_FADE_SECONDS)) a->Play();
}

void ShowWordSelected::ShowWrong(const std::string& word) {
  if (word.empty()) return;
  // Ended before the pill colour is read below, or the red would be saved as the normal colour.
  if (wrong_) {
    StopRoutine(wrong_);
    EndWrong();
  }
  ShowWord(word);
  if (!gameObject().activeInHierarchy()) return;
  if (engine::SceneObject* pill = background.get())
    if (auto* image = pill->GetComponent<engine::Image>()) {
      pillColor_ = image->color;
      image->color = SHOW_WORD_WRONG_COLOR;
    }
  wrong_ = StartRoutine(Wrong());
}

engine::Routine ShowWordSelected::Wrong() {
  float t = 0;
  while (t < SHOW_WORD_WRONG_SECONDS) {
    co_await engine::NextFrame{};
    t += scene().time().deltaTime;
    const float k = std::min(1.0f, t / SHOW_WORD_WRONG_SECONDS);
    // Four full swings that die out as k goes from 0 to 1: at k = 1/16 the sine peaks and the
    // offset is 18 * 15/16, about 16.9.
    gameObject().rect.anchoredPosition.x = 18 * (1 - k) * std::sin(k * 8 * 3.14159f);
  }
  // Must come before ShowWord(""), which returns early while wrong_ is set.
  EndWrong();
  ShowWord("");
}

// Needs pillColor_ as saved by ShowWrong, so call it only for a shake that was started.
void ShowWordSelected::EndWrong() {
  wrong_ = 0;
  gameObject().rect.anchoredPosition.x = 0;
  if (engine::SceneObject* pill = background.get())
    if (auto* image = pill->GetComponent<engine::Image>()) image->color = pillColor_;
}

// ----------------------------------------------------------------------------- TextShowEffect

void TextShowEffect::ShowTextEffect(int index) {
  engine::Image* image = textImage.get();
  if (!image || textEffects.empty()) {
    engine::Log::Warning("TextShowEffect: no praise picture to show");
    return;
  }
  const int last = int(textEffects.size()) - 1;
  // With 5 pictures, index 7 shows picture 4 and -1 shows picture 0.
  const size_t i = size_t(std::clamp(index, 0, last));
  if (!textEffects[i] && i < praiseTexts.size()) textEffects[i] = MakePraisePicture(praiseTexts[i]);
  // The old sprite and shownIndex_ stay, and the empty slot is tried again on the next call.
  if (!textEffects[i]) return;  // logged by the maker
  shownIndex_ = int(i);
  image->sprite = textEffects[i];
  // Shown again from the start, so its appear animation replays for every word.
  image->gameObject().SetActive(false);
  image->gameObject().SetActive(true);
}

const std::vector<std::string>& PraiseTexts() {
  static const std::vector<std::string> texts{
      "\u0623\u062D\u0633\u0646\u062A",                                        // well done
      "\u0631\u0627\u0626\u0639",                                              // wonderful
      "\u0645\u0645\u062A\u0627\u0632",                                        // excellent
      "\u0645\u0627 \u0634\u0627\u0621 \u0627\u0644\u0644\u0647",              // as God has willed
      "\u0628\u0627\u0631\u0643 \u0627\u0644\u0644\u0647 \u0641\u064A\u0643",  // God bless you
  };
  return texts;
}

engine::TexturePtr MakePraisePicture(const std::string& text, float emPixels) {
  engine::TextRequest request;
  request.text = text;
  request.font = "ui";
  request.size = emPixels;
  request.align = engine::TextAlign::Center;
  // The picture made below is what is kept, not the text it is made from.
  auto rendered = engine::TextEngine::Shared().RenderUncached(request, 1);
  if (!rendered || !rendered->texture) {
    engine::Log::Error("TextShowEffect: the praise text cannot be drawn: " + text);
    return nullptr;
  }
  const engine::Bitmap& glyphs = rendered->texture->pixels();
  const int pad = int(std::ceil(emPixels * 0.08f));
  const int shadowX = std::max(1, int(emPixels * 0.04f)),
            shadowY = std::max(1, int(emPixels * 0.05f));
  // Room for the padding on both sides plus the shadow's shift: at 96 pixels, pad 8 and shadow 3
  // by 4 add 19 to the width and 20 to the height.
  engine::Bitmap out(glyphs.width + 2 * pad + shadowX, glyphs.height + 2 * pad + shadowY);
  // Glyph alpha from 0 to 1, and 0 outside the bitmap, so the shifted lookups below need no bounds
  // checks.
  auto coverage = [&](int x, int y) -> float {
    if (x < 0 || y < 0 || x >= glyphs.width || y >= glyphs.height) return 0;
    return glyphs.At(x, y)[3] / 255.0f;
  };
  const float top[3] = {1.0f, 0.86f, 0.40f}, bottom[3] = {1.0f, 0.58f, 0.06f};
  const float shade[3] = {0.22f, 0.11f, 0.04f};
  for (int y = 0; y < out.height; ++y) {
    const float t = float(y) / float(std::max(1, out.height - 1));
    for (int x = 0; x < out.width; ++x) {
      const float af = coverage(x - pad, y - pad);
      const float as = 0.85f * coverage(x - pad - shadowX, y - pad - shadowY);
      // Letter over shadow: af 0.5 and as 0.425 give a = 0.925.
      const float a = af + as * (1 - af);
      uint8_t* px = out.At(x, y);
      // Also keeps the division by a below from dividing by zero.
      if (a <= 0) continue;
      for (int k = 0; k < 3; ++k) {
        const float fill = top[k] + (bottom[k] - top[k]) * t;
        // Dividing by a turns the weighted sum back into straight alpha colour.
        px[k] = uint8_t(std::lround(255 * (fill * af + shade[k] * as * (1 - af)) / a));
      }
      px[3] = uint8_t(std::lround(255 * a));
    }
  }
  return std::make_shared<engine::Texture>(std::move(out));
}

}  // namespace level
