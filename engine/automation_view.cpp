/*
 * Turns the live scene into the JSON answer, deciding what counts as shown by drawing each
 * object's components into a renderer that only counts triangles. SceneTree starts one walk at the
 * root; Visit hands the transform, fade and mask down from parent to child, asks Draws and the
 * source whether an object belongs, and passes those that do to Add, which works out the pixel
 * rectangle and tries a press at its middle. SceneBusy is a separate question that builds no tree.
 */
#include "engine/automation_view.h"

#include <cmath>

#include "engine/events.h"
#include "engine/rtl_text.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "engine/widgets_scroll.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Counts what the components of one object would draw; nothing reaches a screen.
class ProbeRenderer : public Renderer {
 public:
  explicit ProbeRenderer(CanvasMapping map) : map_(map) {}
  void BeginFrame(Color) override {}
  void DrawTriangles(const Texture*, const std::vector<Vertex>&,
                     const std::vector<int>& indices) override {
    // Three indices make one triangle, so an empty draw call adds nothing and the object still
    // counts as not drawing.
    triangles += indices.size() / 3;
  }
  void SetClip(const ClipRect&) override {}
  void EndFrame() override {}
  CanvasMapping mapping() const override { return map_; }
  size_t triangles = 0;

 private:
  CanvasMapping map_;
};

// Rounded to 1/perUnit, so that the answer shows 12.34 rather than 12.340000152.
double Round(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }

// The logical text an object shows: the shaped text's source, the right-to-left text, else
// what its box holds.
std::string TextOf(const SceneObject& o) {
  // An enabled shaped text with an empty fixedText does not end the search; the right-to-left text
  // and then the box get their turn.
  if (auto* shaped = o.GetComponent<ArabicShapedText>(); shaped && shaped->enabled())
    if (!shaped->fixedText.empty())
      return PrepareArabicText(shaped->fixedText, shaped->ShowTashkeel, shaped->UseHinduNumbers);
  if (auto* rtl = o.GetComponent<RtlText>(); rtl && rtl->enabled() && !rtl->text.empty())
    return rtl->text;
  if (auto* box = o.GetComponent<TextBox>(); box && box->enabled()) return box->text;
  return {};
}

// The object's own colour opacity: the most opaque of its graphics and text boxes, 1 when it
// has neither.
float OwnAlpha(const SceneObject& o) {
  bool any = false;
  float a = 0;
  for (auto& c : o.components()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
      any = true;
      // Asked with 1 so that the fade inherited from above stays out; Add multiplies state.alpha
      // in, and it would otherwise count twice.
      a = std::max(a, g->DrawColor(1).a);
    } else if (auto* t = dynamic_cast<const TextBox*>(c.get())) {
      any = true;
      a = std::max(a, t->color.a);
    }
  }
  // The flag tells "no graphic at all" (1) from "graphics that are all transparent" (0).
  return any ? a : 1.0f;
}

// A press at canvasPoint lands in o's subtree and a pointer handler takes it.
bool PressReaches(Scene& scene, const SceneObject& o, Vec2 canvasPoint) {
  bool interactable = false;
  SceneObject* hit = scene.events().Raycast(canvasPoint, &interactable);
  // Something else lying on top at this point gives false, and so does a hit on o's own parent.
  if (!hit || !interactable || (hit != &o && !hit->IsChildOf(&o))) return false;
  Component* handler = FindHandler<IPointerClickHandler>(hit);
  if (!handler) handler = FindHandler<IPointerDownHandler>(hit);
  if (!handler) handler = FindHandler<IDragHandler>(hit);
  if (!handler) return false;
  // The first handler found decides: a disabled button answers false even if a drag handler could
  // also be found.
  if (auto* button = dynamic_cast<Button*>(handler)) return button->interactable;
  return true;
}

struct TreeWalk {
  Scene& scene;
  const AutomationSource* source;
  CanvasMapping map;
  ProbeRenderer probe;
  Json objects = Json::array();

