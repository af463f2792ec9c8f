// Keys through the event system: the focus reaches what a tap could press, in reading order,
// Enter presses it as a tap would, handlers take keys in their order, an Escape nobody takes is
// the back key; and the letters of the Arabic (101) keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/focus.h"
#include "engine/platform/keyboard_layout.h"
#include "engine/widgets.h"

using namespace engine;

namespace {

// Drives keyboard input through a real scene: tests place buttons, queue keys on the event system,
// run it, and then read the focus and a shared log of presses. The buttons write their name to
// that log on pointer down and on click, so the order of entries shows how a press was delivered.
// Coordinates grow upwards and to the right, and the expected reading order runs from right to
// left. The last test needs no scene and checks the Arabic letter table directly.
Image* FocusImage(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  SceneObject* o = parent->AddChild(name);
  o->rect.anchoredPosition = pos;
  o->rect.sizeDelta = size;
  return o->AddComponent<Image>();
}

// Builds a 200 by 100 button that appends "down:name;" on pointer down and "name;" on click. The
// listeners keep the log pointer, so the string has to outlive any press.
Button* FocusButton(SceneObject* parent, const std::string& name, Vec2 pos, std::string* log) {
  Image* img = FocusImage(parent, name, pos, {200, 100});
  auto* b = img->gameObject().AddComponent<Button>();
  b->onClick.AddListener([log, name] { *log += name + ";"; });
  b->onPointerDown.AddListener([log, name] { *log += "down:" + name + ";"; });
  return b;
}

// Queuing alone changes nothing the tests can see; the frame that follows delivers the key.
void PressKey(Scene& s, engine::Key k, bool shift = false) {
  s.events().QueueKey(k, shift);
  s.Frame(kFrame);
}

std::vector<std::string> TargetNames(const std::vector<FocusNavigator::Target>& targets) {
  std::vector<std::string> out;
  for (const auto& t : targets) out.push_back(t.object->name());
  return out;
}

// Four buttons in two rows. The log and the scene are members, so every test starts with no focus
// and an empty log.
class KeyFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two rows, read right to left; the lower row sits a little off level.
    FocusButton(&scene.root(), "topLeft", {-300, 400}, &log);
    FocusButton(&scene.root(), "topRight", {300, 400}, &log);
    FocusButton(&scene.root(), "midRight", {300, 0}, &log);
    // This button sits 20 units above midRight yet must still come after it. Sorting by exact
    // height would put midLeft first.
    FocusButton(&scene.root(), "midLeft", {-300, 20}, &log);
    focus = &FocusOf(scene);
  }
  Scene scene;
  std::string log;
  FocusNavigator* focus = nullptr;
};

TEST_F(KeyFocus, TargetsRunInReadingOrderAndLeaveOutWhatATapCannotReach) {
  EXPECT_EQ(TargetNames(focus->Targets()),
            (std::vector<std::string>{"topRight", "topLeft", "midRight", "midLeft"}));
  struct Case {
    const char* what;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    void (*hide)(Scene&, SceneObject&);
  };
  const Case cases[] = {
      {"switched off",
       [](Scene&, SceneObject& o) { o.GetComponent<Button>()->SetInteractable(false); }},
      {"inactive", [](Scene&, SceneObject& o) { o.SetActive(false); }},
      {"under an overlay",
       [](Scene& s, SceneObject& o) {
         // The overlay shares the button's centre and, at 300 by 200, covers all of its 200 by 100
         // area.
         FocusImage(&s.root(), "overlay", o.rect.anchoredPosition, {300, 200});
       }},
      {"in a group that takes no touches",
       [](Scene& s, SceneObject& o) {
         SceneObject* g = s.CreateObject("group");
         g->rect.Stretch();
         g->AddComponent<FadeGroup>()->interactable = false;
         o.SetParent(g);
       }},
      {"masked away",
       [](Scene& s, SceneObject& o) {
         SceneObject* m = s.CreateObject("mask");
         m->rect.sizeDelta = {10, 10};
         // The mask is only 10 by 10 and stands at (-500, -900), far from the button at (0, -300).
         m->rect.anchoredPosition = {-500, -900};
         m->AddComponent<RectMask>();
         o.SetParent(m, true);
       }},
      {"off the canvas",
       [](Scene&, SceneObject& o) {
         o.rect.anchoredPosition = {2000, 0};
       }},
  };
  for (const Case& c : cases) {
    // A fresh scene per case keeps one way of hiding from affecting the next. The button "kept"
    // must stay in the list, so an empty result fails too.
    Scene s;
    std::string l;
    FocusButton(&s.root(), "kept", {0, 300}, &l);
    Button* b = FocusButton(&s.root(), "hidden", {0, -300}, &l);
    c.hide(s, b->gameObject());
    EXPECT_EQ(TargetNames(FocusOf(s).Targets()), std::vector<std::string>{"kept"}) << c.what;
  }
}

