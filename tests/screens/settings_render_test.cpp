// The settings screen as drawn: the selected range, the switch knobs and tracks in their looks.
#include <gtest/gtest.h>

#include "screens_fixture.h"
#include "ui/look.h"

namespace screens_test {
namespace {

using engine::Color;
using engine::Vec2;

class SettingsRender : public ScreensFixture {
 protected:
  // A point inside a button near its left end, clear of its centred label.
  static Vec2 LeftEnd(const engine::SceneObject& o) {
    Vec2 c = Centre(o);
    return {c.x - o.Size().x / 2 + 24, c.y};
  }
};

TEST_F(SettingsRender, TheSelectedRangeAndTheSwitchesShowTheirState) {
  host->data.diffLevel = 2;
  host->selection.setCurrentRange(player::Ranges::JAma);
  Open("settings");
  engine::Bitmap px = Render("settings");
  ASSERT_GT(px.width, 0);

  const auto& options = settings->rangeOptButtons;
  for (const auto& option : options) {
    SCOPED_TRACE(option->keyValue);
    const bool selected = option->keyValue == "JAma";
    EXPECT_TRUE(Near(PixelAt(px, LeftEnd(option->gameObject())),
                     Color::Hex(selected ? ScreenObjFrameWork::look::kAccent
                                         : ScreenObjFrameWork::look::kPale)));
  }
  // Difficulty 2: the knob in the middle of its track, the track's ends bare.
  EXPECT_TRUE(Near(PixelAt(px, Centre(*settings->diffLevelCircle)),
                   Color::Hex(ScreenObjFrameWork::look::kGold)));
  EXPECT_TRUE(Near(PixelAt(px, Centre(*settings->diffLevelBg)),
                   Color::Hex(ScreenObjFrameWork::look::kGold)));
  EXPECT_TRUE(Near(PixelAt(px, LeftEnd(*settings->diffLevelBg) + Vec2{20, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kPale)));
  // Random off: knob on the right, muted track showing on the left.
  EXPECT_GT(Centre(*settings->randomCircle).x, Centre(*settings->randomBg).x);
  EXPECT_TRUE(Near(PixelAt(px, LeftEnd(*settings->randomBg) + Vec2{10, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kMuted)));
  // The screen's own green around the card.
  EXPECT_TRUE(Near(PixelAt(px, {-530, -945}), Color::Hex(ScreenObjFrameWork::look::kBackground)));
}

}  // namespace
}  // namespace screens_test
