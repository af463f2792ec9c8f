// The kept picture of the window's renderer: only the draws that changed are drawn again, and
// the result is the picture a whole redraw gives; batching sends runs of draws as one.
// Both run here on SDL's software renderer into a surface, beside a renderer that draws whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/offscreen.h"
#include "engine/scene.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

// A quarter of the 1080 by 1920 background square each way, which keeps the comparison of every
// pixel in DrawBoth cheap.
constexpr int kW = 270, kH = 480;

// Sets the clip of everything below its object to a rectangle that a test can change between
// frames. It replaces the clip it is given and does not intersect the two.
struct Clipper : Component {
  ClipRect clip;
  void ApplyToSubtree(SubtreeState& s) override { s.clip = clip; }
};

class RetainedTest : public ::testing::Test {
 protected:
  // Builds a picture in which each kind of draw has something to get wrong: overlap, transparency,
  // a texture, a polygon and a clip. Only one of the two renderers is switched to keeping its
  // picture. A failed ASSERT here stops the test body from running.
  void SetUp() override {
    ASSERT_TRUE(whole.ok());
    ASSERT_TRUE(kept.ok());
    ASSERT_TRUE(kept.renderer().SetRetained(true));
    back = Square("back", {-540, -960}, {1080, 1920}, Color::Hex(0x204030));
    a = Square("a", {-300, 200}, {300, 300}, Color::Hex(0xff0000));
    // Half transparent and overlapping the red square, which it covers from x -150 to 0 and y 300
    // to 500. Drawing the two in the wrong order therefore changes pixels there.
    b = Square("b", {-150, 300}, {300, 300}, Color{0, 0, 1, 0.5f});
    // Red grows with x and green with y, in steps of 32 up to 224, so no two texels are alike and
    // a turned or stale picture shows up in the comparison.
    Bitmap px(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        uint8_t* p = px.At(x, y);
        p[0] = uint8_t(x * 32), p[1] = uint8_t(y * 32), p[2] = 200, p[3] = 255;
      }
    texture = std::make_shared<Texture>(px);
    pic = Square("pic", {100, -400}, {200, 200}, Color::White());
    pic->GetComponent<Image>()->sprite = texture;
    hex = Square("hex", {-400, -600}, {250, 220}, Color::Hex(0xe0c060));
    hex->GetComponent<Image>()->shape = Image::Shape::HexagonFlat;
    SceneObject* clipped = scene.CreateObject("clipped");
    clipper = clipped->AddComponent<Clipper>();
    // The square below spans (-50, -250) to (550, 50), so it sticks out of this clip by 50 on all
    // four sides and a clip that is ignored at any edge is visible.
    clipper->clip = ClipRect{{0, -200}, {500, 0}, true};
    inClip = Square("inClip", {-50, -250}, {600, 300}, Color::Hex(0xffffff), clipped);
  }
  // Takes the lower corner and converts it to the centre, where the rectangle's position is
  // measured. The min {-300, 200} with size {300, 300} gives the position {-150, 350}.
  SceneObject* Square(const char* name, Vec2 min, Vec2 size, Color color,
                      SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->rect.sizeDelta = size;
    o->rect.anchoredPosition = {min.x + size.x / 2, min.y + size.y / 2};
    o->AddComponent<Image>()->color = color;
    return o;
  }
  // One frame drawn by both; true when their pixels are the same.
  ::testing::AssertionResult DrawBoth() {
    // The scene advances once and is then drawn twice, so both renderers see the same state and a
    // difference can only come from how they draw. The counters read after this call belong to
    // this frame.
    scene.Frame(1.0f / 60);
    scene.Draw(whole.renderer());
    scene.Draw(kept.renderer());
    Bitmap x = whole.ReadPixels(), y = kept.ReadPixels();
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px)
        if (std::memcmp(x.At(px, py), y.At(px, py), 4) != 0)
          return ::testing::AssertionFailure() << "pixel " << px << "," << py << " differs";
    return ::testing::AssertionSuccess();
  }
  // The share of the window's pixels drawn again. A whole redraw divides a number by itself and
  // gives exactly 1.0, so the tests may compare it with EXPECT_EQ.
  double RedrawnShare() {
    return double(kept.renderer().PixelsRedrawnLastFrame()) / double(kW * kH);
  }

  Scene scene;
  OffscreenCanvas whole{kW, kH}, kept{kW, kH};
  SceneObject *back = nullptr, *a = nullptr, *b = nullptr, *pic = nullptr, *hex = nullptr,
              *inClip = nullptr;
  Clipper* clipper = nullptr;
  TexturePtr texture;
};

