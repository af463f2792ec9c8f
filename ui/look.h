// The kit every screen is built with: the menus' palette, and helpers that build objects the way
// an authored screen would have them. A text box built here is one line per paragraph unless its
// style says it wraps, so each screen states what its text does.
#pragma once

#include <string>

#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_scroll.h"

namespace ScreenObjFrameWork::look {

using engine::Color;

// The menus and popups. The game screen has a darker palette of its own.
inline constexpr unsigned kBackground = 0x1d4e45;  // deep green of every screen
inline constexpr unsigned kCard = 0xf7f1e3;        // cream cards and rows
inline constexpr unsigned kInk = 0x1f3b34;         // text on cream
inline constexpr unsigned kAccent = 0x2e7d5b;      // selected and primary buttons
inline constexpr unsigned kGold = 0xf2c14e;        // knobs and markers
inline constexpr unsigned kMuted = 0xc9c2b0;       // switched-off tracks, idle buttons
inline constexpr unsigned kPale = 0xe9dcc0;        // idle option buttons
inline constexpr unsigned kCaption = 0x56655e;     // quiet text on cream (5:1 and more)
inline constexpr unsigned kAccentInk = 0x256b4d;   // the accent as text on cream

// A colour as the screens write it, 0xRRGGBB, or an engine colour (with its alpha).
struct Paint {
  constexpr Paint(unsigned rgb) : color(Color::Hex(rgb)) {}
  constexpr Paint(Color c) : color(c) {}
  Color color;
};

// How a text box lays its text out.
struct TextStyle {
  float size = 36;
  Paint color = Color::White();
  bool wraps = false;       // else one line per paragraph
  const char* font = "ui";  // for text set as it is: Arabic set here takes the interface face
  engine::TextAlign align = engine::TextAlign::Center;
  // Off for text whose owner sizes it itself, the player's text size included.
  bool followsTextScale = true;
};

// A child object with a size and a position relative to its parent's centre.
engine::SceneObject* AddObject(engine::SceneObject* parent, const std::string& name,
                               engine::Vec2 size, engine::Vec2 position = {});

// A child object that fills its parent.
engine::SceneObject* AddStretched(engine::SceneObject* parent, const std::string& name);

// A filled shape; it takes touches unless told otherwise.
engine::Image* AddShape(engine::SceneObject* o, Paint colour,
                        engine::Image::Shape shape = engine::Image::Shape::RoundedRectangle,
                        float cornerRadius = 24, bool raycastTarget = true);

// A text box on `o` itself. Arabic text goes through SetArabicText; text that needs no shaping
// (digits, a lone letter) is set on the returned box as it is.
engine::TextBox* AddText(engine::SceneObject* o, const TextStyle& style,
                         const std::string& arabic = {});

// A text box on a new child.
engine::TextBox* AddLabel(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 position, const TextStyle& style,
                          const std::string& arabic = {});
// The same in the interface face, on one line.
engine::TextBox* AddLabel(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 position, float fontSize, Paint colour,
                          const std::string& arabic = {},
                          engine::TextAlign align = engine::TextAlign::Center);

// The contrast ratio of two colours (WCAG 2.1: 1 to 21), and of the two label colours the
// one that reads better on `background`: white or the ink.
float ContrastRatio(Color a, Color b);
Color LabelColourOn(Paint background);

// A rounded button with an Arabic label on it, in the label colour that reads on it, or in the
// colour and size of `label`.
engine::Button* AddTextButton(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 size, engine::Vec2 position, Paint colour,
                              const std::string& text, float fontSize = 48);
engine::Button* AddTextButton(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 size, engine::Vec2 position, Paint colour,
                              const std::string& text, const TextStyle& label);

// A clipped area whose child "content" scrolls with an elastic edge. It is clear, but takes the
// drags that land between its rows.
engine::ScrollView* AddScrollArea(engine::SceneObject* parent, const std::string& name,
                                  engine::Vec2 size, engine::Vec2 position);

// Sets Arabic text through the interface face; an empty text also empties what the box shows.
void SetRtl(engine::TextBox& box, const std::string& text);

// Shrinks the font of the text box beside it, a step a frame once the text is shaped, until
// its lines fit the box's width and height, down to `smallest`; a new text starts again from
// `largest`. For messages that carry a word no line can break, such as a folder's path.
class ShrinkToFit : public engine::Component {
 public:
  float largest = 50;
  float smallest = 26;
  bool Animating() const override { return fitting_; }

 protected:
  void Update(float dt) override;

 private:
  std::string text_;  // the text being fitted
  bool fitting_ = false;
};

}  // namespace ScreenObjFrameWork::look