TEST_F(KeyFocus, TabShiftTabAndArrowsMoveTheFocusAndEnterPressesAsATap) {
  PressKey(scene, Key::Tab);
  EXPECT_EQ(focus->Focused()->name(), "topRight");
  PressKey(scene, Key::Tab);
  EXPECT_EQ(focus->Focused()->name(), "topLeft");
  PressKey(scene, Key::Tab, true);
  EXPECT_EQ(focus->Focused()->name(), "topRight");
  PressKey(scene, Key::Tab, true);  // round to the last
  EXPECT_EQ(focus->Focused()->name(), "midLeft");
  PressKey(scene, Key::Right);
  EXPECT_EQ(focus->Focused()->name(), "midRight");
  // Up goes by position, not reading order: from midRight the previous target in order would be
  // topLeft, but the one above is topRight.
  PressKey(scene, Key::Up);
  EXPECT_EQ(focus->Focused()->name(), "topRight");
  PressKey(scene, Key::Up);  // nothing above: it stays
  EXPECT_EQ(focus->Focused()->name(), "topRight");
  // Enter and Space both press, which is why the log holds the same pair of entries twice.
  PressKey(scene, Key::Enter);
  PressKey(scene, Key::Space);
  // Pressed as a pointer presses: down, then the click.
  EXPECT_EQ(log, "down:topRight;topRight;down:topRight;topRight;");
  EXPECT_FALSE(scene.events().IsPointerDown());
}

TEST_F(KeyFocus, AFocusThatWentComesBackOnTheNearestTargetWithoutAPress) {
  PressKey(scene, Key::Tab);
  PressKey(scene, Key::Tab);
  SceneObject* left = focus->Focused();
  ASSERT_EQ(left->name(), "topLeft");
  left->SetActive(false);
  // The focus is gone as soon as its object is inactive, with no frame run in between.
  EXPECT_EQ(focus->Focused(), nullptr);
  // Ten units from the lost button on each axis, so it is much nearer than topRight, the first
  // target in reading order.
  FocusButton(&scene.root(), "inItsPlace", {-290, 390}, &log);
  // This Enter only brings the focus back. Pressing as well would activate a button the player had
  // not yet seen focused, so the log must stay empty.
  PressKey(scene, Key::Enter);
  ASSERT_NE(focus->Focused(), nullptr);
  EXPECT_EQ(focus->Focused()->name(), "inItsPlace");
  EXPECT_EQ(log, "");
}

// Takes the keys it is told to, before the focus.
class KeyTaker : public Component, public IKeyHandler {
 public:
  // Compared with each event's key. Left at None, it claims events that carry no key, such as
  // text.
  engine::Key takes = engine::Key::None;
  // Not owned, and written on every event without a null check, so it must be set before the first
  // key arrives.
  std::vector<std::string>* seen = nullptr;
  bool OnKey(const KeyEvent& e) override {
    seen->push_back(e.key == engine::Key::None ? "text:" + e.text : "key");
    return e.key == takes;
  }
};

TEST_F(KeyFocus, HandlersComeFirstAndAnEscapeNobodyTakesIsTheBackKey) {
  std::vector<std::string> seen;
  auto* taker = scene.CreateObject("taker")->AddComponent<KeyTaker>();
  taker->seen = &seen;
  taker->takes = engine::Key::Tab;
  PressKey(scene, Key::Tab);
  EXPECT_EQ(focus->Focused(), nullptr);  // the handler had it
  scene.events().QueueKey(Key::Escape);
  scene.events().Process();
  EXPECT_TRUE(scene.backKeyPressed);
  taker->takes = engine::Key::Escape;
  // Cleared by hand, since the first Escape set it and the check below would otherwise read that
  // old value.
  scene.backKeyPressed = false;
  scene.events().QueueKey(Key::Escape);
  scene.events().Process();
  EXPECT_FALSE(scene.backKeyPressed);
  scene.events().QueueText("ب");
  scene.events().Process();
  EXPECT_EQ(seen.back(), "text:ب");
  // Off, it hears nothing.
  taker->SetEnabled(false);
  const size_t heard = seen.size();
  PressKey(scene, Key::Tab);
  EXPECT_EQ(seen.size(), heard);
  // With the handler disabled, the same Tab that it took earlier now reaches the focus and lands
  // on the first target.
  EXPECT_EQ(focus->Focused()->name(), "topRight");
}

TEST(ArabicKeys, TheArabic101KeysTypeTheirLetters) {
  struct Case {
    int usbKey;
    bool shift;
    // A string and not a single character, because key 5 types two letters, lam and alef. Empty
    // means the key gives no letter in that shift state.
    const char* letters;
  };
  // USB usage ids: a = 4 ... z = 29; ; = 51, ' = 52, ` = 53, , = 54, . = 55, / = 56.
  const Case cases[] = {
      {20, false, "ض"}, {4, false, "ش"},  {11, false, "ا"}, {11, true, "أ"},
      {28, true, "إ"},  {17, true, "آ"},  {17, false, "ى"}, {16, false, "ة"},
      {5, false, "لا"}, {51, false, "ك"}, {52, false, "ط"}, {53, false, "ذ"},
      {54, false, "و"}, {56, false, "ظ"}, {30, false, ""},  {20, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Arabic101Letters(c.usbKey, c.shift), c.letters) << c.usbKey << " shift " << c.shift;
  EXPECT_TRUE(HasArabicLetter("ب"));
  // One Arabic letter anywhere is enough. The é below is outside ASCII as well, so testing for
  // non-ASCII bytes would not do.
  EXPECT_TRUE(HasArabicLetter("xب"));
  EXPECT_FALSE(HasArabicLetter("b"));
  EXPECT_FALSE(HasArabicLetter("é"));
}

}  // namespace
