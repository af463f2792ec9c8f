#include "app/sample_scene.h"

#include <cmath>
#include <vector>

#include "app/app_context.h"
#include "engine/scene.h"

namespace hexaya {
namespace {

using engine::Color;
using engine::Vec2;

// Fills its rectangle with one colour.
class ColorQuad : public engine::Component {
 public:
  explicit ColorQuad(Color c) : color_(c) {}
  void Draw(engine::DrawContext& ctx) override {
    ctx.Quad(gameObject().LocalMin(), gameObject().Size(), color_);
  }

 private:
  Color color_;
};

// A hexagon that lights up while pressed and can be dragged.
class DragHexagon : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IDragHandler {
 public:
  void Draw(engine::DrawContext& ctx) override {
    Vec2 size = gameObject().Size();
    float r = std::min(size.x, size.y) * 0.5f;
    std::vector<Vec2> points;
    for (int i = 0; i < 6; ++i) {
      float a = float(i) * 3.14159265f / 3.0f + 3.14159265f / 6.0f;
      points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    ctx.Polygon(points, pressed_ ? Color::Hex(0xf2c14e) : Color::Hex(0x3fa796));
  }
  bool RaycastTarget() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const engine::PointerEvent&) override { pressed_ = false; }
  void OnDrag(const engine::PointerEvent& e) override { rect().anchoredPosition += e.delta; }
  float DragThreshold() const override { return 0; }

 private:
  bool pressed_ = false;
};

// Escape (the back key) leaves the stand-in scene.
class QuitOnBack : public engine::Component {
 protected:
  void Update(float) override {
    if (scene().backKeyPressed) scene().quitRequested = true;
  }
};

}  // namespace

void BuildSampleScene(engine::Scene& scene, AppContext& /*app*/) {
  engine::SceneObject* background = scene.CreateObject("Background");
  background->rect.Stretch();
  background->AddComponent<ColorQuad>(Color::Hex(0x1d4e45));
  background->AddComponent<QuitOnBack>();

  engine::SceneObject* band = scene.CreateObject("Band", background);
  band->rect.anchorMin = {0, 1};
  band->rect.anchorMax = {1, 1};
  band->rect.pivot = {0.5f, 1};
  band->rect.sizeDelta = {0, 240};
  band->AddComponent<ColorQuad>(Color::Hex(0xe9dcc0));

  engine::SceneObject* hexagon = scene.CreateObject("Hexagon", background);
  hexagon->rect.sizeDelta = {300, 300};
  hexagon->AddComponent<DragHexagon>();
}

}  // namespace hexaya
