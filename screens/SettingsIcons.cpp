#include "screens/SettingsIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

namespace screens {

namespace {

// Shapes in unit coordinates, y pointing down.
struct P {
  float x, y;
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

bool Circle(P p, float cx, float cy, float r) { return Length(p.x - cx, p.y - cy) <= r; }

bool Box(P p, float x0, float y0, float x1, float y1) {
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// Distance from p to the segment a-b.
float SegmentDistance(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0f, 1.0f);
  return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool Capsule(P p, P a, P b, float halfWidth) { return SegmentDistance(p, a, b) <= halfWidth; }

// Even-odd rule.
bool Polygon(P p, const std::vector<P>& pts) {
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const P& a = pts[i];
    const P& b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Angle of p about the centre in degrees, 0 pointing right, growing clockwise (y down).
float AngleDeg(P p, float cx, float cy) {
  return std::atan2(p.y - cy, p.x - cx) * 180.0f / std::numbers::pi_v<float>;
}

bool Gear(P p) {
  const float d = Length(p.x - 0.5f, p.y - 0.5f);
  if (d < 0.14f) return false;
  if (d <= 0.31f) return true;
  if (d > 0.45f) return false;
  // Eight teeth: near one of the spokes every 45 degrees.
  float a = AngleDeg(p, 0.5f, 0.5f) + 360.0f;
  a = std::fmod(a + 22.5f, 45.0f) - 22.5f;
  const float across = d * std::sin(a * std::numbers::pi_v<float> / 180.0f);
  return std::abs(across) <= 0.07f;
}

bool Music(P p) {
  const std::vector<P> beam{{0.40f, 0.20f}, {0.80f, 0.12f}, {0.80f, 0.24f}, {0.40f, 0.32f}};
  auto head = [&](float cx, float cy) {
    const float x = (p.x - cx) / 0.13f, y = (p.y - cy) / 0.095f;
    return x * x + y * y <= 1;
  };
  return head(0.30f, 0.74f) || head(0.70f, 0.66f) || Box(p, 0.38f, 0.22f, 0.43f, 0.74f) ||
         Box(p, 0.78f, 0.14f, 0.83f, 0.66f) || Polygon(p, beam);
}

bool Sound(P p) {
  const std::vector<P> cone{{0.30f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.30f, 0.62f}};
  if (Box(p, 0.12f, 0.38f, 0.31f, 0.62f) || Polygon(p, cone)) return true;
  const float a = AngleDeg(p, 0.50f, 0.50f);
  if (p.x < 0.58f || std::abs(a) > 50) return false;
  const float d = Length(p.x - 0.50f, p.y - 0.50f);
  return (d >= 0.16f && d <= 0.22f) || (d >= 0.30f && d <= 0.36f);
}

bool SuraList(P p) {
  for (float y : {0.28f, 0.50f, 0.72f})
    if (Circle(p, 0.80f, y, 0.065f) || Capsule(p, {0.20f, y}, {0.64f, y}, 0.045f)) return true;
  return false;
}

bool About(P p) {
  if (!Circle(p, 0.5f, 0.5f, 0.42f)) return false;
  const bool dot = Circle(p, 0.5f, 0.29f, 0.065f);
  const bool stem = Capsule(p, {0.5f, 0.45f}, {0.5f, 0.73f}, 0.055f);
  return !(dot || stem);
}

bool Help(P p) {
  if (!Circle(p, 0.5f, 0.5f, 0.42f)) return false;
  // The question mark: an arc over the top and round the right, a short stem and a dot.
  const float d = Length(p.x - 0.5f, p.y - 0.37f);
  const float a = AngleDeg(p, 0.5f, 0.37f);  // -180..180, negative above the centre
  const bool arc = d >= 0.10f && d <= 0.175f && (a <= 75 || a >= 165);
  const bool stem = Capsule(p, {0.5f, 0.51f}, {0.5f, 0.59f}, 0.0375f);
  const bool dot = Circle(p, 0.5f, 0.73f, 0.052f);
  return !(arc || stem || dot);
}

bool Sliders(P p) {
  const float ys[] = {0.26f, 0.50f, 0.74f};
  const float knobs[] = {0.66f, 0.34f, 0.58f};
  for (int i = 0; i < 3; ++i)
    if (Capsule(p, {0.16f, ys[i]}, {0.84f, ys[i]}, 0.03f) || Circle(p, knobs[i], ys[i], 0.085f))
      return true;
  return false;
}

bool Share(P p) {
  const P a{0.72f, 0.24f}, b{0.28f, 0.50f}, c{0.72f, 0.76f};
  return Circle(p, a.x, a.y, 0.11f) || Circle(p, b.x, b.y, 0.11f) || Circle(p, c.x, c.y, 0.11f) ||
         Capsule(p, a, b, 0.035f) || Capsule(p, b, c, 0.035f);
}

bool Rate(P p) {
  static const std::vector<P> star = [] {
    std::vector<P> pts;
    for (int i = 0; i < 10; ++i) {
      const float r = i % 2 == 0 ? 0.44f : 0.19f;
      const float a = (-90.0f + 36.0f * i) * std::numbers::pi_v<float> / 180.0f;
      pts.push_back({0.5f + r * std::cos(a), 0.54f + r * std::sin(a)});
    }
    return pts;
  }();
  return Polygon(p, star);
}

// A shopping bag: the body and the handle over it.
bool Market(P p) {
  if (Box(p, 0.20f, 0.38f, 0.80f, 0.86f)) return true;
  const float d = Length(p.x - 0.5f, p.y - 0.38f);
  return p.y <= 0.38f && d >= 0.12f && d <= 0.19f;
}

// A person: the head and the shoulders.
bool Maker(P p) {
  if (Circle(p, 0.5f, 0.32f, 0.16f)) return true;
  return p.y <= 0.86f && p.y >= 0.54f && Circle(p, 0.5f, 0.92f, 0.38f);
}

std::function<bool(P)> ShapeOf(SettingsIcon icon) {
  switch (icon) {
    case SettingsIcon::Gear:
      return Gear;
    case SettingsIcon::Music:
      return Music;
    case SettingsIcon::Sound:
      return Sound;
    case SettingsIcon::SuraList:
      return SuraList;
    case SettingsIcon::About:
      return About;
    case SettingsIcon::Help:
      return Help;
    case SettingsIcon::Settings:
      return Sliders;
    case SettingsIcon::Share:
      return Share;
    case SettingsIcon::Rate:
      return Rate;
    case SettingsIcon::Market:
      return Market;
    case SettingsIcon::Maker:
      return Maker;
  }
  return Gear;
}

}  // namespace

namespace {
engine::Bitmap DrawSettingsIcon(SettingsIcon icon, int sizePx, bool crossed) {
  const std::function<bool(P)> shape = ShapeOf(icon);
  // The slash, with a transparent margin so it reads over the shape.
  const P s0{0.14f, 0.14f}, s1{0.86f, 0.86f};
  auto inside = [&](P p) {
    if (!crossed) return shape(p);
    const float d = SegmentDistance(p, s0, s1);
    if (d <= 0.045f) return true;
    return d > 0.10f && shape(p);
  };

  // Pixels whose corners and centre agree are taken as wholly in or out; only edge pixels are
  // sampled 4 x 4, which keeps the edges smooth at a fraction of the cost.
  constexpr int kSamples = 4;
  const float step = 1.0f / static_cast<float>(sizePx);
  std::vector<uint8_t> corner(static_cast<size_t>(sizePx + 1) * static_cast<size_t>(sizePx + 1));
  for (int y = 0; y <= sizePx; ++y)
    for (int x = 0; x <= sizePx; ++x)
      corner[static_cast<size_t>(y) * (sizePx + 1) + x] = inside(P{x * step, y * step});
  auto cornerAt = [&](int x, int y) { return corner[static_cast<size_t>(y) * (sizePx + 1) + x]; };

  engine::Bitmap bitmap(sizePx, sizePx);
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      const int corners =
          cornerAt(x, y) + cornerAt(x + 1, y) + cornerAt(x, y + 1) + cornerAt(x + 1, y + 1);
      const bool centre = inside(P{(x + 0.5f) * step, (y + 0.5f) * step});
      int alpha;
      if (corners == 4 && centre) {
        alpha = 255;
      } else if (corners == 0 && !centre) {
        alpha = 0;
      } else {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            if (inside(P{(x + (sx + 0.5f) / kSamples) * step, (y + (sy + 0.5f) / kSamples) * step}))
              ++hits;
        alpha = hits * 255 / (kSamples * kSamples);
      }
      uint8_t* px = bitmap.At(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(alpha);
    }
  }
  return bitmap;
}
}  // namespace

engine::TexturePtr MakeSettingsIcon(SettingsIcon icon, int sizePx, bool crossed) {
  sizePx = std::clamp(sizePx, 8, 1024);
  // One picture per icon, size and slash, shared by every button that shows it while any does.
  static std::mutex mutex;
  static std::map<std::tuple<int, int, bool>, std::weak_ptr<engine::Texture>> made;
  std::lock_guard lock(mutex);
  std::weak_ptr<engine::Texture>& slot = made[{static_cast<int>(icon), sizePx, crossed}];
  if (engine::TexturePtr shared = slot.lock()) return shared;
  // Painted when first drawn: most icons sit in a folded column at start.
  auto picture = std::make_shared<engine::Texture>(
      sizePx, sizePx, [=] { return DrawSettingsIcon(icon, sizePx, crossed); });
  slot = picture;
  return picture;
}

}  // namespace screens
