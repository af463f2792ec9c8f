// Pictures made when the game starts instead of shipped as files: the letter tiles, the two
// hexagon blocks, the arrow pointer and the trail's glow.
#pragma once

#include <string>

#include "engine/render.h"

namespace board {

// Side of a letter picture in pixels. A cell's letter covers about 60 px on a 540 x 960
// window and 120 px on a 1080 x 1920 one, so this is sharp on both.
constexpr int LETTER_PICTURE_PIXELS = 128;
// Share of the picture side the letter's ink may cover.
constexpr float LETTER_INK_FRACTION = 0.82f;
// Share a small letter (the hamza) is grown to, so that it is not lost on a phone.
constexpr float LETTER_MIN_INK_FRACTION = 0.5f;
// Em size of the letters, in pixels of the picture, before any shrinking to fit.
constexpr float LETTER_EM_PIXELS = 86;
// Block pictures keep the 120 x 104 proportions of a flat-topped hexagon cell.
constexpr int BLOCK_PICTURE_WIDTH = 240;
constexpr int BLOCK_PICTURE_HEIGHT = 208;

// The letter in the interface face ("ui"), its ink centred in a square picture: white glyph
// coverage in alpha, so the cell's letter colour (black, or white when selected) tints it.
// Null (logged) when the face cannot draw it.
engine::TexturePtr MakeLetterPicture(const std::string& letter, int pixels = LETTER_PICTURE_PIXELS);

// A flat-topped hexagon with rounded corners, a rim and a soft top-to-bottom shade: cream for
// the normal block, deep teal for the selected one.
engine::TexturePtr MakeBlockPicture(bool selected);

// A rounded arrow head pointing right (+x), white with a dark rim; tinted by its image.
engine::TexturePtr MakeArrowPicture(int pixels = 64);

// A round glow, opaque in the middle and fading out to the edge; tinted by its image.
engine::TexturePtr MakeGlowPicture(int pixels = 64);

// Bounds of the pixels whose alpha is above `threshold`; false when there are none.
bool InkBounds(const engine::Bitmap& b, int& minX, int& minY, int& maxX, int& maxY,
               int threshold = 0);

}  // namespace board
