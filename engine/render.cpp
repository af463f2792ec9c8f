#include "engine/render.h"

#include "engine/log.h"

namespace engine {

void Texture::Paint() const {
  std::function<Bitmap()> painter = std::move(painter_);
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
  std::vector<Vertex> v{
      {toCanvas.Apply({min.x, min.y}), color, {uvMin.x, uvMax.y}},
      {toCanvas.Apply({min.x + size.x, min.y}), color, {uvMax.x, uvMax.y}},
      {toCanvas.Apply({min.x + size.x, min.y + size.y}), color, {uvMax.x, uvMin.y}},
      {toCanvas.Apply({min.x, min.y + size.y}), color, {uvMin.x, uvMin.y}},
  };
  renderer->DrawTriangles(tex, v, {0, 1, 2, 0, 2, 3});
}

void DrawContext::Polygon(const std::vector<Vec2>& points, Color color) {
  if (!renderer || points.size() < 3) return;
  color.a *= alpha;
  if (color.a <= 0) return;
  std::vector<Vertex> v;
  v.reserve(points.size());
  for (Vec2 p : points) v.push_back({toCanvas.Apply(p), color, {0, 0}});
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    idx.push_back(0);
    idx.push_back(int(i));
    idx.push_back(int(i + 1));
  }
  renderer->DrawTriangles(nullptr, v, idx);
}

void DrawContext::Bitmap(const Texture& tex, Vec2 topLeft, Vec2 size, Color tint) {
  Quad({topLeft.x, topLeft.y - size.y}, size, tint, &tex);
}

}  // namespace engine
