/*
 * Turns rectangles, convex polygons and bitmaps in local units into canvas-space triangles, and
 * fills in texture pixels that were left to a painter. A shape's alpha is multiplied by the
 * context's, and one left with none is dropped; otherwise its corners go through toCanvas and
 * reach the renderer in one DrawTriangles call.
 */
#include "engine/render.h"

#include "engine/log.h"

namespace engine {

void Texture::Paint() const {
  std::function<Bitmap()> painter = std::move(painter_);
  // A moved-from function may still test as set, so it is emptied by hand before painting:
  // pixels() would otherwise paint again.
  painter_ = nullptr;
  Bitmap painted = painter();
  if (painted.width == width_ && painted.height == height_ &&
      painted.rgba.size() == size_t(width_) * size_t(height_) * 4) {
    pixels_ = std::move(painted);
    return;
  }
  Log::Error("texture: painted " + std::to_string(painted.width) + "x" +
             std::to_string(painted.height) + " for a texture of " + std::to_string(width_) + "x" +
             std::to_string(height_) + "; it stays transparent");
  pixels_ = Bitmap(width_, height_);
}

void DrawContext::Quad(Vec2 min, Vec2 size, Color color, const Texture* tex, Vec2 uvMin,
                       Vec2 uvMax) {
  if (!renderer) return;
  color.a *= alpha;
  if (color.a <= 0) return;
  // Kept between calls: a frame draws hundreds of quads, none needs its own allocation.
  static thread_local std::vector<Vertex> v(4);
  static thread_local const std::vector<int> idx{0, 1, 2, 0, 2, 3};
  // Local y points up but v points down, so the bottom corners take uvMax.y.
  v[0] = {toCanvas.Apply({min.x, min.y}), color, {uvMin.x, uvMax.y}};
  v[1] = {toCanvas.Apply({min.x + size.x, min.y}), color, {uvMax.x, uvMax.y}};
  v[2] = {toCanvas.Apply({min.x + size.x, min.y + size.y}), color, {uvMax.x, uvMin.y}};
  v[3] = {toCanvas.Apply({min.x, min.y + size.y}), color, {uvMin.x, uvMin.y}};
  renderer->DrawTriangles(tex, v, idx);
}

void DrawContext::Polygon(const std::vector<Vec2>& points, Color color) {
  if (!renderer || points.size() < 3) return;
  color.a *= alpha;
  if (color.a <= 0) return;
  static thread_local std::vector<Vertex> v;
  static thread_local std::vector<int> idx;
  v.clear();
  idx.clear();
  for (Vec2 p : points) v.push_back({toCanvas.Apply(p), color, {0, 0}});
  // A fan around point 0: five points give 0-1-2, 0-2-3, 0-3-4.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    idx.push_back(0);
    idx.push_back(int(i));
    idx.push_back(int(i + 1));
  }
  renderer->DrawTriangles(nullptr, v, idx);
}

void DrawContext::Bitmap(const Texture& tex, Vec2 topLeft, Vec2 size, Color tint) {
  // Quad wants the lowest corner: top 50 with height 20 starts at y 30.
  Quad({topLeft.x, topLeft.y - size.y}, size, tint, &tex);
}

}  // namespace engine
