// A text box: text laid out in its rectangle with a registered font, drawn as one cached texture.
// Right-to-left paragraphs are shaped and ordered here, so boxes take text in logical order.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/text.h"

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

class TextBox : public Component {
 public:
  TextBox() = default;
  explicit TextBox(std::string initialText) : text(std::move(initialText)) {}

  std::string text;
  std::string font = "ui";
  float fontSize = 36;  // canvas units
  Color color = Color::White();
  TextAlign alignment = TextAlign::Auto;  // horizontal
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrapping = true;  // wrap at the rectangle's width, else one line per paragraph
  TextDirection direction = TextDirection::Auto;
  bool raycastTarget = false;
  TextEngine* engine = nullptr;  // the shared engine when null
  // Grows with the scene's text scale as far as the text still fits where it fitted at
  // fontSize (its rectangle, or the room the text took at fontSize when that was more).
  // Off for text whose owner sizes it itself (the verse display).
  bool followsTextScale = true;

  // Lays the text out now at the rectangle's current width (drawing does it when needed).
  void ForceMeshUpdate();
  const TextLayout& layout();
  const std::vector<TextLine>& lines() { return layout().lines; }
  // Byte offset in text of the first character of each line, top to bottom.
  std::vector<size_t> LineFirstCharacters();
  // Width of the text on one line per paragraph, height of the text at the current width.
  Vec2 PreferredSize();

  // Top-left corner of the laid-out text in local units (y up).
  Vec2 LayoutTopLeft();
  // Byte offset of the cluster under a canvas point, or -1.
  int CharacterAtCanvasPoint(Vec2 canvasPoint);
  // Boxes in local units (lower-left corner and size) covering the bytes [start, end).
  std::vector<std::pair<Vec2, Vec2>> LocalBoxes(size_t start, size_t end);
  // What the last draw used; null before the first draw.
  const RenderedText* rendered() const { return rendered_.get(); }

  void Draw(DrawContext& ctx) override;
  bool RaycastTarget() const override { return raycastTarget; }
  void Layout() override { layout(); }

 private:
  TextEngine& Engine() const { return engine ? *engine : TextEngine::Shared(); }
  TextRequest CurrentRequest() const;

  std::shared_ptr<const TextLayout> layout_;
  // What layout_ was chosen for: the request at fontSize, the scale and the rectangle.
  TextRequest fitRequest_;
  float fitScale_ = 0;
  Vec2 fitBox_;
  std::shared_ptr<const RenderedText> rendered_;
};

}  // namespace engine
