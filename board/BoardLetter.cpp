/*
 * Draws one cell's graphic: a picture fills the object's rectangle and ends the draw, otherwise
 * the text is rasterised by the shared text engine and placed as a bitmap around the local origin.
 */
#include "board/BoardLetter.h"

#include <cmath>

#include "engine/text.h"

namespace board {

void BoardLetter::Draw(engine::DrawContext& ctx) {
  if (!ctx.renderer) return;
  engine::Color col = DrawColor(1);
  engine::Vec2 size = gameObject().Size();
  engine::Vec2 min = gameObject().LocalMin();
  if (picture) {
    ctx.Quad(min, size, col, picture.get());
    return;
  }
  if (letter.empty()) return;
  engine::TextRequest req;
  req.text = letter;
  req.font = font;
  req.size = fontSize;
  req.align = engine::TextAlign::Center;
  // Rasterise at the size the letter reaches on screen so it stays crisp when layers scale.
  const engine::Affine& m = ctx.toCanvas;
  // Root of the matrix's area factor: a = d = 2 with b = c = 0 gives 4, so 2. A mirrored matrix
  // has a negative determinant, hence fabs.
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // The floor keeps a cell scaled to zero from asking for a zero-size raster.
  float pixelScale = std::max(0.1f, ctx.renderer->mapping().Scale() * scale);
  auto rendered = engine::TextEngine::Shared().Render(req, pixelScale);
  if (!rendered || !rendered->texture || !rendered->layout) return;
  const auto& layout = *rendered->layout;
  engine::Vec2 topLeft{-layout.width * 0.5f + rendered->origin.x,
                       layout.height * 0.5f - rendered->origin.y};
  ctx.Bitmap(*rendered->texture, topLeft, rendered->size, col);
}

}  // namespace board
