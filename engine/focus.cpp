/*
 * Finds the scene objects the keyboard may focus, moves the focus among them and draws a frame
 * around the focused one. Targets and Reachable both walk the scene from its root on each call, so
 * the answer follows the scene as it stands and no list can go stale. OnKey turns keys into Step,
 * Move, Press or a wheel event. These share focused_, which may point at an object no longer
 * reachable, and lastFocus_ with hadFocus_, from which Regain and Move carry on when that happens.
 */
#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/widgets.h"
#include "engine/widgets_scroll.h"

namespace engine {

namespace {

// One enabled, living component that accepts is enough. A button that is not interactable does not
// rule the object out, since another component may still be focusable.
bool CanTakeFocus(const SceneObject& o) {
  for (auto& c : o.components()) {
    if (!c->enabled() || c->IsDestroyed()) continue;
    if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->interactable) return true;
    if (auto* f = dynamic_cast<const IFocusable*>(c.get()); f && f->CanFocus()) return true;
  }
  return false;
}

// Canvas bounds of o's rectangle under toCanvas, cut to clip and the canvas; false when
// nothing is left.
bool VisibleBounds(const SceneObject& o, const Affine& toCanvas, const ClipRect& clip, Vec2 canvas,
                   Vec2& lo, Vec2& hi) {
  const Vec2 mn = o.LocalMin(), sz = o.Size();
  const Vec2 corners[4] = {mn, {mn.x + sz.x, mn.y}, mn + sz, {mn.x, mn.y + sz.y}};
  lo = hi = toCanvas.Apply(corners[0]);
  // All four corners are mapped, because under a rotation any of them can become the extreme one.
  for (const Vec2& c : corners) {
    const Vec2 p = toCanvas.Apply(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  if (clip.enabled) {
    lo = {std::max(lo.x, clip.min.x), std::max(lo.y, clip.min.y)};
    hi = {std::min(hi.x, clip.max.x), std::min(hi.y, clip.max.y)};
  }
  // The canvas has its origin in the middle, so a width of 1000 runs from -500 to 500.
  lo = {std::max(lo.x, -canvas.x / 2), std::max(lo.y, -canvas.y / 2)};
  hi = {std::min(hi.x, canvas.x / 2), std::min(hi.y, canvas.y / 2)};
  // Cutting a rectangle that lies wholly outside leaves hi below lo; the negative difference fails
  // this test too. Slivers of one unit or less count as invisible.
  return hi.x - lo.x > 1 && hi.y - lo.y > 1;
}

// A press at p lands in o's subtree, on a handler that takes it now.
bool TapReaches(Scene& scene, const SceneObject& o, Vec2 p) {
  bool interactable = false;
  SceneObject* hit = scene.events().Raycast(p, &interactable);
  // The hit may be a descendant, such as a label on a button. Something else lying over the tested
  // point makes the object unreachable, even if its edges still show.
  if (!hit || !interactable || (hit != &o && !hit->IsChildOf(&o))) return false;
  Component* handler = FindHandler<IPointerClickHandler>(hit);
  if (!handler) handler = FindHandler<IPointerDownHandler>(hit);
  if (!handler) return false;
  if (auto* button = dynamic_cast<Button*>(handler)) return button->interactable;
  return true;
}

struct FocusWalk {
  Scene& scene;
  const SceneObject* only = nullptr;  // look for this one object
  std::vector<FocusNavigator::Target> found;

  // Takes state by value, so what an object's components change applies to itself and its
  // descendants but not to its siblings.
  void Visit(SceneObject& o, const Affine& parent, SubtreeState state) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    const Affine toCanvas = parent * o.LocalToParent();
    for (auto& c : o.components())
      if (c->enabled() && !c->IsDestroyed()) c->ApplyToSubtree(state);
    // Leaving here drops the whole subtree, not just this object.
    if (!state.blocksRaycasts || !state.interactable || state.alpha <= 0.01f) return;
    // When only is set the walk still covers its ancestors, because their transforms, masks and
    // states decide whether it can be reached.
    if ((!only || only == &o) && CanTakeFocus(o)) {
      FocusNavigator::Target t{&o, {}, {}};
      // VisibleBounds has to come first: it fills the bounds whose centre TapReaches then probes.
      if (VisibleBounds(o, toCanvas, state.clip, scene.canvasSize(), t.lo, t.hi) &&
          TapReaches(scene, o, t.Centre()))
        found.push_back(t);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), toCanvas, state);
  }
};

}  // namespace

