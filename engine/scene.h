// The scene: objects in a tree, their rectangles and components, and the frame loop.
//
// Sections: Rect (anchored rectangle) · Component (lifecycle, routines) · SceneObject (tree,
// activation, components, deferred destroy) · Scene (frame loop, time, worker completions).
//
// Coordinates are canvas units with y pointing up; the canvas root is 1080 x 1920 with its
// origin at the centre. Board objects live in world units (1 world unit = 100 canvas units).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/events.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/routine.h"

namespace engine {

class Scene;
class SceneObject;

// Anchored rectangle: the position of the pivot relative to the anchors, inside the parent's
// rectangle, plus scale and rotation about the pivot.
struct Rect {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 localScale{1, 1};
  float rotationZ = 0;  // degrees, counter-clockwise

  // Stretches to fill the parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& gameObject() const { return *object_; }
  Rect& rect() const;
  Scene& scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // Runs the routine up to its first wait; it stops when this component is disabled or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Removes this component at the end of the frame.
  void Destroy();

  template <class T>
  T* GetComponent() const;

  // Drawing, for components that draw something; ctx carries the world transform and opacity.
  virtual void Draw(DrawContext& /*ctx*/) {}
  // True when this component takes pointer rays at a canvas point (already in its rectangle).
  virtual bool RaycastTarget() const { return false; }
  // Called before drawing on components that place their children (layouts).
  virtual void Layout() {}
  // Fade groups and masks change what the subtree below them inherits.
  virtual void ApplyToSubtree(SubtreeState& /*state*/) {}
  // Application focus and pause, from the platform.
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Asked after each Update of a component that has an Update of its own: whether its next
  // Update may change what is drawn although nothing else happens (it animates, moves, counts
  // down, or changed something just now that others may still react to). One that does not
  // answer counts as always animating: a forgotten answer costs frames, never a stale picture.
  virtual bool Animating() const { return true; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The default marks the component as one without an Update, so frames skip it (an Update
  // of its own therefore never calls Component::Update).
  virtual void Update(float /*dt*/) { hasUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyed_ = false;
  bool wantsStart_ = false;
  bool hasUpdate_ = true;  // until the default Update has run once
};

class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  Scene& scene() const { return *scene_; }
  Rect rect;

  // Tree.
  SceneObject* parent() const { return parent_; }
  SceneObject* AddChild(std::string name);
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t i) const { return children_[i].get(); }
  std::vector<SceneObject*> Children() const;
  SceneObject* FindChild(const std::string& name) const;  // direct child by name
  SceneObject* Find(const std::string& path) const;       // "a/b/c" below this object
  void SetParent(SceneObject* newParent, bool keepWorldPosition = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const SceneObject* ancestor) const;

  // Activation.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->active_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->active_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys this object and its subtree at the end of the frame.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  // Geometry: the rectangle's size, its local transform and its transform to canvas space.
  Vec2 Size() const;
  Vec2 ParentSize() const;
  Affine LocalToParent() const;
  Affine LocalToCanvas() const;
  // The rectangle in local coordinates: lower-left corner and size.
  Vec2 LocalMin() const { return {-rect.pivot.x * Size().x, -rect.pivot.y * Size().y}; }
  bool ContainsCanvasPoint(Vec2 canvasPoint) const;
  Vec2 CanvasPosition() const { return LocalToCanvas().Apply({0, 0}); }
  void SetCanvasPosition(Vec2 canvasPoint);

 private:
  friend class Component;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool nowActive);
  void MarkDestroyed();

  Scene* scene_;
  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

// Time as seen by game code.
struct Time {
  double time = 0;      // game seconds since the scene started
  float deltaTime = 0;  // length of the current frame
  uint64_t frameCount = 0;
};

class Scene {
 public:
  explicit Scene(Vec2 canvasSize = {1080, 1920});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneObject& root() { return *root_; }
  Vec2 canvasSize() const { return canvasSize_; }
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

  // One frame: input -> Start -> Update -> timed routines -> layout and draw -> end-of-frame
  // routines -> destroy queue -> completions posted from worker threads.
  void Frame(float dt, Renderer* renderer = nullptr);
  void Draw(Renderer& renderer);

  const Time& time() const { return time_; }
  RoutineRunner& routines() { return routines_; }
  EventSystem& events() { return *events_; }
  Random& random() { return random_; }

  // Thread-safe: runs task on the main thread at the end of a frame.
  void Post(std::function<void()> task);

