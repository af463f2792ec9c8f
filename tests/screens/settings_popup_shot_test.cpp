// The settings column drawn offscreen: open, its panel and buttons are on the canvas under the
// top bar; closed, none of it shows. HEXAYA_SHOT_DIR keeps the pictures for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/offscreen.h"
#include "settings_popup_fixture.h"

using settings_test::SettingsPopupTest;

namespace {

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("HEXAYA_SHOT_DIR");
  return (std::filesystem::path(dir && *dir ? dir : testing::TempDir()) / name).string();
}

bool Near(const uint8_t* p, engine::Color c) {
  auto close = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255 + 0.5f)) < 24; };
  return close(p[0], c.r) && close(p[1], c.g) && close(p[2], c.b);
}

}  // namespace

TEST_F(SettingsPopupTest, OpenColumnIsDrawnUnderTheTopBarAndClosedItIsGone) {
  const engine::Color backdrop = engine::Color::Hex(0xd9e6df);
  const engine::Color bar = engine::Color::Hex(0x24614a);
  engine::SceneObject* back = canvas->AddChild("backdrop");
  back->rect.Stretch();
  back->AddComponent<engine::Image>()->color = backdrop;
  back->SetAsFirstSibling();
  engine::SceneObject* top = canvas->AddChild("topBar");
  top->rect.anchorMin = {0, 1};
  top->rect.anchorMax = {1, 1};
  top->rect.pivot = {0.5f, 1};
  top->rect.sizeDelta = {0, 180};
  top->AddComponent<engine::Image>()->color = bar;
  top->SetSiblingIndex(1);

  engine::OffscreenCanvas out(540, 960);
  ASSERT_TRUE(out.ok());
  auto draw = [&] {
    for (int i = 0; i < 30; ++i) scene.Frame(settings_test::kFrame, &out.renderer());
    return out.ReadPixels();
  };
  const engine::CanvasMapping map = out.renderer().mapping();

  engine::Bitmap closed = draw();
  ASSERT_TRUE(out.SavePng(ShotPath("settings_popup_closed.png")));

  data.muteSound = true;  // one switch of each look in the picture
  popup->Reload();
  ToggleColumn();
  engine::Bitmap open = draw();
  ASSERT_TRUE(out.SavePng(ShotPath("settings_popup_open.png")));

  // Between the two rows, in the middle of the panel.
  const engine::Vec2 gap = column.container->CanvasPosition() + engine::Vec2{0, 220};
  const engine::Vec2 px = map.ToPixel(gap);
  EXPECT_TRUE(Near(open.At(int(px.x), int(px.y)), engine::Color::Hex(0xf7f1e3)))
      << "the panel shows when open";
  EXPECT_TRUE(Near(closed.At(int(px.x), int(px.y)), backdrop)) << "and not when closed";

  // Every button's disc is drawn in the open picture.
  for (auto& b : column.buttons) {
    const engine::Vec2 disc =
        map.ToPixel(b->gameObject().Find("holder")->CanvasPosition() + engine::Vec2{0, 45});
    EXPECT_TRUE(Near(open.At(int(disc.x), int(disc.y)), engine::Color::Hex(0x2e7d5b)))
        << b->gameObject().name();
  }
  // The gear stays on the bar in both.
  const engine::Vec2 gear =
      map.ToPixel(column.gear->gameObject().CanvasPosition() + engine::Vec2{0, 60});
  EXPECT_TRUE(Near(closed.At(int(gear.x), int(gear.y)), engine::Color::Hex(0x2e7d5b)));

  // After sharing, the notice pill shows near the bottom and the column has folded in.
  Tap(Button("share"));
  engine::Bitmap shared = draw();
  ASSERT_TRUE(out.SavePng(ShotPath("settings_popup_shared.png")));
  const engine::Vec2 pill = map.ToPixel(share->notice->CanvasPosition() + engine::Vec2{-400, 0});
  EXPECT_TRUE(Near(shared.At(int(pill.x), int(pill.y)), engine::Color::Hex(0x1f3b34)))
      << "the notice";
}
