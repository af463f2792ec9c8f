// Drawing through the SDL backend with no window: the canvas-to-pixel mapping, letterboxing,
// colours and blending, textures and clipping, and the PNG written for screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/platform/offscreen.h"
#include "engine/platform/run_loop.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Draws one quad in its own local units.
struct QuadDrawer : Component {
  Vec2 min, size;
  Color color;
  const Texture* texture = nullptr;
  QuadDrawer(Vec2 mn, Vec2 sz, Color c, const Texture* t = nullptr)
      : min(mn), size(sz), color(c), texture(t) {}
  void Draw(DrawContext& ctx) override { ctx.Quad(min, size, color, texture); }
};

// Clips its subtree to a canvas rectangle.
struct Clipper : Component {
  ClipRect clip;
  explicit Clipper(ClipRect c) : clip(c) {}
  void ApplyToSubtree(SubtreeState& s) override { s.clip = clip; }
};

// Repaints its texture every frame with the colour of the frame number.
struct Repainter : Component {
  TexturePtr texture = std::make_shared<Texture>(Bitmap(1, 1));
  void Update(float) override {
    uint8_t* p = texture->MutablePixels().At(0, 0);
    bool even = scene().time().frameCount % 2 == 0;
    p[0] = even ? 0 : 255;
    p[1] = even ? 255 : 0;
    p[2] = 0;
    p[3] = 255;
  }
  void Draw(DrawContext& ctx) override {
    ctx.Quad({-100, -100}, {200, 200}, Color::White(), texture.get());
  }
};

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
Rgba At(const Bitmap& bmp, Vec2 pixel) {
  const uint8_t* p = bmp.At(int(pixel.x), int(pixel.y));
  return {p[0], p[1], p[2], p[3]};
}
bool Near(Rgba a, Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

const Rgba kClear{0x10, 0x24, 0x1f, 255};  // the scene's clear colour
const Rgba kBar{0, 0, 0, 255};

class OffscreenTest : public ::testing::Test {
 protected:
  // Draws the scene once on a w x h canvas and returns the pixels.
  Bitmap Render(int w, int h, int frames = 1) {
    OffscreenCanvas canvas(w, h);
    EXPECT_TRUE(canvas.ok());
    if (!canvas.ok()) return {};
    for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 60, &canvas.renderer());
    map = canvas.renderer().mapping();
    return canvas.ReadPixels();
  }
  SceneObject* Add(const char* name, SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent);
  }
  Scene scene;
  CanvasMapping map;
};

