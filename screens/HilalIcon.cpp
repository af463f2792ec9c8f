#include "screens/HilalIcon.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

namespace {

constexpr unsigned kCounterPill = 0x153c35;  // darker green behind the count

bool InCircle(float x, float y, float cx, float cy, float r) {
  const float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// Unit coordinates, y pointing down: the outer disc less a smaller disc pushed to the upper
// right leaves the crescent.
bool InCrescent(float x, float y) {
  return InCircle(x, y, 0.5f, 0.5f, 0.44f) && !InCircle(x, y, 0.66f, 0.38f, 0.36f);
}

}  // namespace

engine::TexturePtr MakeHilalIcon(int sizePx) {
  sizePx = std::clamp(sizePx, 8, 1024);
  constexpr int kSamples = 4;  // per axis: 16 samples a pixel smooth the edge
  engine::Bitmap bitmap(sizePx, sizePx);
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (InCrescent((x + (sx + 0.5f) / kSamples) / float(sizePx),
                         (y + (sy + 0.5f) / kSamples) / float(sizePx)))
            ++hits;
      uint8_t* px = bitmap.At(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
    }
  }
  return std::make_shared<engine::Texture>(std::move(bitmap));
}

engine::Image* AddHilalIcon(engine::SceneObject* parent, const std::string& name, float side,
                            engine::Vec2 position, unsigned colour) {
  // One picture serves every counter.
  static const engine::TexturePtr picture = MakeHilalIcon(128);
  engine::SceneObject* o = parent->AddChild(name);
  o->rect.sizeDelta = {side, side};
  o->rect.anchoredPosition = position;
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = picture;
  image->preserveAspect = true;
  image->color = engine::Color::Hex(colour);
  image->raycastTarget = false;
  return image;
}

engine::TextBox* AddHilalCounter(engine::SceneObject* parent, const std::string& name,
                                 engine::Vec2 size, engine::Vec2 position) {
  // Drawn at the menu's size (330 x 120) and scaled to `size`.
  const float k = size.y / 120;
  engine::SceneObject* counter = look::AddObject(parent, name, size, position);
  look::AddShape(counter, kCounterPill, engine::Image::Shape::RoundedRectangle, size.y / 2, false);
  AddHilalIcon(counter, "hilalIcon", 86 * k, {size.x / 2 - 60 * k, 0}, look::kGold);
  const float textWidth = size.x - 130 * k;
  engine::TextBox* text =
      look::AddLabel(counter, "hilals", {textWidth, 100 * k},
                     {-size.x / 2 + 20 * k + textWidth / 2, 0}, 58 * k, look::kCard);
  text->direction = engine::TextDirection::Ltr;
  return text;
}

}  // namespace screens
