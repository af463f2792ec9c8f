/*
 * Draws the board's pictures in memory and returns each as a new texture. The block and arrow
 * loops take a signed distance at a pixel's centre, turn it into edge alpha through Coverage and
 * mix colours by the same distance; the glow needs just the radius. Letters come from the text
 * engine instead: their ink is measured with InkBounds, resized if needed and copied to the centre
 * of a square. Shapes are worked out with y pointing up while bitmap rows run down, so those loops
 * flip y. Nothing is cached here, so callers keep what they get.
 */
#include "board/effects/EffectsPictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"

namespace board {
namespace {

using engine::Bitmap;
using engine::Color;
using engine::Vec2;

constexpr float kSqrt3 = 1.7320508f;

// Signed distance to a flat-topped regular hexagon of apothem r centred at the origin
// (negative inside), exact also near the corners.
float HexagonDistance(Vec2 p, float r) {
  // (kx, ky) is the unit normal of the mirror line at 60 degrees, and kz is tan 30, half an edge's
  // length per unit of apothem.
  const float kx = -0.8660254f, ky = 0.5f, kz = 0.5773503f;
  float px = std::fabs(p.x), py = std::fabs(p.y);
  // After folding into the first quadrant, a point beyond the mirror line is reflected so that the
  // slanted edge lands on the top edge. With r = 100, (100, 0) gives dot -86.6 and moves to (-50,
  // 86.6); the clamp takes x to 0 and the result is 86.6 - 100 = -13.4.
  float dot = std::min(kx * px + ky * py, 0.0f);
  px -= 2 * dot * kx;
  py -= 2 * dot * ky;
  px -= std::clamp(px, -kz * r, kz * r);
  py -= r;
  float len = std::sqrt(px * px + py * py);
  return py < 0 ? -len : len;
}

// Signed distance to a convex polygon given counter-clockwise (negative inside); the max of
// the edge planes, exact enough for a one-pixel edge.
float ConvexDistance(Vec2 p, const std::vector<Vec2>& pts) {
  // The start value survives when there are no usable edges, so such a polygon counts as inside
  // everywhere.
  float d = -1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    Vec2 e = b - a;
    float len = e.Length();
    // A repeated point makes an edge without a direction; skipping it avoids dividing by zero
    // below.
    if (len <= 0) continue;
    Vec2 n{e.y / len, -e.x / len};  // outward for a counter-clockwise polygon
    d = std::max(d, (p.x - a.x) * n.x + (p.y - a.y) * n.y);
  }
  return d;
}

// Clamping comes before the conversion because a value above 255 would wrap in uint8_t. The caller
// keeps x and y inside the bitmap.
void Put(Bitmap& b, int x, int y, Color c) {
  uint8_t* px = b.At(x, y);
  px[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
  px[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
  px[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
  px[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

bool InkBounds(const Bitmap& b, int& minX, int& minY, int& maxX, int& maxY, int threshold) {
  // The box starts inside out, so the first ink pixel sets all four sides. Without ink maxX stays
  // -1, and the bounds must then not be used. Both ends are inclusive, hence the + 1 in the
  // caller's width and height.
  minX = b.width;
  minY = b.height;
  maxX = -1;
  maxY = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.At(x, y)[3] > threshold) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  return maxX >= 0;
}

engine::TexturePtr MakeLetterPicture(const std::string& letter, int pixels) {
  if (letter.empty() || pixels <= 0) return nullptr;
  engine::TextEngine& text = engine::TextEngine::Shared();
  const float limit = float(pixels) * LETTER_INK_FRACTION;
  const float least = float(pixels) * LETTER_MIN_INK_FRACTION;
  // The em follows the picture size: 86 at 128 pixels, 43 at 64.
  float em = LETTER_EM_PIXELS * float(pixels) / float(LETTER_PICTURE_PIXELS);
  // One size for every letter keeps them alike; a letter whose ink would not fit is drawn
  // smaller until it does, and a tiny one larger.
  for (int attempt = 0; attempt < 4; ++attempt) {
    engine::TextRequest req;
    req.text = letter;
    req.font = "ui";
    req.size = em;
    req.align = engine::TextAlign::Center;
    auto rendered = text.RenderUncached(req, 1.0f);  // the picture below is what is kept
    if (!rendered || !rendered->texture) {
      std::string why = rendered && rendered->layout ? rendered->layout->error : std::string();
      engine::Log::Error("letter picture: the interface face cannot draw '" + letter + "'" +
                         (why.empty() ? std::string() : ": " + why));
      return nullptr;
    }
    const Bitmap& src = rendered->texture->pixels();
    int x0, y0, x1, y1;
    if (!InkBounds(src, x0, y0, x1, y1)) {
      engine::Log::Error("letter picture: '" + letter + "' has no ink in the interface face");
      return nullptr;
    }
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    float extent = float(std::max(w, h));
    // At 128 pixels the limit is 104.96 and the least 64. Ink 120 wide scales the em by 102.86 /
    // 120, from 86 to about 73.7; ink of 40 scales it by 1.6. The 2% margin and the one-pixel
    // slack keep rounding from forcing another pass, and the fourth pass accepts whatever size it
    // gets.
    if ((extent > limit || extent < least - 1) && attempt < 3) {
      em *= (extent > limit ? limit * 0.98f : least) / extent;
      continue;
    }
    Bitmap out(pixels, pixels);
    // Centres the ink box rather than the rendered bitmap: ink 60 wide starting at x0 = 10 gets ox
    // = 34 - 10 = 24 and so starts at 34.
    int ox = (pixels - w) / 2 - x0, oy = (pixels - h) / 2 - y0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        int tx = x + ox, ty = y + oy;
        // Ink still too large after the last pass is cropped here instead of being written outside
        // the picture.
        if (tx < 0 || ty < 0 || tx >= pixels || ty >= pixels) continue;
        uint8_t* d = out.At(tx, ty);
        d[0] = d[1] = d[2] = 255;
        d[3] = src.At(x, y)[3];
      }
    return std::make_shared<engine::Texture>(std::move(out));
  }
  return nullptr;
}

engine::TexturePtr MakeBlockPicture(bool selected) {
  const int w = BLOCK_PICTURE_WIDTH, h = BLOCK_PICTURE_HEIGHT;
  Bitmap out(w, h);
  const Color top = selected ? Color::Hex(0x2A9A8C) : Color::Hex(0xFCF6EA);
  const Color bottom = selected ? Color::Hex(0x176358) : Color::Hex(0xEADBBB);
  const Color rim = selected ? Color::Hex(0x0E463F) : Color::Hex(0xB8955A);
  // Apothem: half the height, less a pixel so the edge is smoothed inside the picture.
  const float apothem = std::min(float(h) * 0.5f, float(w) * 0.25f * kSqrt3) - 1.0f;
  const float corner = apothem * 0.12f;
  // About 7.7 pixels at the present size: the colour is plain fill below d = -8.2 and plain rim
  // from d = -7.2 outward.
  const float rimWidth = apothem * 0.075f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vec2 p{float(x) + 0.5f - float(w) * 0.5f, float(h) * 0.5f - (float(y) + 0.5f)};
      // Shrinking the hexagon by the corner radius and then growing the distance field by it
      // rounds the corners and leaves the flat sides at the full apothem.
      float d = HexagonDistance(p, apothem - corner) - corner;
      float alpha = Coverage(d);
      if (alpha <= 0) continue;
      float shade = std::clamp((apothem - p.y) / (2 * apothem), 0.0f, 1.0f);
      Color fill = engine::LerpColor(top, bottom, shade);
      // The rim fades in over one pixel inside the edge.
      Color c = engine::LerpColor(fill, rim, std::clamp(d + rimWidth + 0.5f, 0.0f, 1.0f));
      c.a = alpha;
      Put(out, x, y, c);
    }
  return std::make_shared<engine::Texture>(std::move(out));
}

engine::TexturePtr MakeArrowPicture(int pixels) {
  if (pixels <= 0) return nullptr;
  Bitmap out(pixels, pixels);
  const float s = float(pixels);
  // Arrow head pointing right, counter-clockwise in y-up picture coordinates.
  const std::vector<Vec2> head = {{0.90f * s, 0.50f * s},
                                  {0.22f * s, 0.90f * s},
                                  {0.36f * s, 0.50f * s},
                                  {0.22f * s, 0.10f * s}};
  // The notch makes it concave: draw it as two convex halves.
  const std::vector<Vec2> upper = {head[2], head[0], head[1]};
  // Both halves keep the counter-clockwise order that ConvexDistance needs for its outward
  // normals.
  const std::vector<Vec2> lower = {head[3], head[0], head[2]};
  const float rim = s * 0.06f;
  const Color dark = Color::Hex(0x5A3A00);
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      Vec2 p{float(x) + 0.5f, s - (float(y) + 0.5f)};
      // The smaller distance is the union of the halves. At 64 pixels their seam, y = 32, runs
      // between two rows of pixel centres, so it leaves no dark line inside the head.
      float d = std::min(ConvexDistance(p, upper), ConvexDistance(p, lower));
      // The rim lies outside the head, widening it by 6% of the side, 3.84 pixels at 64.
      float outer = Coverage(d - rim);
      if (outer <= 0) continue;
      Color c = engine::LerpColor(Color::White(), dark, 1 - Coverage(d));
      c.a = outer;
      Put(out, x, y, c);
    }
  return std::make_shared<engine::Texture>(std::move(out));
}

engine::TexturePtr MakeGlowPicture(int pixels) {
  if (pixels <= 0) return nullptr;
  Bitmap out(pixels, pixels);
  const float r = float(pixels) * 0.5f;
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
      float k = std::sqrt(dx * dx + dy * dy) / r;
      if (k >= 1) continue;
      // Full strength over the inner 35% of the radius, then a squared fall: k = 0.675 is halfway
      // out and gives 0.25.
      float a = k < 0.35f ? 1.0f : std::pow(1 - (k - 0.35f) / 0.65f, 2.0f);
      Put(out, x, y, Color::White().WithAlpha(a));
    }
  return std::make_shared<engine::Texture>(std::move(out));
}

}  // namespace board
