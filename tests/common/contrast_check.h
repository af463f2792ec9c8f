// Contrast of what a still shows: every text box and every tinted icon drawn in a subtree,
// its colour against the background the still shows around it (the commonest colour of its
// box that is not its own), by the WCAG 2.1 ratio: 4.5:1 for text, 3:1 for large text and
// icons.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

namespace contrast {

inline double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double Luminance(engine::Color c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
inline double Ratio(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Large text: 24 CSS pixels, or 18.66 bold. The 1080-unit canvas spans a 360-pixel-wide
// phone, 3 units to a pixel; the interface face is bold.
inline bool LargeText(float canvasSize, const std::string& font) {
  const bool bold = font != "verse";
  return canvasSize >= (bold ? 56.0f : 72.0f);
}

struct Finding {
  std::string what;  // object path and text
  double ratio = 0;
  double required = 0;
  engine::Color colour, background;
};

struct Report {
  std::vector<Finding> checked;
  // Texts whose lines run past their own box: a word too long for its width, more lines than
  // its height holds (one line may be taller than its box: it is centred on it).
  std::vector<std::string> overflows;
  std::vector<Finding> failures() const {
    std::vector<Finding> out;
    for (const Finding& f : checked)
      if (f.ratio + 1e-6 < f.required) out.push_back(f);
    return out;
  }
  std::string Describe() const {
    std::ostringstream s;
    for (const Finding& f : failures())
      s << f.what << ": " << f.ratio << " < " << f.required << " (colour " << int(f.colour.r * 255)
        << "," << int(f.colour.g * 255) << "," << int(f.colour.b * 255) << " on "
        << int(f.background.r * 255) << "," << int(f.background.g * 255) << ","
        << int(f.background.b * 255) << ")\n";
    return s.str();
  }
};

inline std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::SceneObject* p = o.parent(); p && p->parent(); p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

// Opacity the fade groups of the object and its parents give it.
inline float Opacity(const engine::SceneObject& o) {
  float a = 1;
  for (const engine::SceneObject* p = &o; p; p = p->parent())
    if (auto* g = p->GetComponent<engine::FadeGroup>()) {
      a *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  return a;
}

class Checker {
 public:
  Checker(const engine::Bitmap& pixels, const engine::CanvasMapping& mapping)
      : pixels_(pixels), mapping_(mapping) {}

  // Checks every text box and tinted icon drawn under root.
  void Check(engine::SceneObject& root, Report& report) {
    std::vector<engine::TextBox*> boxes;
    root.GetComponentsInChildren(boxes);
    for (engine::TextBox* box : boxes) CheckText(*box, report);
    std::vector<engine::Image*> images;
    root.GetComponentsInChildren(images);
    for (engine::Image* image : images) CheckIcon(*image, report);
  }

 private:
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool ok() const { return x1 > x0 + 2 && y1 > y0 + 2; }
  };

  static bool Drawn(const engine::Component& c) {
    const engine::SceneObject& o = c.gameObject();
    return c.enabled() && o.activeInHierarchy() && Opacity(o) > 0.9f;
  }

  // The pixel box of a local rectangle (lower-left corner and size), grown by `margin` pixels;
  // not ok when it leaves the picture.
  PixelBox ToPixels(const engine::SceneObject& o, engine::Vec2 mn, engine::Vec2 size,
                    int margin) const {
    const engine::Affine m = o.LocalToCanvas();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (engine::Vec2 corner :
         {mn, mn + engine::Vec2{size.x, 0}, mn + engine::Vec2{0, size.y}, mn + size}) {
      const engine::Vec2 p = mapping_.ToPixel(m.Apply(corner));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    PixelBox b{int(std::floor(x0)) - margin, int(std::floor(y0)) - margin,
               int(std::ceil(x1)) + margin, int(std::ceil(y1)) + margin};
    if (b.x0 < 0 || b.y0 < 0 || b.x1 > pixels_.width || b.y1 > pixels_.height) return {};
    return b;
  }

  // Whether a mask above the object cuts into the box.
  bool Clipped(const engine::SceneObject& o, const PixelBox& b) const {
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) {
      if (!p->GetComponent<engine::RectMask>()) continue;
      const PixelBox m = ToPixels(*p, p->LocalMin(), p->Size(), 0);
      if (!m.ok() || b.x0 + 3 < m.x0 || b.y0 + 3 < m.y0 || b.x1 - 3 > m.x1 || b.y1 - 3 > m.y1)
        return true;
    }
    return false;
  }

  // The commonest colour of the box that is not near `own`; `own` when almost all of it is.
  engine::Color Background(const PixelBox& b, engine::Color own) const {
    struct Bucket {
      int n = 0;
      double sum[3] = {0, 0, 0};
    };
    std::map<int, Bucket> buckets;
    int all = 0, others = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x, ++all) {
        const uint8_t* p = pixels_.At(x, y);
        const double dr = p[0] - own.r * 255, dg = p[1] - own.g * 255, db = p[2] - own.b * 255;
        if (dr * dr + dg * dg + db * db < 40 * 40) continue;
        ++others;
        Bucket& bucket = buckets[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
        bucket.n++;
        for (int k = 0; k < 3; ++k) bucket.sum[k] += p[k];
      }
    if (others * 10 < all || buckets.empty()) return own;
    auto best = std::max_element(
        buckets.begin(), buckets.end(),
        [](const auto& lhs, const auto& rhs) { return lhs.second.n < rhs.second.n; });
    const Bucket& top = best->second;
    return {float(top.sum[0] / top.n / 255), float(top.sum[1] / top.n / 255),
            float(top.sum[2] / top.n / 255), 1};
  }

  static engine::Color Over(engine::Color c, engine::Color back) {
    return engine::LerpColor(back, {c.r, c.g, c.b, 1}, c.a);
  }

  void CheckText(engine::TextBox& box, Report& report) {
    if (!Drawn(box)) return;
    const std::string& text = box.text;
    if (text.find_first_not_of(" \n\t") == std::string::npos) return;
    if (box.color.a * Opacity(box.gameObject()) < 0.9f) return;
    auto boxes = box.LocalBoxes(0, text.size());
    if (boxes.empty()) return;
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (auto& [mn, size] : boxes) {
      lo = {std::min(lo.x, mn.x), std::min(lo.y, mn.y)};
      hi = {std::max(hi.x, mn.x + size.x), std::max(hi.y, mn.y + size.y)};
    }
    const PixelBox b = ToPixels(box.gameObject(), lo, hi - lo, 3);
    if (!b.ok() || Clipped(box.gameObject(), b))
      return;  // not drawn whole: scrolled or folded away
    const engine::Vec2 room = box.gameObject().Size();
    if (box.wrapping && (box.layout().contentWidth > room.x + 1 ||
                         (box.lines().size() > 1 && box.layout().height > room.y + 1)))
      report.overflows.push_back(PathOf(box.gameObject()) + " \"" + text.substr(0, 40) +
                                 "\": " + std::to_string(box.layout().contentWidth) + " x " +
                                 std::to_string(box.layout().height) + " in " +
                                 std::to_string(room.x) + " x " + std::to_string(room.y));
    const engine::Color back0 = Background(b, box.color);
    const engine::Color colour = Over(box.color, back0);
    const engine::Color back = Background(b, colour);
    const float scale = std::sqrt(
        std::fabs(box.gameObject().LocalToCanvas().a * box.gameObject().LocalToCanvas().d));
    Finding f;
    f.what = PathOf(box.gameObject()) + " \"" + text.substr(0, 40) + "\"";
    f.colour = colour;
    f.background = back;
    f.ratio = Ratio(colour, back);
    f.required = LargeText(box.fontSize * scale, box.font) ? 3.0 : 4.5;
    report.checked.push_back(f);
  }

  // A tinted icon: a picture white in every pixel it covers, drawn in the image's colour.
  void CheckIcon(engine::Image& image, Report& report) {
    if (!Drawn(image) || !image.sprite || image.color.a < 0.9f) return;
    const engine::Bitmap& picture = image.sprite->pixels();
    for (int y = 0; y < picture.height; y += 3)
      for (int x = 0; x < picture.width; x += 3) {
        const uint8_t* p = picture.At(x, y);
        if (p[3] > 0 && (p[0] < 250 || p[1] < 250 || p[2] < 250)) return;  // a coloured picture
      }
    const engine::SceneObject& o = image.gameObject();
    const PixelBox b = ToPixels(o, o.LocalMin(), o.Size(), 0);
    if (!b.ok() || Clipped(o, b)) return;
    const engine::Color back = Background(b, image.color);
    Finding f;
    f.what = PathOf(o) + " (icon)";
    f.colour = image.color;
    f.background = back;
    f.ratio = Ratio(image.color, back);
    f.required = 3.0;
    report.checked.push_back(f);
  }

  const engine::Bitmap& pixels_;
  engine::CanvasMapping mapping_;
};

}  // namespace contrast
