// The screen "game" the game runs: what showing it refreshes and brings in, and what leaving it
// puts back, resets and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace leveltest {
namespace {

class GameScreen : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Play objects (the booster row, say) and menu-only objects (the menu's badge).
    for (const char* name : {"boosters", "nextPart"}) {
      playObjects.push_back(scene.root().AddChild(name));
      gm()->objsNotShowOnMenu.push_back(playObjects.back());
    }
    menuObjects.push_back(scene.root().AddChild("badge"));
    gm()->objsNotShowOnGame.push_back(menuObjects.back());
    game.screen->refreshSettingsPopup = [this] { ++settingsRefreshes; };
  }

  std::vector<engine::SceneObject*> playObjects, menuObjects;
  int settingsRefreshes = 0;
};

TEST_F(GameScreen, ShowingItRefreshesTheSettingsColumnAndBringsThePlayObjects) {
  Start("001002");
  EXPECT_EQ(game.screens->CurrentScreenId(), "game");
  EXPECT_EQ(settingsRefreshes, 1);
  for (auto* o : playObjects) EXPECT_TRUE(o->activeSelf()) << o->name();
  for (auto* o : menuObjects) EXPECT_FALSE(o->activeSelf()) << o->name();

  // Every new start on it refreshes again.
  game.screens->Show("menu");
  bot->Step();
  Start("001003");
  EXPECT_EQ(settingsRefreshes, 2);
}

TEST_F(GameScreen, LeavingItPutsTheMenuBackDropsTheBoardAndClosesTheWinPopup) {
  Start("001002");
  ASSERT_NE(layer(), nullptr);
  game.win->Show();
  bot->Step();
  gm()->ShowHeaderInfor({"title", "line"});

  game.screens->Show("menu");
  bot->Step();
  EXPECT_EQ(game.screens->CurrentScreenId(), "menu");
  for (auto* o : playObjects) EXPECT_FALSE(o->activeSelf()) << o->name();
  for (auto* o : menuObjects) EXPECT_TRUE(o->activeSelf()) << o->name();
  EXPECT_FALSE(game.win->isShowing);
  EXPECT_EQ(board()->GetCurrentTesselLayer(), nullptr);
  EXPECT_TRUE(board()->GetTesselContainersInLevel().empty());
  EXPECT_EQ(HeaderLine(0), "");
  EXPECT_EQ(settingsRefreshes, 1) << "leaving does not refresh";
}

TEST_F(GameScreen, WithoutAControllerOrAColumnItOnlyShowsAndHides) {
  game.screen->gameManager = {};
  game.screen->refreshSettingsPopup = nullptr;
  bot->Step();  // the screen manager starts
  game.screens->Show("game");
  bot->Step();
  game.screens->Show("menu");
  bot->Step();
  EXPECT_EQ(game.screens->CurrentScreenId(), "menu");
  for (auto* o : playObjects) EXPECT_TRUE(o->activeSelf()) << "untouched: " << o->name();
  EXPECT_EQ(settingsRefreshes, 0);
}

}  // namespace
}  // namespace leveltest
