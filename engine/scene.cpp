/*
 * Runs a tree of objects and their components frame by frame. Frame processes input, starts queued
 * components, updates them, resumes routines, draws, carries out queued destruction and runs
 * posted tasks, in that order. SceneObject owns its children and components and tells them when
 * their effective activation changes; the scene keeps raw pointers to the same components in all_
 * and registry_, which must be cleared before a component is freed. What happened in a frame is
 * gathered in activity_, from which IdleSeconds tells how long the next frame can wait.
 */
#include "engine/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/check.h"
#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------------------------- Component

Component::~Component() = default;

Rect& Component::rect() const { return object_->rect; }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Under an inactive object only the flag changes; PropagateActive delivers the callbacks when
  // the object becomes active.
  if (!object_->activeInHierarchy() || destroyed_) return;
  if (enabled) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    if (!enabledCalled_) {
      enabledCalled_ = true;
      OnEnable();
    }
    if (!started_ && !wantsStart_) {
      wantsStart_ = true;
      scene().QueueStart(this);
    }
  } else if (enabledCalled_) {
    // enabledCalled_ pairs each OnDisable with an earlier OnEnable. It changes before the callback
    // runs, so a nested call that switches the component again does not deliver the same callback
    // twice.
    enabledCalled_ = false;
    StopAllRoutines();
    OnDisable();
  }
}

// Returns 0 when the component is inactive or the routine ended at once. A refused routine is
// destroyed without having run any of its body, since routines begin suspended.
RoutineId Component::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("routine not started: component on '" + name() + "' is inactive");
    return 0;
  }
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { scene().routines().Stop(id); }
void Component::StopAllRoutines() { scene().routines().StopAll(this); }

// The component stays alive and keeps working until FlushDestroy runs near the end of the frame.
void Component::Destroy() {
  if (destroyed_) return;
  scene().QueueDestroy(this);
}

// -------------------------------------------------------------------------------- SceneObject

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then own components, in reverse order of creation.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

SceneObject* SceneObject::AddChild(std::string name) {
  auto child = std::make_unique<SceneObject>(*scene_, std::move(name));
  child->parent_ = this;
  SceneObject* raw = child.get();
  children_.push_back(std::move(child));
  return raw;
}

// Returns a copy of the list, so the caller can add or move children while walking it. The
// pointers remain owned by this object.
std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

SceneObject* SceneObject::FindChild(const std::string& n) const {
  for (auto& c : children_)
    if (c->name_ == n && !c->destroyed_) return c.get();
  return nullptr;
}

// Follows direct children one segment at a time: "Panel/Title" looks for "Panel" here, then for
// "Title" inside it. A segment that is not found gives null. Inactive objects are found too.
SceneObject* SceneObject::Find(const std::string& path) const {
  const SceneObject* o = this;
  size_t start = 0;
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    o = o->FindChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(o);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition) {
  if (!newParent) newParent = &scene_->root();
  // Moving an object under itself or one of its descendants would cut the branch off from the root
  // and make it own itself.
  if (newParent == parent_ || newParent == this || newParent->IsChildOf(this)) return;
  // Both are read before the move, because they depend on the old chain of parents.
  Vec2 canvasPos = CanvasPosition();
  bool wasActive = activeInHierarchy();
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& c) { return c.get() == this; });
    self = std::move(*it);
    sib.erase(it);
  }
  parent_ = newParent;
  newParent->children_.push_back(std::move(self));
  // Only the position is kept. Rotation, scale and any size taken from stretched anchors follow
  // the new parent.
  if (keepWorldPosition) SetCanvasPosition(canvasPos);
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) PropagateActive(nowActive);
}

int SceneObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return int(i);
  return 0;
}

// The index is the final position, with values out of range clamped to the ends. Moving A to 2 in
// A B C D first leaves B C D and then gives B C A D. Later siblings are drawn later, so this also
// changes what lies on top.
void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, int(sib.size()) - 1);
  if (cur == index) return;
  auto self = std::move(sib[size_t(cur)]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  // Under an inactive ancestor the effective state is false before and after, so no callbacks are
  // due yet.
  bool now = activeInHierarchy();
  if (was != now) PropagateActive(now);
}

