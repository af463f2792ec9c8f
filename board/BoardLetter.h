// The letter of a board cell: its picture when the sprite table has one, else the letter
// itself set in the verse face, centred in the rectangle.
#pragma once

#include <string>

#include "engine/widgets.h"

namespace board {

class BoardLetter : public engine::Graphic {
 public:
  std::string letter;
  engine::TexturePtr picture;  // drawn instead of the text when set
  std::string font = "verse";
  float fontSize = 64;  // canvas units

  BoardLetter() { raycastTarget = false; }
  void Draw(engine::DrawContext& ctx) override;
};

}  // namespace board