TEST(CanvasMappingTest, PointsRoundTripAndTheCanvasFitsCentred) {
  struct Case {
    Vec2 pixels;
  };
  for (Case c : {Case{{540, 960}}, Case{{1080, 1920}}, Case{{1000, 960}}, Case{{540, 2000}},
                 Case{{333, 777}}, Case{{1920, 1080}}}) {
    SCOPED_TRACE(std::to_string(c.pixels.x) + "x" + std::to_string(c.pixels.y));
    CanvasMapping m;
    m.pixels = c.pixels;
    for (Vec2 p : {Vec2{0, 0}, Vec2{-540, 960}, Vec2{540, -960}, Vec2{123.5f, -77.25f}}) {
      Vec2 back = m.ToCanvas(m.ToPixel(p));
      EXPECT_NEAR(back.x, p.x, 1e-2f);
      EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    Vec2 tl = m.ToPixel({-540, 960}), br = m.ToPixel({540, -960});
    // y points up on the canvas and down in pixels; the centre is the middle of the output.
    EXPECT_LT(tl.y, br.y);
    EXPECT_NEAR(m.ToPixel({0, 0}).x, c.pixels.x / 2, 1e-3f);
    EXPECT_NEAR(m.ToPixel({0, 0}).y, c.pixels.y / 2, 1e-3f);
    // Scaled to fit: inside the output, touching it on one axis, aspect kept.
    EXPECT_GE(tl.x, -1e-3f);
    EXPECT_GE(tl.y, -1e-3f);
    EXPECT_LE(br.x, c.pixels.x + 1e-3f);
    EXPECT_LE(br.y, c.pixels.y + 1e-3f);
    bool fillsWidth = std::abs((br.x - tl.x) - c.pixels.x) < 1e-2f;
    bool fillsHeight = std::abs((br.y - tl.y) - c.pixels.y) < 1e-2f;
    EXPECT_TRUE(fillsWidth || fillsHeight);
    EXPECT_NEAR((br.y - tl.y) / (br.x - tl.x), 1920.0f / 1080.0f, 1e-3f);
  }
}

TEST_F(OffscreenTest, AQuadLandsOnThePixelsOfItsCanvasPoint) {
  // A 100-unit red square around canvas (270, 480), on a canvas drawn at a tenth of its size.
  SceneObject* o = Add("quad");
  o->rect.anchoredPosition = {270, 480};
  o->AddComponent<QuadDrawer>(Vec2{-50, -50}, Vec2{100, 100}, Color::Hex(0xff0000));
  Bitmap px = Render(108, 192);
  ASSERT_EQ(px.width, 108);
  ASSERT_EQ(px.height, 192);
  EXPECT_EQ(At(px, map.ToPixel({270, 480})), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(px, {81, 48}), (Rgba{255, 0, 0, 255}));      // the same point, by hand
  EXPECT_EQ(At(px, map.ToPixel({270, -480})), kClear);      // mirrored in y: not drawn
  EXPECT_EQ(At(px, map.ToPixel({270 + 80, 480})), kClear);  // beyond the square
}

TEST_F(OffscreenTest, AWideOutputShowsBlackBarsThatNothingDrawsInto) {
  SceneObject* o = Add("huge");
  o->AddComponent<QuadDrawer>(Vec2{-5000, -5000}, Vec2{10000, 10000}, Color::Hex(0x0000ff));
  Bitmap px = Render(400, 192);  // canvas 108 px wide in the middle
  EXPECT_EQ(At(px, {10, 96}), kBar);
  EXPECT_EQ(At(px, {390, 96}), kBar);
  EXPECT_EQ(At(px, {200, 96}), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(px, map.ToPixel({-530, 0})), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(px, map.ToPixel({-560, 0})), kBar);
}

TEST_F(OffscreenTest, ColoursBlendWithStraightAlpha) {
  Add("black")->AddComponent<QuadDrawer>(Vec2{-540, -960}, Vec2{1080, 1920}, Color::Black());
  // Left: half-transparent white shape. Right: a texel red at half alpha, tinted white.
  Add("left")->AddComponent<QuadDrawer>(Vec2{-500, -100}, Vec2{400, 200}, Color{1, 1, 1, 0.5f});
  Bitmap texel(1, 1);
  uint8_t* t = texel.At(0, 0);
  t[0] = 255, t[1] = 0, t[2] = 0, t[3] = 128;
  Texture red(texel);
  Add("right")->AddComponent<QuadDrawer>(Vec2{100, -100}, Vec2{400, 200}, Color::White(), &red);
  // A white texel tinted green.
  Bitmap white(1, 1);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t(255));
  Texture whiteTex(white);
  Add("tint")->AddComponent<QuadDrawer>(Vec2{-100, 400}, Vec2{200, 200}, Color::Hex(0x00ff00),
                                        &whiteTex);
  Bitmap px = Render(216, 384);
  EXPECT_TRUE(Near(At(px, map.ToPixel({-300, 0})), {128, 128, 128, 255}))
      << At(px, map.ToPixel({-300, 0}));
  EXPECT_TRUE(Near(At(px, map.ToPixel({300, 0})), {128, 0, 0, 255}))
      << At(px, map.ToPixel({300, 0}));
  EXPECT_EQ(At(px, map.ToPixel({0, 500})), (Rgba{0, 255, 0, 255}));
}