// Delivers Awake/OnEnable or OnDisable to the subtree whose effective activation changed.
void SceneObject::PropagateActive(bool nowActive) {
  // Callbacks may add components or children while this runs, which would invalidate iterators; an
  // index stays usable and reaches the added ones as well.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (nowActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Activation is checked again because Awake may have switched the object or one of its
      // ancestors off.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->wantsStart_) {
          c->wantsStart_ = true;
          scene_->QueueStart(c);
        }
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->StopAllRoutines();
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject* ch = children_[i].get();
    // A child switched off by its own flag was inactive before and remains so. The second test
    // skips a subtree whose state no longer matches because a callback changed the activation
    // meanwhile.
    if (ch->active_ && ch->activeInHierarchy() == nowActive) ch->PropagateActive(nowActive);
  }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component tracked before Awake, which can then use the object, the
  // scene and the rectangle.
  raw->object_ = this;
  components_.push_back(std::move(c));
  scene_->Track(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->destroyed_ && !raw->enabledCalled_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
    // A disabled component is queued as well. If it is still disabled when its turn comes, Frame
    // clears wantsStart_, and enabling it later queues it again.
    if (!raw->wantsStart_) {
      raw->wantsStart_ = true;
      scene_->QueueStart(raw);
    }
  }
}

void SceneObject::Destroy() {
  if (destroyed_) return;
  scene_->QueueDestroy(this);
}

Vec2 SceneObject::ParentSize() const { return parent_ ? parent_->Size() : scene_->canvasSize(); }

// sizeDelta is added to the span between the anchors: with a parent 200 wide, anchors at 0.25 and
// 0.75 and a sizeDelta of 10, the width is 10 + 0.5 * 200 = 110. The root has no parent, so its
// sizeDelta is its size.
Vec2 SceneObject::Size() const {
  if (!parent_) return rect.sizeDelta;
  Vec2 ps = ParentSize();
  return {rect.sizeDelta.x + (rect.anchorMax.x - rect.anchorMin.x) * ps.x,
          rect.sizeDelta.y + (rect.anchorMax.y - rect.anchorMin.y) * ps.y};
}

namespace {
// Where the pivot sits in the parent's local space before anchoredPosition is added.
Vec2 AnchorReference(const SceneObject& o) {
  if (!o.parent()) return {0, 0};
  const Rect& r = o.rect;
  const SceneObject& p = *o.parent();
  Vec2 ps = p.Size();
  // Local coordinates have their origin at the pivot, so a parent 200 wide with pivot 0.5 begins
  // at -100. Anchors at 0.25 and 0.75 then lie at -50 and 50, and a child pivot of 0 gives a
  // reference of -50.
  Vec2 pmin{-p.rect.pivot.x * ps.x, -p.rect.pivot.y * ps.y};
  Vec2 amin{pmin.x + r.anchorMin.x * ps.x, pmin.y + r.anchorMin.y * ps.y};
  Vec2 amax{pmin.x + r.anchorMax.x * ps.x, pmin.y + r.anchorMax.y * ps.y};
  return {amin.x + (amax.x - amin.x) * r.pivot.x, amin.y + (amax.y - amin.y) * r.pivot.y};
}
}  // namespace

Affine SceneObject::LocalToParent() const {
  Vec2 pos = AnchorReference(*this) + rect.anchoredPosition;
  // Applied from right to left: the object is scaled and rotated about its own pivot, then moved
  // to its place in the parent.
  return Affine::Translate(pos) * Affine::Rotate(rect.rotationZ) * Affine::Scale(rect.localScale);
}

Affine SceneObject::LocalToCanvas() const {
  Affine m = LocalToParent();
  for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalToParent() * m;
  return m;
}

bool SceneObject::ContainsCanvasPoint(Vec2 canvasPoint) const {
  // The point is taken into local space, where the rectangle is upright, so rotated and scaled
  // objects need no special case. Points on the edges count as inside.
  Vec2 local = LocalToCanvas().Inverse().Apply(canvasPoint);
  Vec2 mn = LocalMin(), sz = Size();
  return local.x >= mn.x && local.x <= mn.x + sz.x && local.y >= mn.y && local.y <= mn.y + sz.y;
}

void SceneObject::SetCanvasPosition(Vec2 canvasPoint) {
  Vec2 inParent = parent_ ? parent_->LocalToCanvas().Inverse().Apply(canvasPoint) : canvasPoint;
  // The inverse of the translation in LocalToParent: for a target of 30 in the parent and a
  // reference of -50, anchoredPosition becomes 80.
  rect.anchoredPosition = inParent - AnchorReference(*this);
}

void SceneObject::MarkDestroyed() {
  destroyed_ = true;
  for (auto& c : components_) c->destroyed_ = true;
  for (auto& ch : children_) ch->MarkDestroyed();
}

