// Components that keep right-to-left text in text boxes: shaped, read right to left, wrapped
// with its first words on the top line.
//
// TextBox shapes and orders right-to-left text itself, so these components hand it the text in
// logical order; what they add is their life cycle (refresh on change, copy from another box,
// re-shape when the box or the screen changes) and the text options (vowel marks, digits).
// After a box has laid the text out they write its lines back with explicit line breaks, so the
// text of the box reads line by line, top line first.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/textbox.h"

namespace engine {

// The text as a box should get it: Arabic vowel and Quranic annotation marks dropped unless
// showTashkeel, the digits 0-9 turned into U+0660..U+0669 when useHinduNumbers, "\r" removed.
std::string PrepareArabicText(const std::string& text, bool showTashkeel, bool useHinduNumbers);

// Shows `text` in the text box on the same object; restarts its refresh whenever text changes.
class RtlText : public Component {
 public:
  std::string text;  // logical order
  bool multiline = true;
  std::string originalString;  // the text last shown
  Ref<TextBox> label;
  std::string visualString;  // what the box was given for it

  const std::string& Text() const { return text; }
  void SetText(const std::string& value) { text = value; }
  // A change of text starts a refresh routine, which keeps the frames coming by itself.
  bool Animating() const override { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;

 private:
  void Restart();
  Routine Refresh();
  RoutineId refresh_ = 0;
};

// Copies the text of another box into the RtlText of this object every frame.
class TextToRtlText : public Component {
 public:
  Ref<TextBox> textToCopyFrom;
  Ref<RtlText> rtlText;
  bool Animating() const override { return copied_; }

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  bool copied_ = false;  // the last Update changed the text
};

// Keeps the box on the same object showing fixedText, shaped again whenever the text, the font
// size, the box or a parent rectangle, the enabled state or the screen size changed.
class ArabicShapedText : public Component {
 public:
  struct ParentRect {
    const SceneObject* object = nullptr;
    Vec2 size;
    bool operator==(const ParentRect&) const = default;
  };

  std::string fixedText;
  bool ShowTashkeel = false;
  bool UseHinduNumbers = false;

  // What the last shaping saw.
  std::string OldText;
  float OldFontSize = 0;
  Vec2 OldDeltaSize;
  bool OldEnabled = false;
  std::vector<ParentRect> OldRectTransformParents;
  Vec2 OldScreenRect;
  bool OldShowTashkeel = false, OldUseHinduNumbers = false;
  bool isInitilized = false;

  // Number of times the box was shaped; one comparison pass per frame costs nothing more.
  int shapeCount() const { return shapeCount_; }
  bool Animating() const override { return shapedLast_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  std::vector<ParentRect> ParentChain() const;
  bool Unchanged() const;
  void Shape();
  Ref<TextBox> box_;
  int shapeCount_ = 0;
  bool shapedLast_ = false;  // the last Update shaped the box again
};

// Gives the box the interface face ("Fonts & Materials/Changa-Bold SDF") and hands its text to
// the box's ArabicShapedText, adding one when the box has none.
void SetArabicText(TextBox& box, const std::string& text);

}  // namespace engine
