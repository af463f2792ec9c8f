/*
 * Turns a text box's fields into a layout request, keeps the layout chosen for it, and maps that
 * layout's y-down coordinates into y-up local space for hit tests, highlight boxes and drawing.
 * Queries and Draw go through layout(), which compares the current fields with those it last used,
 * so a changed field needs no notification. Draw keeps a second cache, the rendered texture.
 */
#include "engine/textbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextRequest TextBox::CurrentRequest() const {
  TextRequest r;
  r.text = text;
  r.font = font;
  r.size = fontSize;
  r.maxWidth = wrapping ? gameObject().Size().x : 0.0f;
  r.align = alignment;
  r.direction = direction;
  return r;
}

const TextLayout& TextBox::layout() {
  const TextRequest r = CurrentRequest();
  const float scale = followsTextScale ? std::clamp(scene().textScale, 1.0f, 4.0f) : 1.0f;
  const Vec2 box = gameObject().Size();
  // The rectangle counts only while growing: at scale 1 its width already sits in the request when
  // wrapping, and its height has no effect.
  if (layout_ && fitRequest_ == r && fitScale_ == scale && (scale == 1 || fitBox_ == box))
    return *layout_;
  fitRequest_ = r;
  fitScale_ = scale;
  fitBox_ = box;
  // layout_ may hold an enlarged layout, whose request differs from r in size, so it serves as the
  // base only when its own request matches.
  std::shared_ptr<const TextLayout> base =
      layout_ && layout_->request == r ? layout_ : Engine().Layout(r);
  layout_ = base;
  if (scale == 1 || !base->ok) return *layout_;
  // The largest size up to fontSize * scale whose lines stay in the room the text had.
  const float roomWidth = std::max(box.x, base->contentWidth) + 0.5f;
  const float roomHeight = std::max(box.y, base->height) + 0.5f;
  // With fontSize 36 and scale 2 this tries 72, 67.7, 63.6 and so on; if none fits above 36.36,
  // the base layout stays.
  for (float size = fontSize * scale; size > fontSize * 1.01f; size *= 0.94f) {
    TextRequest grown = r;
    grown.size = size;
    std::shared_ptr<const TextLayout> l = Engine().Layout(grown);
    if (l->ok && l->contentWidth <= roomWidth && l->height <= roomHeight) {
      layout_ = l;
      break;
    }
  }
  return *layout_;
}

void TextBox::ForceMeshUpdate() { layout(); }

std::vector<size_t> TextBox::LineFirstCharacters() {
  std::vector<size_t> out;
  for (const auto& l : lines()) out.push_back(l.firstChar);
  return out;
}

Vec2 TextBox::PreferredSize() {
  // The chosen layout's request carries any enlarged size, so width and height are measured at the
  // same size.
  TextRequest r = layout().request;
  float height = layout().height;
  r.maxWidth = 0;
  return {Engine().Layout(r)->contentWidth, height};
}

Vec2 TextBox::LayoutTopLeft() {
  const TextLayout& l = layout();
  SceneObject& o = gameObject();
  Vec2 mn = o.LocalMin(), size = o.Size();
  float x = mn.x;
  // A wrapped layout is as wide as the rectangle and aligns its lines inside itself; an unwrapped
  // one must be shifted as a block.
  if (!wrapping) {
    TextAlign a = alignment;
    if (a == TextAlign::Auto)
      a = (!l.lines.empty() && l.lines.front().rtl) ? TextAlign::Right : TextAlign::Left;
    if (a == TextAlign::Right) x = mn.x + size.x - l.width;
    if (a == TextAlign::Center) x = mn.x + (size.x - l.width) * 0.5f;
  }
  // In the middle case, a rectangle from -50 to 50 and a layout 40 high give a top of 20, leaving
  // 30 on either side.
  float y = verticalAlignment == VerticalAlign::Top      ? mn.y + size.y
            : verticalAlignment == VerticalAlign::Bottom ? mn.y + l.height
                                                         : mn.y + (size.y + l.height) * 0.5f;
  return {x, y};
}

int TextBox::CharacterAtCanvasPoint(Vec2 canvasPoint) {
  Vec2 local = gameObject().LocalToCanvas().Inverse().Apply(canvasPoint);
  Vec2 tl = LayoutTopLeft();
  int c = layout().ClusterAt({local.x - tl.x, tl.y - local.y});
  return c < 0 ? -1 : int(layout().clusters[size_t(c)].byteStart);
}

std::vector<std::pair<Vec2, Vec2>> TextBox::LocalBoxes(size_t start, size_t end) {
  Vec2 tl = LayoutTopLeft();
  auto boxes = layout().RangeBoxes(start, end);
  for (auto& [mn, size] : boxes) mn = {tl.x + mn.x, tl.y - mn.y - size.y};
  return boxes;
}

void TextBox::Draw(DrawContext& ctx) {
  if (!ctx.renderer || text.empty()) return;
  const TextLayout& l = layout();
  if (!l.ok) return;
  // Pixels per local unit, in quarter-octave steps so that a scale animation re-renders rarely.
  const Affine& m = ctx.toCanvas;
  float s = ctx.renderer->mapping().Scale() * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // A collapsed or NaN scale draws nothing and never reaches the logarithm.
  if (!(s > 0) || !std::isfinite(s)) return;
  // For example, s = 1.1 rounds up to 2^0.25, about 1.19, while 1.05 rounds to 1.
  float pixelScale = std::exp2(std::round(std::log2(s) * 4.0f) / 4.0f);
  if (!rendered_ || !(rendered_->layout->request == l.request) ||
      rendered_->pixelScale != pixelScale)
    rendered_ = Engine().Render(l.request, pixelScale);
  if (!rendered_->texture) return;
  Vec2 tl = LayoutTopLeft();
  ctx.Bitmap(*rendered_->texture, {tl.x + rendered_->origin.x, tl.y - rendered_->origin.y},
             rendered_->size, color);
}

}  // namespace engine