TEST_F(OffscreenTest, ClippingKeepsDrawingInsideAndAnEmptyClipDrawsNothing) {
  SceneObject* clipped = Add("clipped");
  clipped->AddComponent<Clipper>(ClipRect{{-540, 0}, {0, 960}, true});  // the top-left quarter
  Add("fill", clipped)
      ->AddComponent<QuadDrawer>(Vec2{-540, -960}, Vec2{1080, 1920}, Color::Hex(0xff0000));
  SceneObject* empty = Add("empty");
  empty->AddComponent<Clipper>(ClipRect{{100, 100}, {100, 500}, true});  // no width
  Add("fill", empty)
      ->AddComponent<QuadDrawer>(Vec2{-540, -960}, Vec2{1080, 1920}, Color::Hex(0x00ff00));
  Add("after")->AddComponent<QuadDrawer>(Vec2{300, -700}, Vec2{100, 100}, Color::Hex(0x0000ff));
  Bitmap px = Render(108, 192);
  EXPECT_EQ(At(px, map.ToPixel({-300, 500})), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(px, map.ToPixel({300, 500})), kClear);
  EXPECT_EQ(At(px, map.ToPixel({-300, -500})), kClear);
  EXPECT_EQ(At(px, map.ToPixel({350, -650})), (Rgba{0, 0, 255, 255}));  // clip lifted after
}

TEST_F(OffscreenTest, AChangedTextureIsUploadedAgainAndAnUnusedOneIsFreed) {
  SceneObject* o = Add("repaint");
  o->AddComponent<Repainter>();
  OffscreenCanvas canvas(108, 192);
  ASSERT_TRUE(canvas.ok());
  CanvasMapping m = canvas.renderer().mapping();
  for (int frame = 1; frame <= 3; ++frame) {
    scene.Frame(1.0f / 60, &canvas.renderer());
    Rgba expected = frame % 2 == 0 ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
    EXPECT_EQ(At(canvas.ReadPixels(), m.ToPixel({0, 0})), expected) << "frame " << frame;
  }
  EXPECT_EQ(canvas.renderer().CachedTextureCount(), 1u);
  EXPECT_EQ(canvas.renderer().TextureUploads(), 3u);
  o->SetActive(false);
  for (uint64_t i = 0; i < SdlRenderer::kTextureIdleFrames; ++i) {
    EXPECT_EQ(canvas.renderer().CachedTextureCount(), 1u);
    scene.Frame(1.0f / 60, &canvas.renderer());
  }
  EXPECT_EQ(canvas.renderer().CachedTextureCount(), 0u);
}

TEST_F(OffscreenTest, RenderToPngWritesTheLastFrameAtTheAskedSize) {
  SceneObject* o = Add("quad");
  o->rect.anchoredPosition = {-270, -480};
  o->AddComponent<QuadDrawer>(Vec2{-50, -50}, Vec2{100, 100}, Color::Hex(0xffcc00));
  std::string path = (std::filesystem::temp_directory_path() /
                      ("hexaya-shot-" + std::to_string(::getpid()) + ".png"))
                         .string();
  ASSERT_TRUE(RenderToPng(scene, path, 270, 480, 3));
  EXPECT_EQ(scene.time().frameCount, 3u);
  Bitmap png;
  ASSERT_TRUE(ReadImageFile(path, png));
  std::filesystem::remove(path);
  ASSERT_EQ(png.width, 270);
  ASSERT_EQ(png.height, 480);
  CanvasMapping m;
  m.pixels = {270, 480};
  EXPECT_EQ(At(png, m.ToPixel({-270, -480})), (Rgba{255, 0xcc, 0, 255}));
  EXPECT_EQ(At(png, {67, 360}), (Rgba{255, 0xcc, 0, 255}));
  EXPECT_EQ(At(png, m.ToPixel({270, 480})), kClear);
}

TEST_F(OffscreenTest, BadSizesAndUnwritablePathsFailWithoutCrashing) {
  EXPECT_FALSE(RenderToPng(scene, "/tmp/never.png", 0, 100, 1));
  EXPECT_FALSE(RenderToPng(scene, "/tmp/never.png", 100, -1, 1));
  EXPECT_FALSE(RenderToPng(scene, "/no/such/folder/x.png", 10, 10, 1));
  Bitmap none;
  EXPECT_FALSE(ReadImageFile("/no/such/file.png", none));
}

}  // namespace