// -------------------------------------------------------------------------------------- Scene

Scene::Scene(Vec2 canvasSize)
    : canvasSize_(canvasSize),
      root_(std::make_unique<SceneObject>(*this, "Canvas")),
      events_(std::make_unique<EventSystem>(*this)) {
  root_->rect.sizeDelta = canvasSize;
}

// The order matters: OnDisable and then OnDestroy run while the whole tree still exists, so
// components can reach one another. Routine frames are released next, since they may refer to
// components, and the objects go last.
Scene::~Scene() {
  tearingDown_ = true;
  if (root_->activeInHierarchy()) root_->PropagateActive(false);
  std::function<void(SceneObject&)> destroyAll = [&](SceneObject& o) {
    for (auto& c : o.components_)
      if (c->awoken_) c->OnDestroy();
    for (auto& ch : o.children_) destroyAll(*ch);
  };
  destroyAll(*root_);
  root_->MarkDestroyed();
  routines_.Clear();
  all_.clear();
  root_.reset();
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  return (parent ? parent : root_.get())->AddChild(std::move(name));
}

void Scene::Untrack(Component* c) {
  auto it = std::find(all_.begin(), all_.end(), c);
  // The slot is blanked, not erased, so the index loop in Frame neither skips nor repeats a
  // component. FlushDestroy removes the blanks.
  if (it != all_.end()) *it = nullptr;
}

namespace {
// What a frame did that keeps the next one from being idle.
enum : unsigned {
  kActivityInput = 1u << 0,
  kActivityStarts = 1u << 1,
  kActivityAnimating = 1u << 2,
  kActivityRoutines = 1u << 3,
  kActivityDestroyed = 1u << 4,
  kActivityPosted = 1u << 5,
  kActivityMarked = 1u << 6,
};
}  // namespace

void Scene::Frame(float dt, Renderer* renderer) {
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;
  routines_.BeginFrame(time_.time, time_.frameCount);
  unsigned activity = 0;
  animatingName_.clear();
  {
    std::lock_guard lock(postMutex_);
    if (changeMarked_) activity |= kActivityMarked;
    // Cleared at the start, so a change marked while this frame runs is kept for the next one.
    changeMarked_ = false;
  }

  // Process comes first because the later operands are skipped once one is true, while queued
  // input has to be handled in every frame.
  if (events_->Process() || events_->IsPointerDown() || backKeyPressed) activity |= kActivityInput;

  std::vector<Ref<Component>> starts;
  // Components queued by a Start go to the now empty starts_ and have their turn in the next
  // frame.
  starts.swap(starts_);
  if (!starts.empty()) activity |= kActivityStarts;
  for (auto& r : starts) {
    Component* c = r.get();
    if (!c || c->destroyed_ || c->started_) continue;
    if (c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    } else {
      c->wantsStart_ = false;  // queued again when it is next enabled
    }
  }

  // The count is fixed here, so components added by an Update are left for the next frame.
  size_t n = all_.size();
  for (size_t i = 0; i < n && i < all_.size(); ++i) {
    Component* c = all_[i];
    if (!c || !c->hasUpdate_ || !c->started_ || !c->IsActiveAndEnabled()) continue;
    c->Update(dt);
    if (c->hasUpdate_ && c->Animating() && !(activity & kActivityAnimating)) {
      activity |= kActivityAnimating;
      animatingName_ = c->gameObject().name();
    }
  }

  routines_.TickTime();

  if (renderer) Draw(*renderer);

  routines_.TickEndOfFrame();
  // Routines begun with StartRoutine count too, because each start resumes its routine once.
  if (routines_.ResumedThisFrame() > 0) activity |= kActivityRoutines;
  // Must be read before FlushDestroy empties the queues.
  if (!destroyComponents_.empty() || !destroyObjects_.empty()) activity |= kActivityDestroyed;
  FlushDestroy();

  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(postMutex_);
    // Taken out under the lock but run without it, so a task can itself call Post; what it posts
    // runs in the next frame.
    posted.swap(posted_);
  }
  if (!posted.empty()) activity |= kActivityPosted;
  for (auto& task : posted) task();
  backKeyPressed = false;
  if (onFrameEnd) onFrameEnd();
  activity_ = activity;
}

