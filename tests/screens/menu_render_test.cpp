// The menu as drawn: the green screen, the crescent counter in gold on its pill, the play
// button, and the badge only when an achievement waits.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "ui/look.h"
#include "win_menu_shot.h"

namespace menu_test {
namespace {

using engine::Color;
using win_menu_shot::Near;

TEST_F(MenuFixture, TheMenuDrawsItsCounterAndPlayButton) {
  game.data.hilals = 1234;
  Open("menu");
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "menu", 20);
  ASSERT_GT(shot.pixels.width, 0);

  EXPECT_TRUE(Near(shot.At({-520, -930}), Color::Hex(ScreenObjFrameWork::look::kBackground)));
  // The crescent's thick side (left of its centre) is gold; its hollow shows the pill.
  const engine::SceneObject* icon = menu->gameObject().Find("hilalsCounter/hilalIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(Near(shot.At(Centre(*icon) + engine::Vec2{-28, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kGold)));
  EXPECT_FALSE(Near(shot.At(Centre(*icon) + engine::Vec2{18, 12}),
                    Color::Hex(ScreenObjFrameWork::look::kGold)));
  // The play button's face beside its label.
  const engine::SceneObject& play = menu->playButton->gameObject();
  EXPECT_TRUE(Near(shot.At(Centre(play) + engine::Vec2{-280, 0}),
                   Color::Hex(ScreenObjFrameWork::look::kAccent)));
  // No badge without achievements: the achievements button's own colour where it would be.
  EXPECT_FALSE(menu->notifAchievementObj->activeInHierarchy());
}

TEST_F(MenuFixture, TheBadgeIsDrawnWhenAnAchievementWaits) {
  game.achievementsWaiting = 2;
  Open("menu");
  win_menu_shot::Shot shot = win_menu_shot::Render(scene, "menu_badge", 20);
  ASSERT_GT(shot.pixels.width, 0);
  // The red disc around the number, off its centre so the digit does not cover it.
  EXPECT_TRUE(Near(shot.At(Centre(*menu->notifAchievementObj) + engine::Vec2{0, 30}),
                   Color::Hex(0xd9482b)));
}

}  // namespace
}  // namespace menu_test
