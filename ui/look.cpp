/*
 * Builds interface objects by creating a child, setting its rectangle and adding components to it.
 * The small helpers feed the larger ones: a label is an object plus a text box, and a button is an
 * object, a shape and a centred label. When a button is given only a font size, its label colour
 * comes from a contrast calculation on the button's own colour. ShrinkToFit works later, frame by
 * frame, on a text box that already exists.
 */
#include "ui/look.h"

#include <algorithm>
#include <cmath>

#include "engine/rtl_text.h"

namespace ScreenObjFrameWork::look {

engine::SceneObject* AddObject(engine::SceneObject* parent, const std::string& name,
                               engine::Vec2 size, engine::Vec2 position) {
  engine::SceneObject* o = parent->AddChild(name);
  o->rect.sizeDelta = size;
  o->rect.anchoredPosition = position;
  return o;
}

engine::SceneObject* AddStretched(engine::SceneObject* parent, const std::string& name) {
  engine::SceneObject* o = parent->AddChild(name);
  o->rect.Stretch();
  return o;
}

engine::Image* AddShape(engine::SceneObject* o, Paint colour, engine::Image::Shape shape,
                        float cornerRadius, bool raycastTarget) {
  auto* image = o->AddComponent<engine::Image>();
  image->shape = shape;
  image->cornerRadius = cornerRadius;
  image->color = colour.color;
  image->raycastTarget = raycastTarget;
  return image;
}

engine::TextBox* AddText(engine::SceneObject* o, const TextStyle& style,
                         const std::string& arabic) {
  auto* box = o->AddComponent<engine::TextBox>();
  box->font = style.font;
  box->fontSize = style.size;
  box->color = style.color.color;
  box->alignment = style.align;
  // The style has no say in vertical placement: text sits in the middle of its box.
  box->verticalAlignment = engine::VerticalAlign::Middle;
  box->wrapping = style.wraps;
  box->followsTextScale = style.followsTextScale;
  if (!arabic.empty()) engine::SetArabicText(*box, arabic);
  return box;
}

engine::TextBox* AddLabel(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 position, const TextStyle& style,
                          const std::string& arabic) {
  return AddText(AddObject(parent, name, size, position), style, arabic);
}

engine::TextBox* AddLabel(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 position, float fontSize, Paint colour,
                          const std::string& arabic, engine::TextAlign align) {
  return AddLabel(parent, name, size, position,
                  TextStyle{.size = fontSize, .color = colour, .align = align}, arabic);
}

namespace {

// Undoes the sRGB curve for a channel in 0 to 1: a straight line near black, a power curve above
// it. For example, 0.5 becomes about 0.214.
float Channel(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part.
float Luminance(engine::Color c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

}  // namespace

float ContrastRatio(engine::Color a, engine::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  // The lighter colour goes on top, so argument order does not matter. The 0.05 keeps the divisor
  // above zero: white against black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A tie goes to white. On kAccent, white scores about 5.0 and the ink about 2.4, so the label is
// white.
Color LabelColourOn(Paint background) {
  const Color ink = Color::Hex(kInk);
  return ContrastRatio(Color::White(), background.color) >= ContrastRatio(ink, background.color)
             ? Color::White()
             : ink;
}

engine::Button* AddTextButton(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 size, engine::Vec2 position, Paint colour,
                              const std::string& text, const TextStyle& label) {
  engine::SceneObject* o = AddObject(parent, name, size, position);
  // Half the height as radius makes the ends full semicircles: a button 96 high gets 48.
  AddShape(o, colour, engine::Image::Shape::RoundedRectangle, size.y / 2);
  auto* button = o->AddComponent<engine::Button>();
  button->pressScale = 0.95f;
  // The label is centred and 40 narrower than the button, which leaves 20 free at each side.
  AddLabel(o, "label", {size.x - 40, size.y}, {0, 0}, label, text);
  return button;
}

engine::Button* AddTextButton(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 size, engine::Vec2 position, Paint colour,
                              const std::string& text, float fontSize) {
  return AddTextButton(parent, name, size, position, colour, text,
                       TextStyle{.size = fontSize, .color = LabelColourOn(colour)});
}

engine::ScrollView* AddScrollArea(engine::SceneObject* parent, const std::string& name,
                                  engine::Vec2 size, engine::Vec2 position) {
  engine::SceneObject* viewport = AddObject(parent, name, size, position);
  AddShape(viewport, Color::Clear(), engine::Image::Shape::Rectangle, 0);
  viewport->AddComponent<engine::RectMask>();
  auto* scroll = viewport->AddComponent<engine::ScrollView>();
  scroll->movementType = engine::ScrollView::MovementType::Elastic;
  // The content object gets no size or position here; that is left to the caller.
  scroll->content = viewport->AddChild("content");
  return scroll;
}

void SetRtl(engine::TextBox& box, const std::string& text) {
  engine::SetArabicText(box, text);
  // The shaping component keeps the last text it shaped when handed an empty one.
  if (text.empty()) box.text.clear();
}

void ShrinkToFit::Update(float) {
  auto* box = GetComponent<engine::TextBox>();
  if (!box) return;
  auto* shaped = GetComponent<engine::ArabicShapedText>();
  // With a shaping component present, its source text is the one compared, not what the box
  // currently holds.
  const std::string& text = shaped ? shaped->fixedText : box->text;
  if (text != text_) {
    text_ = text;
    box->fontSize = largest;
    fitting_ = true;
    // Measuring waits for a later frame, because the layout still belongs to the old text or size.
    return;
  }
  if (!fitting_) return;
  // The shaping breaks the lines at the box's size: measure only what it made.
  if (shaped && (shaped->OldText != shaped->fixedText || shaped->OldFontSize != box->fontSize))
    return;
  const engine::TextLayout& laid = box->layout();
  const engine::Vec2 room = gameObject().Size();
  // Half a unit of overflow is tolerated. Each pass takes 2 off and stops at the floor: with the
  // defaults, 50 goes to 48, 46 and so on, reaching 26 after twelve passes at most. Once the text
  // fits or the floor is reached, fitting_ goes false and Animating() with it.
  if (box->fontSize > smallest &&
      (laid.contentWidth > room.x + 0.5f || laid.height > room.y + 0.5f))
    box->fontSize = std::max(smallest, box->fontSize - 2);
  else
    fitting_ = false;
}

}  // namespace ScreenObjFrameWork::look
