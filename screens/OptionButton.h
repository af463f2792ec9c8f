// One option of a choice list (a range on the settings screen): a label, a selected flag and
// two looks, index 0 when selected and index 1 when not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

namespace screens {

class OptionButton : public engine::Component {
 public:
  // What one look sets: the picture (or, without one, the fill colour) and the label colour.
  struct Look {
    engine::TexturePtr sprite;
    engine::Color color = engine::Color::White();
    engine::Color textColor = engine::Color::Black();
  };

  std::string keyValue;  // the member name of the range it stands for, "FQ" … "Custom"
  bool val = false;      // selected
  engine::Ref<engine::Image> image;
  std::vector<Look> images;  // [0] selected, [1] not selected
  engine::Ref<engine::TextBox> tx;
  int32_t suraNum = 0;
  // The label is drawn at labelFontSize, smaller (down to labelFontSizeMin) when it would not
  // fit the width of its box on one line. 0 keeps the box's own size.
  float labelFontSize = 0;
  float labelFontSizeMin = 24;

  // Label (shaped right to left), sura number and value.
  void SetUp(const std::string& label, int32_t num, bool value);
  // Sets val and the look that goes with it.
  void SetValue(bool value);

  // The button pressed to choose this option (on the same object).
  engine::Button* button() const { return GetComponent<engine::Button>(); }

 private:
  void FitLabel(engine::TextBox& box, const std::string& label);
};

}  // namespace screens
