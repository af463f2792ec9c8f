// Pointer delivery through widgets: topmost accepting element, fade groups, buttons, and the
// click-or-drag decision inside a scroll view, and a press held by the keyboard giving way.
#include <gtest/gtest.h>

#include <string>

#include "common/frame.h"
#include "engine/widgets.h"
#include "engine/widgets_scroll.h"

using namespace engine;

namespace {

Image* AddImage(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  SceneObject* o = parent->AddChild(name);
  o->rect.anchoredPosition = pos;
  o->rect.sizeDelta = size;
  return o->AddComponent<Image>();
}

Button* AddButton(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                  std::string* clicked) {
  Image* img = AddImage(parent, name, pos, size);
  auto* b = img->gameObject().AddComponent<Button>();
  b->onClick.AddListener([clicked, name] { *clicked += name + ";"; });
  return b;
}

void Tap(Scene& s, Vec2 p) {
  s.events().QueueDown(p);
  s.events().QueueUp(p);
  s.Frame(kFrame);
}

}  // namespace

// Two overlapping buttons; the upper one sits in a group whose settings vary.
struct OverlapCase {
  const char* name;
  bool upperRaycast;
  bool groupBlocks;
  bool groupInteractable;
  const char* expected;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, TopmostAcceptingElementGetsTheClick) {
  const OverlapCase& c = GetParam();
  Scene scene;
  std::string clicked;
  AddButton(&scene.root(), "lower", {0, 0}, {300, 300}, &clicked);
  SceneObject* group = scene.CreateObject("group");
  group->rect.Stretch();
  auto* fg = group->AddComponent<FadeGroup>();
  fg->blocksRaycasts = c.groupBlocks;
  fg->interactable = c.groupInteractable;
  Button* upper = AddButton(group, "upper", {0, 0}, {300, 300}, &clicked);
  upper->GetComponent<Image>()->raycastTarget = c.upperRaycast;
  scene.Frame(kFrame);

  Tap(scene, {10, 10});
  EXPECT_EQ(clicked, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    FadeGroups, OverlapTest,
    ::testing::Values(OverlapCase{"upper_takes_it", true, true, true, "upper;"},
                      OverlapCase{"not_a_target", false, true, true, "lower;"},
                      OverlapCase{"group_lets_touches_through", true, false, true, "lower;"},
                      // A non-interactable group still catches the touch: nothing reacts.
                      OverlapCase{"group_not_interactable", true, true, false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FadeGroupTest, IgnoreParentGroupsRestoresInteraction) {
  Scene scene;
  std::string clicked;
  SceneObject* outer = scene.CreateObject("outer");
  outer->rect.Stretch();
  outer->AddComponent<FadeGroup>()->interactable = false;
  SceneObject* inner = outer->AddChild("inner");
  inner->rect.Stretch();
  auto* innerGroup = inner->AddComponent<FadeGroup>();
  AddButton(inner, "b", {0, 0}, {200, 200}, &clicked);
  scene.Frame(kFrame);

  Tap(scene, {0, 0});
  EXPECT_EQ(clicked, "");
  innerGroup->ignoreParentGroups = true;
  Tap(scene, {0, 0});
  EXPECT_EQ(clicked, "b;");
}

TEST(FadeGroupTest, AlphaMultipliesDownTheTree) {
  FadeGroup a, b;
  a.alpha = 0.5f;
  b.alpha = 0.4f;
  SubtreeState s;
  a.ApplyToSubtree(s);
  b.ApplyToSubtree(s);
  EXPECT_FLOAT_EQ(s.alpha, 0.2f);
  b.ignoreParentGroups = true;
  SubtreeState t;
  a.ApplyToSubtree(t);
  b.ApplyToSubtree(t);
  EXPECT_FLOAT_EQ(t.alpha, 0.4f);
}

TEST(ButtonTest, ClickNeedsReleaseOverTheButtonAndInteractable) {
  Scene scene;
  std::string clicked;
  Button* b = AddButton(&scene.root(), "b", {0, 0}, {200, 200}, &clicked);
  scene.Frame(kFrame);

  scene.events().QueueDown({0, 0});
  scene.events().QueueUp({500, 500});  // released elsewhere
  scene.Frame(kFrame);
  EXPECT_EQ(clicked, "");

  b->SetInteractable(false);
  Tap(scene, {0, 0});
  EXPECT_EQ(clicked, "");
  b->SetInteractable(true);
  Tap(scene, {0, 0});
  EXPECT_EQ(clicked, "b;");
}

TEST(ButtonTest, PressTintsAndScalesUntilRelease) {
  Scene scene;
  std::string clicked;
  Button* b = AddButton(&scene.root(), "b", {0, 0}, {200, 200}, &clicked);
  b->pressScale = 0.9f;
  Image* img = b->GetComponent<Image>();
  scene.Frame(kFrame);

  scene.events().QueueDown({0, 0});
  scene.Frame(kFrame);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(img->tint, b->pressedTint);
  EXPECT_FLOAT_EQ(b->rect().localScale.x, 0.9f);
  EXPECT_EQ(img->color, Color::White());  // the colour itself stays for colour animations

  scene.events().QueueUp({0, 0});
  scene.Frame(kFrame);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(img->tint, Color::White());
  EXPECT_FLOAT_EQ(b->rect().localScale.x, 1.0f);
}

class ScrollButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = scene.CreateObject("view");
    view->rect.sizeDelta = {600, 1000};
    view->AddComponent<Image>()->color = Color::Clear();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollView>();
    scroll->movementType = ScrollView::MovementType::Clamped;
    scroll->inertia = false;
    content = view->AddChild("content");
    content->rect.anchorMin = {0, 1};
    content->rect.anchorMax = {1, 1};
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 3000};
    scroll->content = content;
    // A button near the top of the content, centred at canvas (0, 400).
    button = AddButton(content, "row", {0, -100}, {500, 150}, &clicked);
    button->rect().anchorMin = button->rect().anchorMax = {0.5f, 1};
    scene.Frame(kFrame);
  }
  Scene scene;
  SceneObject* view = nullptr;
  SceneObject* content = nullptr;
  ScrollView* scroll = nullptr;
  Button* button = nullptr;
  std::string clicked;
};