// Zero means a frame is due now, infinity that nothing waits on time. At time 10.0 with the
// earliest timed wait ending at 10.75 the result is 0.75, and a wait already overdue gives 0.
double Scene::IdleSeconds() const {
  if (activity_ != 0 || events_->HasQueuedInput() || backKeyPressed) return 0;
  {
    std::lock_guard lock(postMutex_);
    if (changeMarked_ || !posted_.empty()) return 0;
  }
  RoutineRunner::Waits waits = routines_.Pending();
  if (waits.nextFrame) return 0;
  return std::max(0.0, waits.nextTimeDue - time_.time);
}

void Scene::MarkChanged() {
  std::function<void()> wake;
  {
    std::lock_guard lock(postMutex_);
    changeMarked_ = true;
    // Copied under the lock and called after its release, so the hook can call back into functions
    // that take postMutex_.
    wake = wakeHook_;
  }
  if (wake) wake();
}

void Scene::SetWakeHook(std::function<void()> hook) {
  std::lock_guard lock(postMutex_);
  wakeHook_ = std::move(hook);
}

// The first part tells what the last frame did, the rest what is pending now. Timed waits are not
// listed, as they allow idling until they end.
std::string Scene::ActivityReport() const {
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
  if (activity_ & kActivityInput) add("input");
  if (activity_ & kActivityStarts) add("components started");
  if (activity_ & kActivityAnimating) add("animating: " + animatingName_);
  if (activity_ & kActivityRoutines) add("routines resumed");
  if (activity_ & kActivityDestroyed) add("objects destroyed");
  if (activity_ & kActivityPosted) add("posted tasks");
  if (activity_ & kActivityMarked) add("marked changed");
  if (events_->HasQueuedInput()) add("input queued");
  {
    std::lock_guard lock(postMutex_);
    if (changeMarked_) add("change marked");
    if (!posted_.empty()) add("tasks posted");
  }
  if (routines_.Pending().nextFrame) add("a routine waits for a frame");
  return out;
}

void Scene::LayoutTree(SceneObject& o) {
  if (!o.active_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enabled_ && !c->destroyed_) c->Layout();
  }
  for (size_t i = 0; i < o.children_.size(); ++i) LayoutTree(*o.children_[i]);
}

void Scene::Draw(Renderer& renderer) {
  // Layout of the whole tree is finished before anything is drawn, so no object is drawn ahead of
  // a sibling's layout that may affect it.
  LayoutTree(*root_);
  renderer.BeginFrame(Color::Hex(0x10241f));
  DrawContext ctx;
  ctx.renderer = &renderer;
  SubtreeState state;
  DrawTree(*root_, ctx, state);
  renderer.EndFrame();
}

// The state is passed by value, so what an object applies reaches its own subtree but not its
// siblings.
void Scene::DrawTree(SceneObject& o, const DrawContext& parent, SubtreeState state) {
  if (!o.active_ || o.destroyed_) return;
  DrawContext ctx = parent;
  ctx.toCanvas = parent.toCanvas * o.LocalToParent();
  // All components apply their effects before any of them draws, so alpha and clip cover the
  // object's own drawing whatever the order of its components.
  for (auto& c : o.components_)
    if (c->enabled_ && !c->destroyed_) c->ApplyToSubtree(state);
  // Leaves before the renderer's clip is touched, so there is nothing to restore.
  if (state.alpha <= 0.0f) return;
  ctx.alpha = state.alpha;
  if (state.clip.enabled != parent.clip.enabled || state.clip.min != parent.clip.min ||
      state.clip.max != parent.clip.max)
    ctx.renderer->SetClip(state.clip);
  ctx.clip = state.clip;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enabled_ && !c->destroyed_) c->Draw(ctx);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) DrawTree(*o.children_[i], ctx, state);
  // Puts the parent's clip back, because the next sibling assumes it is in force and sets a clip
  // only where its own differs.
  if (ctx.clip.enabled != parent.clip.enabled || ctx.clip.min != parent.clip.min ||
      ctx.clip.max != parent.clip.max)
    ctx.renderer->SetClip(parent.clip);
}