std::vector<FocusNavigator::Target> FocusNavigator::Targets() const {
  FocusWalk walk{scene(), nullptr, {}};
  walk.Visit(scene().root(), Affine{}, SubtreeState{});
  std::vector<Target> all = std::move(walk.found);
  // Rows: a target starts a new row when its middle lies below the row's first one by more
  // than half that one's height.
  std::sort(all.begin(), all.end(),
            [](const Target& a, const Target& b) { return a.Centre().y > b.Centre().y; });
  std::vector<Target> out;
  size_t rowStart = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    // The end index closes the last row and is tested first, so all[i] is not read past the end.
    // With a first target centred at y 100 and 40 high, a centre at 85 stays in its row (15 is not
    // over 20) and one at 75 starts the next.
    const bool newRow = i == all.size() || all[rowStart].Centre().y - all[i].Centre().y >
                                               (all[rowStart].hi.y - all[rowStart].lo.y) / 2;
    if (!newRow) continue;
    std::stable_sort(all.begin() + long(rowStart), all.begin() + long(i),
                     [](const Target& a, const Target& b) { return a.Centre().x > b.Centre().x; });
    rowStart = i;
  }
  out = std::move(all);
  return out;
}

// Leaves out untouched when the answer is false.
bool FocusNavigator::Reachable(const SceneObject& o, Target* out) const {
  if (o.IsDestroyed() || !o.activeInHierarchy()) return false;
  FocusWalk walk{scene(), &o, {}};
  walk.Visit(scene().root(), Affine{}, SubtreeState{});
  if (walk.found.empty()) return false;
  if (out) *out = walk.found.front();
  return true;
}

// An unreachable object stays in focused_, so the focus shows again if the object becomes
// reachable before the focus has moved elsewhere.
SceneObject* FocusNavigator::Focused() const {
  SceneObject* o = focused_.get();
  return o && Reachable(*o) ? o : nullptr;
}

void FocusNavigator::Focus(SceneObject* o) {
  focused_ = o;
  // Clearing the focus keeps hadFocus_ and lastFocus_, so a later key can resume near the old
  // place.
  if (!o) return;
  hadFocus_ = true;
  Target t;
  if (Reachable(*o, &t)) lastFocus_ = t.Centre();
  // Drawn after everything made before the key.
  if (gameObject().parent()) gameObject().SetAsLastSibling();
}

bool FocusNavigator::Press(SceneObject& o) {
  Target t;
  if (!Reachable(o, &t)) return false;
  EventSystem& events = scene().events();
  const int pointer = EventSystem::kKeyboardPointer;
  // A press the keyboard holds on the board is let go first.
  if (events.IsPointerDown(pointer)) events.SendUp(events.PressedPosition(), pointer);
  if (events.IsPointerDown()) return false;  // a finger is down: it has the press
  events.SendDown(t.Centre(), pointer);
  events.SendUp(t.Centre(), pointer);
  return true;
}

// True means the focus was moved here, which uses up the key. On equal distances the earlier
// target in reading order wins.
bool FocusNavigator::Regain(const std::vector<Target>& targets) {
  if (Focused() || !hadFocus_ || targets.empty()) return false;
  // The focused object went (a page turned, a button gave way to another): the focus comes
  // back on what stands nearest to where it was.
  const Target* best = &targets.front();
  for (const Target& t : targets)
    if (Distance(t.Centre(), lastFocus_) < Distance(best->Centre(), lastFocus_)) best = &t;
  Focus(best->object);
  return true;
}

void FocusNavigator::Step(int direction) {
  const std::vector<Target> targets = Targets();
  if (targets.empty() || Regain(targets)) return;
  SceneObject* current = Focused();
  auto at = std::find_if(targets.begin(), targets.end(),
                         [&](const Target& t) { return t.object == current; });
  size_t next;
  // Without a current target, Tab enters at the first and Shift+Tab at the last.
  if (at == targets.end())
    next = direction > 0 ? 0 : targets.size() - 1;
  else
    next = (size_t(at - targets.begin()) + targets.size() + size_t(direction)) % targets.size();
  Focus(targets[next].object);
}