TEST_F(RetainedTest, EveryKindOfChangeGivesThePictureOfAWholeRedraw) {
  // Gives the kept renderer a picture to start from. Without it the first case would be drawn
  // whole and would prove nothing about partial redraws.
  ASSERT_TRUE(DrawBoth());
  EXPECT_EQ(RedrawnShare(), 1.0) << "the first frame is drawn whole";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes build on each other in this order, on one scene that is never reset: the square
  // that comes back is the one hidden just before, and the last case also moves the square added
  // earlier.
  const Case cases[] = {
      {"a square moves", [&] { a->rect.anchoredPosition.x += 37; }},
      {"a square changes colour", [&] { a->GetComponent<Image>()->color = Color::Hex(0x00ff00); }},
      {"two overlapping squares change order", [&] { a->SetAsLastSibling(); }},
      {"a picture's pixels change", [&] { texture->MutablePixels().At(3, 3)[0] = 0; }},
      {"a picture turns", [&] { pic->rect.rotationZ = 90; }},
      {"a clip narrows", [&] { clipper->clip.max.x = 250; }},
      {"a square goes", [&] { b->SetActive(false); }},
      {"a square comes back", [&] { b->SetActive(true); }},
      {"a square is added under others",
       [&] {
         // Index 1 puts it directly above the background and below the rest, so squares that did
         // not change themselves must be drawn again over it.
         SceneObject* o = Square("new", {-500, 100}, {400, 500}, Color::Hex(0x808080));
         o->SetSiblingIndex(1);
       }},
      {"the hexagon shrinks",
       [&] {
         hex->rect.localScale = {0.5f, 0.5f};
       }},
      {"everything moves",
       [&] {
         // Only the top-level objects are moved, and their children follow. The clip rectangle
         // keeps its values, so the clipped square slides under a clip that stands still.
         for (SceneObject* o : scene.root().Children()) o->rect.anchoredPosition.y -= 11;
       }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(DrawBoth()) << c.what;
  }
}

TEST_F(RetainedTest, ASmallChangeRedrawsItsOwnAreaAndNoChangePresentsNothing) {
  ASSERT_TRUE(DrawBoth());
  // The first frame is drawn whole in any case; this second one has no change, and the checks
  // below are about it.
  ASSERT_TRUE(DrawBoth());
  EXPECT_FALSE(kept.renderer().PresentedLastFrame()) << "the same picture again";
  EXPECT_EQ(kept.renderer().PixelsRedrawnLastFrame(), 0u);
  EXPECT_TRUE(whole.renderer().PresentedLastFrame());

  hex->rect.anchoredPosition.x += 20;
  ASSERT_TRUE(DrawBoth());
  EXPECT_TRUE(kept.renderer().PresentedLastFrame());
  EXPECT_GT(RedrawnShare(), 0);
  // The two places together cover 270 by 220 units, about 3% of the 1080 by 1920 background. The
  // limit of 15% leaves room for margins, yet fails if a large part of the window is drawn again.
  EXPECT_LT(RedrawnShare(), 0.15) << "only around the hexagon's old and new places";
  // The background is drawn again only inside that area: the draws there and the copy.
  EXPECT_LE(kept.renderer().DrawCallsThisFrame(), 4u);

  // An invalidated window shows the kept picture again without drawing anything.
  kept.renderer().Invalidate();
  ASSERT_TRUE(DrawBoth());
  EXPECT_TRUE(kept.renderer().PresentedLastFrame());
  EXPECT_EQ(kept.renderer().PixelsRedrawnLastFrame(), 0u);
  // With its contents lost, the kept picture cannot be shown again, so the frame is drawn whole
  // although the scene has not changed.
  kept.renderer().Invalidate(/*contentsLost=*/true);
  ASSERT_TRUE(DrawBoth());
  EXPECT_EQ(RedrawnShare(), 1.0);
}

TEST_F(RetainedTest, ManyChangesAtOnceDrawTheFrameWhole) {
  std::vector<SceneObject*> dots;
  // Twelve columns and ten rows, 80 apart, of dots 30 wide. The gaps of 50 keep the changed areas
  // apart even after the dots move by 3.
  for (int i = 0; i < 120; ++i)
    dots.push_back(Square("dot", {float(i % 12) * 80 - 500, float(i / 12) * 80 - 900}, {30, 30},
                          Color::Hex(0xffffff)));
  ASSERT_TRUE(DrawBoth());
  // The old and new place of a dot cover 33 by 30 units, so all 120 make up less than 6% of the
  // background. The whole redraw expected below thus cannot be explained by the size of the
  // changed area; many small changes are enough.
  for (SceneObject* d : dots) d->rect.anchoredPosition.x += 3;
  ASSERT_TRUE(DrawBoth());
  EXPECT_EQ(RedrawnShare(), 1.0);
}

TEST(BatchingTest, RunsOfOneTextureAreOneSubmissionWithTheSamePixels) {
  // Hexagons go through SDL's triangle path however they are sent, so the pixels must match.
  Scene scene;
  // Six columns and five rows, spaced wider than the hexagons, so none overlap. Each has its own
  // green, from 0.8 down to 0.22: a difference in colour must not split the run.
  for (int i = 0; i < 30; ++i) {
    SceneObject* o = scene.CreateObject("hex");
    o->rect.sizeDelta = {120, 104};
    o->rect.anchoredPosition = {float(i % 6) * 150 - 375, float(i / 6) * 130 - 300};
    auto* img = o->AddComponent<Image>();
    img->shape = Image::Shape::HexagonPointy;
    img->color = Color{0.9f, 0.8f - 0.02f * float(i), 0.5f, 0.8f};
  }
  OffscreenCanvas one(270, 480), batched(270, 480);
  // Only this renderer joins draws. The other sends one call for each hexagon and serves as the
  // reference for both the count and the pixels.
  batched.renderer().SetBatching(true);
  scene.Frame(1.0f / 60);
  scene.Draw(one.renderer());
  scene.Draw(batched.renderer());
  EXPECT_EQ(one.renderer().DrawCallsThisFrame(), 30u);
  EXPECT_EQ(batched.renderer().DrawCallsThisFrame(), 1u);
  EXPECT_EQ(one.ReadPixels().rgba, batched.ReadPixels().rgba);
}

}  // namespace