// A texture whose left half is red and right half blue, turned by a quarter turn, a half turn
// and mirrored: each half must land where the turn puts it.
TEST_F(OffscreenTest, TurnedAndMirroredTexturesKeepTheirOrientation) {
  Bitmap halves(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      halves.At(x, y)[x < 8 ? 0 : 2] = 255;
      halves.At(x, y)[3] = 255;
    }
  auto texture = std::make_shared<Texture>(halves);
  struct Case {
    float degrees;
    Vec2 scale;
    Vec2 redAt, blueAt;  // canvas offsets from the quad's centre
  };
  const Case cases[] = {
      {0, {1, 1}, {-50, 0}, {50, 0}},   {90, {1, 1}, {0, -50}, {0, 50}},
      {-90, {1, 1}, {0, 50}, {0, -50}}, {180, {1, 1}, {50, 0}, {-50, 0}},
      {0, {-1, 1}, {50, 0}, {-50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, x scale " << c.scale.x);
    Scene local;
    SceneObject* o = local.CreateObject("quad");
    o->rect.rotationZ = c.degrees;
    o->rect.localScale = c.scale;
    o->AddComponent<QuadDrawer>(Vec2{-100, -100}, Vec2{200, 200}, Color::White(), texture.get());
    OffscreenCanvas canvas(540, 960);
    ASSERT_TRUE(canvas.ok());
    local.Frame(1.0f / 60, &canvas.renderer());
    CanvasMapping m = canvas.renderer().mapping();
    Bitmap px = canvas.ReadPixels();
    EXPECT_EQ(At(px, m.ToPixel(c.redAt)), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(px, m.ToPixel(c.blueAt)), (Rgba{0, 0, 255, 255}));
  }
}

// A texture given a painter paints its pixels when a frame first draws it on screen, once.
TEST_F(OffscreenTest, APaintedTextureIsPaintedWhenFirstDrawnOnScreen) {
  int paints = 0;
  auto texture = std::make_shared<Texture>(2, 2, [&] {
    ++paints;
    Bitmap b(2, 2);
    for (size_t i = 0; i < b.rgba.size(); i += 4) b.rgba[i] = b.rgba[i + 3] = 255;
    return b;
  });
  EXPECT_FALSE(texture->painted());
  EXPECT_EQ(texture->width(), 2);  // its size is known without painting
  SceneObject* o = Add("picture");
  auto* drawer =
      o->AddComponent<QuadDrawer>(Vec2{-50, -50}, Vec2{100, 100}, Color::White(), texture.get());
  o->rect.anchoredPosition = {3000, 0};  // off the canvas
  OffscreenCanvas canvas(108, 192);
  ASSERT_TRUE(canvas.ok());
  scene.Frame(1.0f / 60, &canvas.renderer());
  EXPECT_EQ(paints, 0) << "not drawn, not painted";
  o->rect.anchoredPosition = {0, 0};
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60, &canvas.renderer());
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(texture->painted());
  CanvasMapping m = canvas.renderer().mapping();
  EXPECT_EQ(At(canvas.ReadPixels(), m.ToPixel({0, 0})), (Rgba{255, 0, 0, 255}));

  // A painter that gets the size wrong leaves the texture transparent, and says so.
  engine::Log::Capture log;
  auto wrong = std::make_shared<Texture>(4, 4, [] { return Bitmap(3, 3); });
  drawer->texture = wrong.get();
  scene.Frame(1.0f / 60, &canvas.renderer());
  EXPECT_EQ(wrong->pixels().width, 4);
  EXPECT_EQ(wrong->pixels().rgba, std::vector<uint8_t>(4 * 4 * 4, 0));
  EXPECT_TRUE(log.Contains("painted 3x3 for a texture of 4x4"));
}