void FocusNavigator::Move(Vec2 direction) {
  const std::vector<Target> targets = Targets();
  if (targets.empty()) return;
  SceneObject* current = Focused();
  if (!current && !hadFocus_) {
    Focus(targets.front().object);
    return;
  }
  // A focus that vanished still gives a starting point, so the move goes on from its old place.
  Vec2 from = lastFocus_;
  Target t;
  if (current && Reachable(*current, &t)) from = t.Centre();
  const Target* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Target& candidate : targets) {
    if (candidate.object == current) continue;
    const Vec2 d = candidate.Centre() - from;
    const float along = d.x * direction.x + d.y * direction.y;
    // Drops what lies behind or level with the start.
    if (along <= 1) continue;
    const float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Straight ahead beats a little nearer but off to the side.
    const float score = along + 2 * across;
    if (score < bestScore) bestScore = score, best = &candidate;
  }
  // Leaving a list that way, or finding nothing there: the list under the focus scrolls on to
  // show what follows, when it can; the next key goes on from there.
  if (current && direction.y != 0) {
    ScrollView* list = current->GetComponentInParent<ScrollView>();
    if (list && list->content && (!best || !best->object->IsChildOf(&list->gameObject()))) {
      const Vec2 before = list->content->rect.anchoredPosition;
      scene().events().SendWheel(from, direction.y > 0 ? 1.0f : -1.0f);
      // A changed position is the sign that the list could scroll. The bounds gathered above are
      // then out of date, so best is not used; a list already at its end falls through to it.
      if (list->content && list->content->rect.anchoredPosition != before) return;
    }
  }
  // With no target that way and a current focus, the focus stays where it is.
  if (best)
    Focus(best->object);
  else if (!current)
    Focus(targets.front().object);
}

bool FocusNavigator::OnKey(const KeyEvent& e) {
  switch (e.key) {
    case Key::Tab:
      Step(e.shift ? -1 : 1);
      return true;
    case Key::Left:
      Move({-1, 0});
      return true;
    case Key::Right:
      Move({1, 0});
      return true;
    case Key::Up:
      Move({0, 1});
      return true;
    case Key::Down:
      Move({0, -1});
      return true;
    case Key::Enter:
    case Key::Space:
      // If the focused object has gone, this key only brings the focus back and presses nothing,
      // so the user sees the new target before activating it.
      if (SceneObject* o = Focused()) return Press(*o);
      return Regain(Targets());
    case Key::PageUp:
    case Key::PageDown: {
      Target t;
      // Without a reachable focus the wheel acts at the middle of the canvas.
      const Vec2 at = focused_ && Reachable(*focused_, &t) ? t.Centre() : Vec2{0, 0};
      scene().events().SendWheel(at, e.key == Key::PageUp ? 3.0f : -3.0f);
      return true;
    }
    default:
      return false;
  }
}

void FocusNavigator::Draw(DrawContext& ctx) {
  SceneObject* o = focused_.get();
  Target t;
  if (!o || !Reachable(*o, &t)) return;
  // The target's bounds are already in canvas units and cut to its masks, so this copy drops the
  // navigator's own transform, alpha and clip.
  DrawContext canvas = ctx;
  canvas.toCanvas = Affine{};
  canvas.alpha = 1;
  canvas.clip = {};
  auto frame = [&](Vec2 lo, Vec2 hi, float w, Color c) {
    // The top and bottom strips reach w past both sides and fill the corners; the side strips fit
    // between them, so no part is painted twice.
    canvas.Quad({lo.x - w, hi.y}, {hi.x - lo.x + 2 * w, w}, c);
    canvas.Quad({lo.x - w, lo.y - w}, {hi.x - lo.x + 2 * w, w}, c);
    canvas.Quad({lo.x - w, lo.y}, {w, hi.y - lo.y}, c);
    canvas.Quad({hi.x, lo.y}, {w, hi.y - lo.y}, c);
  };
  const Vec2 grow{margin, margin};
  const Vec2 lo = t.lo - grow, hi = t.hi + grow;
  frame(lo, hi, bandWidth, innerColor);
  // Starts where the inner band ends: with margin 6 and bandWidth 8, the inner band covers 6 to 14
  // units outside the bounds and the outer one 14 to 22.
  frame(lo - Vec2{bandWidth, bandWidth}, hi + Vec2{bandWidth, bandWidth}, bandWidth, outerColor);
}

FocusNavigator& FocusOf(Scene& scene) {
  // Looking first makes repeated calls share one navigator and its focus.
  if (auto* f = scene.Find<FocusNavigator>()) return *f;
  SceneObject* o = scene.CreateObject("KeyboardFocus", &scene.root());
  return *o->AddComponent<FocusNavigator>();
}

}  // namespace engine