// A shape keeps its polygon between frames, and makes it again whenever what it depends on
// changes.
TEST(ShapeCacheTest, TheDrawnPolygonFollowsEveryChangeOfTheShape) {
  // A renderer that draws nothing and keeps the vertex positions of the latest DrawTriangles call.
  // That is enough here because the scene holds a single shape.
  struct Capture : Renderer {
    std::vector<Vec2> last;
    void BeginFrame(Color) override {}
    void DrawTriangles(const Texture*, const std::vector<Vertex>& v,
                       const std::vector<int>&) override {
      last.clear();
      for (const Vertex& x : v) last.push_back(x.pos);
    }
    void SetClip(const ClipRect&) override {}
    void EndFrame() override {}
    CanvasMapping mapping() const override { return {}; }
  } capture;
  Scene scene;
  SceneObject* o = scene.CreateObject("shape");
  o->rect.sizeDelta = {200, 120};
  auto* image = o->AddComponent<Image>();
  image->shape = Image::Shape::RoundedRectangle;
  // Draws a frame and compares the polygon that was sent with one computed afresh from the image's
  // present state. A polygon kept too long differs in count or position. The sizes are asserted
  // first because the loop indexes both lists.
  auto expectDrawn = [&](const char* what) {
    scene.Frame(1.0f / 60, &capture);
    const std::vector<Vec2> fresh = image->ShapePoints();
    // The captured vertices are in canvas coordinates and ShapePoints in the object's own, so they
    // are brought back through the inverse before comparing. The tolerance absorbs the rounding of
    // that round trip.
    const Affine toLocal = o->LocalToCanvas().Inverse();
    ASSERT_EQ(capture.last.size(), fresh.size()) << what;
    for (size_t i = 0; i < fresh.size(); ++i) {
      const Vec2 drawn = toLocal.Apply(capture.last[i]);
      EXPECT_NEAR(drawn.x, fresh[i].x, 1e-2f) << what;
      EXPECT_NEAR(drawn.y, fresh[i].y, 1e-2f) << what;
    }
  };
  expectDrawn("first frame");
  expectDrawn("unchanged");
  o->rect.sizeDelta = {300, 90};
  expectDrawn("resized");
  // The size stays the same and only the origin within the shape moves, so a polygon remembered by
  // size alone would be wrong.
  o->rect.pivot = {0, 1};
  expectDrawn("pivot moved");
  image->cornerRadius = 40;
  expectDrawn("rounder corners");
  image->shape = Image::Shape::HexagonPointy;
  expectDrawn("another shape");
  // sizeDelta keeps its {300, 90}, but with these anchors the width becomes the parent's width
  // plus 300. The polygon has to follow the resulting size, not the field.
  o->rect.anchorMin = {0, 0};
  o->rect.anchorMax = {1, 0};  // stretched: the width follows the parent's
  expectDrawn("stretched");
}