// Callbacks may queue further destruction, so the queues are drained in rounds. After 16 rounds
// the remainder stays queued for the next frame, which keeps callbacks that always queue more from
// looping forever.
void Scene::FlushDestroy() {
  // Components first, then objects; each may queue more, which are handled in the same pass.
  for (size_t guard = 0; guard < 16 && (!destroyComponents_.empty() || !destroyObjects_.empty());
       ++guard) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->StopAllRoutines();
        c->OnDisable();
      }
      // OnDisable may have started routines again, since the component still counts as active and
      // enabled at that point.
      c->StopAllRoutines();
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      // A component may be registered under several types, so the whole registry is searched.
      for (auto it = registry_.begin(); it != registry_.end();)
        it = it->second == c ? registry_.erase(it) : std::next(it);
      Untrack(c);
      auto& list = c->object_->components_;
      list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
    }
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& r : objs) {
      SceneObject* o = r.get();
      if (!o || o->destroyed_) continue;
      if (o->activeInHierarchy()) {
        // Switched off first, so the whole subtree reads as inactive when PropagateActive compares
        // states. An object that was already inactive has had its OnDisable calls.
        o->active_ = false;
        o->PropagateActive(false);
      }
      // OnDestroy reaches the whole subtree before any part is marked or freed. Components that
      // never had Awake get no OnDestroy either.
      std::function<void(SceneObject&)> finish = [&](SceneObject& x) {
        for (size_t i = 0; i < x.components_.size(); ++i) {
          Component* c = x.components_[i].get();
          c->StopAllRoutines();
          if (c->awoken_ && !c->destroyed_) c->OnDestroy();
        }
        for (size_t i = 0; i < x.children_.size(); ++i) finish(*x.children_[i]);
      };
      finish(*o);
      o->MarkDestroyed();
      std::function<void(SceneObject&)> untrack = [&](SceneObject& x) {
        for (auto& c : x.components_) {
          for (auto it = registry_.begin(); it != registry_.end();)
            it = it->second == c.get() ? registry_.erase(it) : std::next(it);
          Untrack(c.get());
        }
        for (auto& ch : x.children_) untrack(*ch);
      };
      // Has to precede the erase below, which frees the subtree that all_ and registry_ still
      // point into.
      untrack(*o);
      if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::find_if(sib.begin(), sib.end(), [o](auto& p) { return p.get() == o; }));
      }
    }
  }
  std::erase(all_, nullptr);
}

// Counts routines in a long timed wait as well, so this can be true while IdleSeconds allows a
// pause.
bool Scene::HasPendingWork() const {
  if (routines_.Count() > 0 || !starts_.empty() || !destroyObjects_.empty() ||
      !destroyComponents_.empty() || events_->HasQueuedInput())
    return true;
  std::lock_guard lock(postMutex_);
  return !posted_.empty();
}

void Scene::Post(std::function<void()> task) {
  std::function<void()> wake;
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(task));
    wake = wakeHook_;
  }
  if (wake) wake();
}

Component* Scene::Registered(std::type_index type) const {
  auto it = registry_.find(type);
  return it == registry_.end() ? nullptr : it->second;
}

// The first component keeps the type. Registering the same one again succeeds, while another
// component gets false and changes nothing.
bool Scene::Register(std::type_index type, Component* c) {
  auto [it, inserted] = registry_.emplace(type, c);
  return inserted || it->second == c;
}

void Scene::Unregister(std::type_index type, Component* c) {
  auto it = registry_.find(type);
  // Only the holder can clear its entry, so a component that was refused does not remove the one
  // in place.
  if (it != registry_.end() && it->second == c) registry_.erase(it);
}

void Scene::ReportMissing(const std::type_info& type, const char* file, int line) {
  // Each missing type is reported once per scene, however often it is asked for.
  if (!reportedMissing_.insert(std::type_index(type)).second) return;
  AssertFailed(file, line, "Scene::Get found its part",
               "no " + TypeName(type) + " in the scene; add it where the scene is built" +
                   (builtIn.empty() ? std::string() : " (" + builtIn + ")"));
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence the deleter. If demangling fails, the raw
  // type name is returned.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Counts the root and inactive objects too, so a scene with nothing added gives 1.
size_t Scene::ObjectCount() const {
  std::function<size_t(const SceneObject&)> count = [&](const SceneObject& o) {
    size_t n = 1;
    for (auto& c : o.children_) n += count(*c);
    return n;
  };
  return count(*root_);
}

// An inactive object hides its whole subtree from the call. Indexes are used because f may add
// components or children.
void Scene::ForEachActive(SceneObject& o, const std::function<void(Component&)>& f) {
  if (!o.active_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enabled_ && !c->destroyed_) f(*c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) ForEachActive(*o.children_[i], f);
}

void Scene::NotifyFocus(bool focused) {
  ForEachActive(*root_, [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Scene::NotifyPause(bool paused) {
  ForEachActive(*root_, [paused](Component& c) { c.OnApplicationPause(paused); });
}

}  // namespace engine