TEST_F(ScrollButtonTest, TapClicksAndDragScrollsWithoutClicking) {
  Tap(scene, {0, 400});
  EXPECT_EQ(clicked, "row;");

  scene.events().QueueDown({0, 400});
  scene.events().QueueMove({0, 405});  // under the drag threshold: still a tap
  scene.events().QueueUp({0, 405});
  scene.Frame(kFrame);
  EXPECT_EQ(clicked, "row;row;");

  scene.events().QueueDown({0, 400});
  scene.events().QueueMove({0, 450});
  scene.events().QueueMove({0, 600});
  scene.events().QueueUp({0, 600});
  scene.Frame(kFrame);
  EXPECT_EQ(clicked, "row;row;");  // the drag gave up the click
  EXPECT_NEAR(content->rect.anchoredPosition.y, 200, 0.01f);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ScrollButtonTest, MaskClipsTouchesOutsideTheViewport) {
  // Move the row below the viewport's bottom edge (canvas y -500): it is not hit there.
  button->rect().anchoredPosition = {0, -1200};
  scene.Frame(kFrame);
  Tap(scene, {0, -700});
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(scene.events().Raycast({0, -700}), nullptr);
}

namespace {

// Writes down every pointer call it gets, a broken-off up marked "cancel".
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IDragHandler {
 public:
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note(e.cancelled ? "cancel" : "up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const PointerEvent&) override {}
  void OnEndDrag(const PointerEvent& e) override { Note(e.cancelled ? "endCancel" : "end", e); }
  float DragThreshold() const override { return 0; }
  std::string log;

 private:
  void Note(const char* what, const PointerEvent& e) {
    log += std::string(what) + ":" + std::to_string(e.pointerId) + ";";
  }
};

}  // namespace

// A press the keyboard's pointer holds (a letter typed onto the board) must not lock out the
// mouse or a finger: their press breaks it off first, as a cancel, and is then taken.
TEST(HeldKeyboardPress, ARealPointerGoingDownBreaksItOffAndIsTaken) {
  const int kKeys = EventSystem::kKeyboardPointer;
  struct Case {
    const char* what;
    int holder;         // the pointer holding the press on the pad
    bool dragged;       // the holder moved on the pad first
    const char* pad;    // what the pad was told
    const char* other;  // what the button was clicked with
    bool heldAfter;     // the holder still has the press after the tap
  };
  const Case cases[] = {
      {"the keyboard's press is cancelled, no click", kKeys, false, "down:1000;cancel:1000;", "b;",
       false},
      {"a drag the keyboard made ends cancelled", kKeys, true,
       "down:1000;begin:1000;cancel:1000;endCancel:1000;", "b;", false},
      {"a finger's press keeps the board: one pointer at a time", 5, false, "down:5;", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    std::string clicked;
    Image* padImage = AddImage(&scene.root(), "pad", {0, -300}, {400, 400});
    auto* pad = padImage->gameObject().AddComponent<PointerLog>();
    AddButton(&scene.root(), "b", {0, 400}, {200, 200}, &clicked);
    scene.Frame(kFrame);

    EventSystem& events = scene.events();
    events.SendDown({0, -300}, c.holder);
    if (c.dragged) events.SendMove({50, -300}, c.holder);
    Tap(scene, {0, 400});
    EXPECT_EQ(pad->log, c.pad);
    EXPECT_EQ(clicked, c.other);
    EXPECT_EQ(events.IsPointerDown(c.holder), c.heldAfter);
    EXPECT_EQ(events.IsPointerDown(), c.heldAfter) << "the tap's own press is let go";
    // The up the holder sends later finds nothing to end.
    pad->log.clear();
    events.SendUp({0, -300}, c.holder);
    EXPECT_EQ(pad->log, c.heldAfter ? "up:5;click:5;" : "");
  }
}