  // Called as the very last step of every frame, after the posted work (the automation view
  // answers there).
  std::function<void()> onFrameEnd;
  // Something is still to run at a later step: a routine, a component's Start, a deferred
  // destroy, queued input or posted work.
  bool HasPendingWork() const;
  // Idle frames. After a frame, the seconds of game time that may pass before the next frame
  // must run: 0 when it must run at once (input, an animation, a routine waiting for a frame,
  // any change made in the last frame), the time to the next timed wait, or infinity when
  // only input, a posted task or MarkChanged can change the picture.
  double IdleSeconds() const;
  // Something changed from outside a frame: the next frame runs and is drawn. Thread-safe.
  void MarkChanged();
  // Called, from whichever thread, when a task is posted or a change marked, so that a loop
  // waiting for events wakes up. Set before frames run; empty to remove.
  void SetWakeHook(std::function<void()> hook);
  // Moves game time on by seconds a loop waited while the scene was idle: timed waits count
  // them, per-frame updates never see them as frame time.
  void SkipIdleTime(double seconds) { time_.time += std::max(0.0, seconds); }
  // What kept the last frame from being idle, for logs and test messages; empty when idle.
  std::string ActivityReport() const;

  // Application state shared with the platform layer.
  bool quitRequested = false;
  bool backKeyPressed = false;  // set for one frame when the device back key (Escape) is pressed
  Vec2 screenSize{540, 960};    // window size in pixels
  std::string language = "ar";
  // The player's text size: text boxes grow by it where their text still fits (1 = as built).
  float textScale = 1;
  // The player asked for less motion: moves, shakes and screen changes become short fades.
  bool reducedMotion = false;

  // The first live component of type T in the scene, searching in tree order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    return root_->GetComponentInChildren<T>(includeInactive);
  }

  // The scene's one T: the registered instance, else the first live T in tree order (inactive
  // objects included, so a popup not shown yet is found). Find is for parts a scene may lack
  // and returns null without a word; Get is for parts every built scene has and, when T is
  // missing, logs once which type it is and where the scene is built (builtIn).
  template <class T>
  T* Find() const {
    if (Component* c = Registered(std::type_index(typeid(T)))) return static_cast<T*>(c);
    return root_->GetComponentInChildren<T>(true);
  }
  // A missing T is a programming error (HEXAYA_ASSERT): the message names the caller. (The
  // builtins rather than std::source_location: clang 14, which builds the fuzzers, has no
  // support for it in libstdc++ 12.)
  template <class T>
  T* Get(const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE()) {
    T* found = Find<T>();
    if (!found) ReportMissing(typeid(T), callerFile, callerLine);
    return found;
  }
  // Where the scene's parts are added, named by the message of a failed Get (the builder that
  // made the scene sets it).
  std::string builtIn;

  // One-instance registry, keyed by type.
  Component* Registered(std::type_index type) const;
  bool Register(std::type_index type, Component* c);
  void Unregister(std::type_index type, Component* c);

  size_t ObjectCount() const;
  // Delivers a focus change to every active component.
  void NotifyFocus(bool focused);
  void NotifyPause(bool paused);

 private:
  friend class SceneObject;
  friend class Component;
  void QueueDestroy(SceneObject* o) { destroyObjects_.push_back(Ref<SceneObject>(o)); }
  void QueueDestroy(Component* c) { destroyComponents_.push_back(Ref<Component>(c)); }
  void QueueStart(Component* c) { starts_.push_back(Ref<Component>(c)); }
  void Track(Component* c) { all_.push_back(c); }
  void Untrack(Component* c);
  void FlushDestroy();
  void LayoutTree(SceneObject& o);
  void DrawTree(SceneObject& o, const DrawContext& parent, SubtreeState state);
  void ForEachActive(SceneObject& o, const std::function<void(Component&)>& f);
  void ReportMissing(const std::type_info& type, const char* file, int line);

  Vec2 canvasSize_;
  std::unique_ptr<SceneObject> root_;
  std::unique_ptr<EventSystem> events_;
  RoutineRunner routines_;
  Random random_;
  Time time_;
  std::vector<Component*> all_;
  std::vector<Ref<Component>> starts_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::unordered_map<std::type_index, Component*> registry_;
  std::unordered_set<std::type_index> reportedMissing_;
  mutable std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::function<void()> wakeHook_;
  bool changeMarked_ = false;  // under postMutex_
  bool tearingDown_ = false;
  // What the last frame did that may show in the next one (kActivity* bits).
  unsigned activity_ = 0;
  std::string animatingName_;  // the first component that answered Animating()
};

// A template is a factory that builds an object under a parent (a clone of a prefab).
using Template = std::function<SceneObject*(SceneObject* parent)>;

// The readable (demangled) name of a type, for the log.
std::string TypeName(const std::type_info& type);

}  // namespace engine
