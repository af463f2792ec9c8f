// The look shared by the settings and levels screens: palette, text and button helpers that
// build objects the way an authored screen would have them.
#pragma once

#include <string>

#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

namespace screens::look {

inline constexpr unsigned kBackground = 0x1d4e45;  // deep green of every screen
inline constexpr unsigned kCard = 0xf7f1e3;        // cream cards and rows
inline constexpr unsigned kInk = 0x1f3b34;         // text on cream
inline constexpr unsigned kAccent = 0x2e7d5b;      // selected and primary buttons
inline constexpr unsigned kGold = 0xf2c14e;        // knobs and markers
inline constexpr unsigned kMuted = 0xc9c2b0;       // switched-off tracks, idle buttons
inline constexpr unsigned kPale = 0xe9dcc0;        // idle option buttons
inline constexpr unsigned kCaption = 0x56655e;     // quiet text on cream (5:1 and more)
inline constexpr unsigned kAccentInk = 0x256b4d;   // the accent as text on cream

// A child object with a size and a position relative to its parent's centre.
engine::SceneObject* AddObject(engine::SceneObject* parent, const std::string& name,
                               engine::Vec2 size, engine::Vec2 position);

// A filled shape; it takes touches unless told otherwise.
engine::Image* AddShape(engine::SceneObject* o, unsigned colour,
                        engine::Image::Shape shape = engine::Image::Shape::RoundedRectangle,
                        float cornerRadius = 24, bool raycastTarget = true);

// A text box in the interface face. Arabic text goes through SetArabicText; other text (digits)
// is set as it is, left to right.
engine::TextBox* AddLabel(engine::SceneObject* parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 position, float fontSize, unsigned colour,
                          const std::string& arabic = {},
                          engine::TextAlign align = engine::TextAlign::Center);

// The contrast ratio of two colours (WCAG 2.1: 1 to 21), and of the two label colours the
// one that reads better on `background`: white or the ink.
float ContrastRatio(engine::Color a, engine::Color b);
unsigned LabelColourOn(unsigned background);

// A rounded button with an Arabic label on it, in the label colour that reads on it.
engine::Button* AddTextButton(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 size, engine::Vec2 position, unsigned colour,
                              const std::string& label, float fontSize = 48);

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

}  // namespace screens::look