  bool Draws(SceneObject& o, const Affine& toCanvas, const SubtreeState& state) {
    // Fully faded subtrees skip the probe, but they can still be listed through takesInput or the
    // source.
    if (state.alpha <= 0) return false;
    probe.triangles = 0;
    DrawContext ctx;
    ctx.renderer = &probe;
    ctx.toCanvas = toCanvas;
    ctx.alpha = state.alpha;
    ctx.clip = state.clip;
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->enabled() && !c->IsDestroyed()) c->Draw(ctx);
    }
    return probe.triangles > 0;
  }

  // state is a copy, so what this object's components change reaches its children but not its
  // siblings. An inactive or destroyed object ends the walk for its whole subtree.
  void Visit(SceneObject& o, const Affine& parent, SubtreeState state, const std::string& at) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    const Affine toCanvas = parent * o.LocalToParent();
    // Must come before Draws and the touch test, since both read the alpha, clip and
    // blocksRaycasts that this step settles.
    for (auto& c : o.components())
      if (c->enabled() && !c->IsDestroyed()) c->ApplyToSubtree(state);
    const std::string path = at.empty() ? o.name() : at + "/" + o.name();

    bool takesInput = false;
    if (state.blocksRaycasts)
      for (auto& c : o.components())
        if (c->enabled() && !c->IsDestroyed() && c->RaycastTarget()) takesInput = true;
    const bool draws = Draws(o, toCanvas, state);
    Json extra = Json::object();
    // The source is asked about every object visited, before it is known whether the entry will be
    // kept.
    const bool forced = source && source->Describe(o, extra);
    if (draws || takesInput || forced) Add(o, toCanvas, state, path, extra);

    // Children are visited even when their parent was not added, and after it, which gives the
    // drawing order of the list.
    for (size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), toCanvas, state, path);
  }

  void Add(SceneObject& o, const Affine& toCanvas, const SubtreeState& state,
           const std::string& path, Json& extra) {
    // Canvas bounds of the rectangle (y up), cut to the mask.
    const Vec2 mn = o.LocalMin(), sz = o.Size();
    // All four corners are needed because a rotated rectangle's extremes can lie at any of them: a
    // 10 by 10 square turned 45 degrees has bounds about 14.14 wide.
    const Vec2 corners[4] = {
        mn, {mn.x + sz.x, mn.y}, {mn.x + sz.x, mn.y + sz.y}, {mn.x, mn.y + sz.y}};
    Vec2 lo = toCanvas.Apply(corners[0]), hi = lo;
    for (const Vec2& c : corners) {
      const Vec2 p = toCanvas.Apply(c);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    if (state.clip.enabled) {
      const Vec2 cutLo{std::max(lo.x, state.clip.min.x), std::max(lo.y, state.clip.min.y)};
      const Vec2 cutHi{std::min(hi.x, state.clip.max.x), std::min(hi.y, state.clip.max.y)};
      // Wholly outside its mask: neither seen nor pressed.
      if (cutLo.x > cutHi.x || cutLo.y > cutHi.y) return;
      lo = cutLo;
      hi = cutHi;
    }
    // Canvas y points up and pixel y down, so the top left pixel comes from the lowest x and the
    // highest y.
    const Vec2 topLeft = map.ToPixel({lo.x, hi.y});
    const Vec2 bottomRight = map.ToPixel({hi.x, lo.y});

    // The part inside the window is where a player can press.
    bool interactable = false;
    // With a window 100 wide, a rectangle from x -20 to 60 is cut to 0 to 60 and pressed at x 30.
    // One with no area inside the window is not pressed and stays not interactable. The reported
    // rect keeps its uncut values.
    const Vec2 winLo{std::max(topLeft.x, 0.0f), std::max(topLeft.y, 0.0f)};
    const Vec2 winHi{std::min(bottomRight.x, map.pixels.x), std::min(bottomRight.y, map.pixels.y)};
    if (winLo.x < winHi.x && winLo.y < winHi.y)
      interactable = PressReaches(scene, o, map.ToCanvas((winLo + winHi) * 0.5f));

    Json entry;
    entry["path"] = path;
    entry["rect"] = {Round(topLeft.x, 100), Round(topLeft.y, 100),
                     Round(bottomRight.x - topLeft.x, 100), Round(bottomRight.y - topLeft.y, 100)};
    if (std::string text = TextOf(o); !text.empty()) entry["text"] = std::move(text);
    entry["interactable"] = interactable;
    entry["alpha"] = Round(std::clamp(state.alpha, 0.0f, 1.0f) * OwnAlpha(o), 1000);
    // Written last, so a source field with the same key as one above replaces its value.
    for (auto& [key, value] : extra.items()) entry[key] = value;
    objects.push_back(std::move(entry));
  }
};

bool AnyScrollMoving(const SceneObject& o) {
  if (!o.activeSelf() || o.IsDestroyed()) return false;
  for (auto* view : o.GetComponents<ScrollView>())
    if (view->enabled() && (view->velocity().x != 0 || view->velocity().y != 0)) return true;
  for (size_t i = 0; i < o.ChildCount(); ++i)
    if (AnyScrollMoving(*o.Child(i))) return true;
  return false;
}

}  // namespace

Json SceneTree(Scene& scene, const AutomationSource* source) {
  CanvasMapping map;
  map.canvas = scene.canvasSize();
  // Kept at 1 or more so that the mapping never works with an empty window; "window" below reports
  // the real size.
  map.pixels = {std::max(scene.screenSize.x, 1.0f), std::max(scene.screenSize.y, 1.0f)};
  TreeWalk walk{scene, source, map, ProbeRenderer(map)};
  walk.Visit(scene.root(), Affine{}, SubtreeState{}, "");

  Json out;
  out["screen"] = source ? source->ScreenId() : std::string();
  out["popups"] = source ? Json(source->PopupIds()) : Json::array();
  out["window"] = {int(std::lround(scene.screenSize.x)), int(std::lround(scene.screenSize.y))};
  out["objects"] = std::move(walk.objects);
  return out;
}

// The scroll views are searched only when the scene has no pending work. The source's own Busy is
// not asked here.
bool SceneBusy(Scene& scene) { return scene.HasPendingWork() || AnyScrollMoving(scene.root()); }

}  // namespace engine
