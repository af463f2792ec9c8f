// Screen changes in the real scene animate: the menu and the game fade, the pages the settings
// column opens swipe in from the side; a screen on its way out lets the next press through.
#include <gtest/gtest.h>

#include "game_run_fixture.h"
#include "screens/MenuScreenObj.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

TEST_F(GameRunTest, ScreensFadeAndSwipeAndTheNextPressReachesTheNewScreen) {
  auto run = Start();
  run->ToMenu();
  run->driver->bot().RunFor(1);
  auto& screens = *run->session.objects().screens;
  ScreenObjFrameWork::ScreenObj* menu = screens.GetScreenById("menu");
  ScreenObjFrameWork::ScreenObj* help = screens.GetScreenById("help");

  // A page of the column swipes in from the right while the menu goes.
  screens.Show("help");
  run->driver->Frames(2);
  const float x = help->rect().anchoredPosition.x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, help->gameObject().Size().x);
  EXPECT_GT(menu->canvasGroup()->alpha, 0);  // still drawn, leaving
  EXPECT_FALSE(menu->canvasGroup()->blocksRaycasts);
  run->driver->bot().RunFor(1);
  EXPECT_FLOAT_EQ(help->rect().anchoredPosition.x, 0);
  EXPECT_EQ(menu->canvasGroup()->alpha, 0);

  // Back to the menu, and into the game: a fade, and a press at once reaches the menu's button.
  screens.Show("menu");
  run->driver->Frames(1);
  EXPECT_GT(menu->canvasGroup()->alpha, 0);
  EXPECT_LT(menu->canvasGroup()->alpha, 1);
  ASSERT_TRUE(run->driver->PressPlay());
  ScreenObjFrameWork::ScreenObj* game = screens.GetScreenById("game");
  EXPECT_EQ(game->showTransition.animationType,
            ScreenObjFrameWork::TransitionInfo::AnimationType::Fade);
  EXPECT_TRUE(game->showTransition.animate);
}

}  // namespace
}  // namespace app_test
