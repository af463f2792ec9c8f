#include "screens/OptionButton.h"

#include "screens/ScreensLook.h"

namespace screens {

void OptionButton::SetUp(const std::string& label, int32_t num, bool value) {
  if (tx) look::SetRtl(*tx, label);
  suraNum = num;
  SetValue(value);
}

void OptionButton::SetValue(bool value) {
  val = value;
  const size_t index = value ? 0 : 1;
  if (index >= images.size()) return;
  const Look& l = images[index];
  if (engine::Image* img = image.get()) {
    img->sprite = l.sprite;
    img->color = l.color;
  }
  if (engine::TextBox* t = tx.get()) t->color = l.textColor;
}

}  // namespace screens
