// Drawing: textures, the renderer interface the backends implement, and the context that the
// scene passes to drawing components.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

// Straight-alpha RGBA8 pixels, rows top to bottom.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* At(int x, int y) const {
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
};

// Pixels plus an identity that never repeats, so that a backend can keep its own copy and
// know when to refresh it (bump version after changing pixels).
//
// A texture may be given a painter instead of pixels: it paints them the first time they are
// asked for (a renderer asks when it first draws the texture on screen), so a picture made
// for a screen that never shows costs nothing but its size.
class Texture {
 public:
  explicit Texture(Bitmap pixels)
      : pixels_(std::move(pixels)), width_(pixels_.width), height_(pixels_.height), id_(NextId()) {}
  // width x height pixels, painted when first needed; a painter that returns another size
  // is logged and its pixels dropped.
  Texture(int width, int height, std::function<Bitmap()> painter)
      : painter_(std::move(painter)), width_(width), height_(height), id_(NextId()) {}
  const Bitmap& pixels() const {
    if (painter_) Paint();
    return pixels_;
  }
  Bitmap& MutablePixels() {
    if (painter_) Paint();
    ++version_;
    return pixels_;
  }
  // Whether the pixels exist yet (false only while a painter waits).
  bool painted() const { return !painter_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  void Paint() const;
  mutable Bitmap pixels_;
  mutable std::function<Bitmap()> painter_;
  int width_, height_;
  uint64_t id_;
  uint64_t version_ = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

struct Vertex {
  Vec2 pos;  // canvas units
  Color color;
  Vec2 uv;  // 0..1, v pointing down the bitmap
};

struct ClipRect {
  Vec2 min, max;  // canvas units
  bool enabled = false;
};

// Canvas <-> pixels: the portrait canvas scaled to fit the output, centred.
struct CanvasMapping {
  Vec2 canvas{1080, 1920};
  Vec2 pixels{540, 960};
  float Scale() const { return std::min(pixels.x / canvas.x, pixels.y / canvas.y); }
  Vec2 ToPixel(Vec2 c) const {
    float s = Scale();
    return {pixels.x * 0.5f + c.x * s, pixels.y * 0.5f - c.y * s};
  }
  Vec2 ToCanvas(Vec2 p) const {
    float s = Scale();
    return {(p.x - pixels.x * 0.5f) / s, (pixels.y * 0.5f - p.y) / s};
  }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void BeginFrame(Color clear) = 0;
  // Triangles in canvas units; texture may be null for flat colour.
  virtual void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices) = 0;
  virtual void SetClip(const ClipRect& clip) = 0;
  virtual void EndFrame() = 0;
  virtual CanvasMapping mapping() const = 0;
};

// Draws nothing; counts calls. For headless runs, tests and benchmarks.
class NullRenderer : public Renderer {
 public:
  void BeginFrame(Color) override { ++frames; }
  void DrawTriangles(const Texture*, const std::vector<Vertex>& v,
                     const std::vector<int>&) override {
    ++drawCalls;
    vertices += v.size();
  }
  void SetClip(const ClipRect&) override {}
  void EndFrame() override {}
  CanvasMapping mapping() const override { return map; }
  CanvasMapping map;
  uint64_t frames = 0, drawCalls = 0, vertices = 0;
};

// What a drawing component gets: where it is, how opaque, and where to draw.
struct DrawContext {
  Renderer* renderer = nullptr;
  Affine toCanvas;
  float alpha = 1;
  ClipRect clip;

  // A rectangle in local units, optionally textured with uv from uvMin to uvMax.
  void Quad(Vec2 min, Vec2 size, Color color, const Texture* tex = nullptr, Vec2 uvMin = {0, 0},
            Vec2 uvMax = {1, 1});
  // A convex polygon in local units, filled with one colour.
  void Polygon(const std::vector<Vec2>& points, Color color);
  // Tinted text/image bitmap placed with its top-left corner at topLeft (local units), drawn
  // at size in local units.
  void Bitmap(const Texture& tex, Vec2 topLeft, Vec2 size, Color tint);
};

}  // namespace engine
