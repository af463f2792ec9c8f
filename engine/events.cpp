/*
 * Takes queued input and hands it to components in the scene tree. A pointer going down is raycast
 * to the topmost object, and the nearest handlers on it or above it are kept in press_, which then
 * serves the moves and the release of that same pointer. Keys skip the raycast and go to key
 * handlers in their order. Handlers may change the scene or send further events, so references are
 * read again after calls into them.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/scene.h"

namespace engine {

template <class H>
Component* FindHandler(SceneObject* o) {
  // The nearest object wins, then component order within it; a disabled or destroyed component is
  // passed over and the climb goes on. A null start gives null.
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (!c->IsDestroyed() && c->enabled() && dynamic_cast<H*>(c.get())) return c.get();
  return nullptr;
}
// The template's body is only in this file, so a further handler type needs its own line here or
// its callers fail to link.
template Component* FindHandler<IPointerDownHandler>(SceneObject*);
template Component* FindHandler<IPointerUpHandler>(SceneObject*);
template Component* FindHandler<IPointerClickHandler>(SceneObject*);
template Component* FindHandler<IDragHandler>(SceneObject*);
template Component* FindHandler<IScrollHandler>(SceneObject*);

namespace {

void CollectKeyHandlers(SceneObject& o, std::vector<Ref<Component>>& out) {
  // An inactive object hides its whole subtree from keys, not just its own components.
  if (!o.activeSelf() || o.IsDestroyed()) return;
  for (auto& c : o.components())
    if (c->enabled() && !c->IsDestroyed() && dynamic_cast<IKeyHandler*>(c.get()))
      out.emplace_back(c.get());
  for (size_t i = 0; i < o.ChildCount(); ++i) CollectKeyHandlers(*o.Child(i), out);
}

}  // namespace

void EventSystem::DeliverKey(const KeyEvent& e) {
  // Keys are rare: the handlers are gathered afresh, so a screen that opens takes the next key.
  std::vector<Ref<Component>> handlers;
  CollectKeyHandlers(scene_.root(), handlers);
  // The stable sort keeps the tree order of equals: orders 0, -1, 0 become -1, then the two zeros
  // as they were gathered.
  std::stable_sort(handlers.begin(), handlers.end(), [](const auto& a, const auto& b) {
    return dynamic_cast<IKeyHandler*>(a.get())->KeyOrder() <
           dynamic_cast<IKeyHandler*>(b.get())->KeyOrder();
  });
  for (auto& ref : handlers) {
    Component* c = ref.get();
    // An earlier handler that declined the key may still have destroyed or disabled this one.
    if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    if (dynamic_cast<IKeyHandler*>(c)->OnKey(e)) return;
  }
  if (e.key == Key::Escape) scene_.backKeyPressed = true;
}

bool EventSystem::Process() {
  std::vector<Queued> q;
  // Events queued by a handler during delivery land in the emptied queue and wait for the next
  // call, and the loop's iterators stay valid.
  q.swap(queue_);
  for (auto& e : q) {
    // Key events carry no position, so they must not move the last pointer position.
    if (e.kind != Kind::Key) last_ = e.pos;
    switch (e.kind) {
      case Kind::Down:
        Down(e);
        break;
      case Kind::Move:
        Move(e);
        break;
      case Kind::Up:
        Up(e);
        break;
      case Kind::Wheel:
        Wheel(e);
        break;
      case Kind::Key:
        DeliverKey(e.key);
        break;
    }
  }
  return !q.empty();
}

// The state is passed by value: what a component changes reaches the object and its descendants,
// never its siblings. A later hit overwrites an earlier one, so the last match of the walk is the
// result.
void EventSystem::RaycastTree(SceneObject& o, const Affine& parent, SubtreeState state, Vec2 p,
                              SceneObject*& hit, bool& hitInteractable) {
  if (!o.activeSelf() || o.IsDestroyed()) return;
  Affine m = parent * o.LocalToParent();
  for (auto& c : o.components())
    if (c->enabled() && !c->IsDestroyed()) c->ApplyToSubtree(state);
  if (!state.blocksRaycasts) return;
  bool insideClip = !state.clip.enabled || (p.x >= state.clip.min.x && p.x <= state.clip.max.x &&
                                            p.y >= state.clip.min.y && p.y <= state.clip.max.y);
  // A point outside the clip rules out this object alone; the children are still walked with the
  // state they inherit.
  if (insideClip) {
    bool target = false;
    for (auto& c : o.components())
      if (c->enabled() && !c->IsDestroyed() && c->RaycastTarget()) target = true;
    if (target) {
      // The point is taken into the object's own space, so rotation and scale need no special
      // case. With minimum (-50, -20), size (100, 40) and a plain shift of (200, 100), canvas
      // point (230, 110) becomes (30, 10), which is inside.
      Vec2 local = m.Inverse().Apply(p);
      Vec2 mn = o.LocalMin(), sz = o.Size();
      if (local.x >= mn.x && local.x <= mn.x + sz.x && local.y >= mn.y && local.y <= mn.y + sz.y) {
        hit = &o;
        hitInteractable = state.interactable;
      }
    }
  }
  // Children come after their parent and later siblings after earlier ones, so each may cover what
  // came before.
  for (size_t i = 0; i < o.ChildCount(); ++i)
    RaycastTree(*o.Child(i), m, state, p, hit, hitInteractable);
}

SceneObject* EventSystem::Raycast(Vec2 canvasPos, bool* interactable) {
  SceneObject* hit = nullptr;
  bool inter = false;
  RaycastTree(scene_.root(), Affine{}, SubtreeState{}, canvasPos, hit, inter);
  if (interactable) *interactable = inter;
  return hit;
}

void EventSystem::Down(const Queued& q) {
  // Release clears press_, so the new press passes the check below.
  if (press_.down && press_.pointerId == kKeyboardPointer && q.pointerId != kKeyboardPointer)
    Release(press_.lastPos, true);
  if (press_.down) {
    if (!multiTouchEnabled || q.pointerId == press_.pointerId) return;
    return;  // one pointer at a time is followed
  }
  bool interactable = false;
  SceneObject* hit = Raycast(q.pos, &interactable);
  // Recorded even when nothing is hit: the pointer is followed until it lifts, with no handlers to
  // call.
  press_ = Press{};
  press_.down = true;
  press_.pointerId = q.pointerId;
  press_.pressPos = press_.lastPos = q.pos;
  if (!hit || !interactable) return;
  press_.downHandler = FindHandler<IPointerDownHandler>(hit);
  press_.upHandler = FindHandler<IPointerUpHandler>(hit);
  press_.clickHandler = FindHandler<IPointerClickHandler>(hit);
  press_.dragHandler = FindHandler<IDragHandler>(hit);
  press_.eligibleForClick = true;
  PointerEvent e{q.pos, q.pos, {0, 0}, q.pointerId};
  if (auto* h = dynamic_cast<IPointerDownHandler*>(press_.downHandler.get())) h->OnPointerDown(e);
}

void EventSystem::Move(const Queued& q) {
  if (!press_.down || q.pointerId != press_.pointerId) return;
  // The delta must be taken before lastPos is overwritten.
  PointerEvent e{q.pos, press_.pressPos, q.pos - press_.lastPos, q.pointerId};
  press_.lastPos = q.pos;
  auto* drag = dynamic_cast<IDragHandler*>(press_.dragHandler.get());
  if (!drag) return;
  // With the default threshold of 20, a press at (100, 100) moved to (112, 116) has gone exactly
  // 20 and starts a drag.
  if (!press_.dragging && Distance(q.pos, press_.pressPos) >= drag->DragThreshold()) {
    press_.dragging = true;
    press_.eligibleForClick = false;
    drag->OnBeginDrag(e);
  }
  if (press_.dragging) {
    // OnBeginDrag may have ended the press or destroyed the component, so the handler is fetched
    // again.
    drag = dynamic_cast<IDragHandler*>(press_.dragHandler.get());
    if (drag) drag->OnDrag(e);
  }
}

void EventSystem::Up(const Queued& q) {
  if (!press_.down || q.pointerId != press_.pointerId) return;
  Release(q.pos, false);
}

void EventSystem::Release(Vec2 pos, bool cancelled) {
  // The press is copied and cleared before any handler runs, so one that starts a new press does
  // not have it wiped afterwards.
  Press p = press_;
  press_ = Press{};
  PointerEvent e{pos, p.pressPos, pos - p.lastPos, p.pointerId, 0, cancelled};
  if (auto* h = dynamic_cast<IPointerUpHandler*>(p.upHandler.get())) h->OnPointerUp(e);
  if (p.dragging)
    if (auto* d = dynamic_cast<IDragHandler*>(p.dragHandler.get())) d->OnEndDrag(e);
  if (!cancelled && p.eligibleForClick && p.clickHandler) {
    bool interactable = false;
    // Raycast anew, after the up handler ran. Handlers are compared rather than objects, so
    // pressing one child of a button and releasing over another still clicks.
    SceneObject* hit = Raycast(pos, &interactable);
    if (hit && interactable && FindHandler<IPointerClickHandler>(hit) == p.clickHandler.get())
      if (auto* c = dynamic_cast<IPointerClickHandler*>(p.clickHandler.get())) c->OnPointerClick(e);
  }
}

void EventSystem::Wheel(const Queued& q) {
  bool interactable = false;
  SceneObject* hit = Raycast(q.pos, &interactable);
  if (!hit || !interactable) return;
  PointerEvent e{q.pos, q.pos, {0, 0}, 0, q.wheel};
  if (auto* h = dynamic_cast<IScrollHandler*>(FindHandler<IScrollHandler>(hit))) h->OnScroll(e);
}

}  // namespace engine
