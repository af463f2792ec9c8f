/*
 * Shows one selectable option, fitting its label to the box and switching between two looks.
 */
#include "screens/OptionButton.h"

#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

void OptionButton::SetUp(const std::string& label, int32_t num, bool value) {
  if (engine::TextBox* box = tx.get()) {
    look::SetRtl(*box, label);
    FitLabel(*box, label);
  }
  suraNum = num;
  SetValue(value);
}

void OptionButton::FitLabel(engine::TextBox& box, const std::string& label) {
  if (labelFontSize <= 0) return;
  // Measured on the text itself: the shaping copies it into the box only on its next update.
  box.text = label;
  // Restarts from full size, so an earlier long label doesn't keep a new one small. From 40 with a
  // minimum of 24, steps of 2 stop at 24.
  box.fontSize = labelFontSize;
  const float width = box.gameObject().Size().x;
  while (box.fontSize - 2 >= labelFontSizeMin && box.PreferredSize().x > width) box.fontSize -= 2;
}

void OptionButton::SetValue(bool value) {
  val = value;
  const size_t index = value ? 0 : 1;
  // With no look for this state, val still changes but the appearance stays.
  if (index >= images.size()) return;
  const Look& l = images[index];
  if (engine::Image* img = image.get()) {
    img->sprite = l.sprite;
    img->color = l.color;
  }
  if (engine::TextBox* t = tx.get()) t->color = l.textColor;
}

}  // namespace screens
