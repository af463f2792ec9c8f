// The main menu: the play button, what each showing refreshes, the achievements badge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace menu_test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(MenuFixture, ThePlayButtonStartsTheLevelThePlayerStandsAt) {
  Open("menu");
  Tap(menu->playButton->gameObject());
  // Exactly one request, and false: the level was not picked from a list.
  EXPECT_EQ(game.plays, std::vector<bool>{false});
}

TEST_F(MenuFixture, ShowingTheMenuPutsItBackForANewStart) {
  game.data.hilals = 345;
  Open("menu");
  menu->DisablePlayButton();  // a level was being started from it
  // The menu is left before the records are cleared, so the counts below belong to its second
  // showing alone.
  Open("game");
  game.log.clear();
  game.headers.clear();

  Open("menu");
  EXPECT_TRUE(menu->playButton->interactable);
  ASSERT_FALSE(game.headers.empty());
  EXPECT_EQ(game.headers.back(), Lines{""});
  EXPECT_EQ(game.Count("HideHeartsMessage"), 1);
  EXPECT_EQ(menu->hilalsText->text, "345");
  EXPECT_EQ(pages.back(), "menu");
  // The settings refresh comes a moment later, from the menu's timer.
  Frames(5);
  // Exactly one after several frames: the timer fires once and does not repeat.
  EXPECT_EQ(game.Count("RefreshSettingsPopup"), 1);
}

TEST_F(MenuFixture, BeforeStartUpHasFinishedNoSettingsRefreshIsScheduled) {
  game.ready = false;
  Open("menu");
  // Twice the five frames that are enough for the refresh when the game is ready, so a late one
  // would be caught.
  Frames(10);
  EXPECT_EQ(game.Count("RefreshSettingsPopup"), 0);
  EXPECT_TRUE(menu->playButton->interactable);
}

TEST_F(MenuFixture, TheBadgeShowsOnlyAchievementsWaitingToBeClaimed) {
  struct Case {
    int32_t waiting;
    bool shown;
  };
  // A negative number hides the badge just as zero does, and the last case checks that a badge
  // once shown goes away again.
  for (Case c : {Case{0, false}, Case{-1, false}, Case{3, true}, Case{0, false}}) {
    SCOPED_TRACE(c.waiting);
    game.achievementsWaiting = c.waiting;
    // The menu is left and reopened each time because the number is read when it is shown.
    Open("game");
    Open("menu");
    EXPECT_EQ(menu->notifAchievementObj->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(menu->inforAchievement->text, std::to_string(c.waiting));
    }
  }
}

TEST_F(MenuFixture, WithoutAGameTheMenuOnlyShowsAndHides) {
  // The fake game still exists but is no longer connected, so its records must stay empty while
  // showing, tapping and hiding go on without it.
  menu->host = nullptr;
  Open("menu");
  Tap(menu->playButton->gameObject());
  Open("game");
  Open("menu");
  EXPECT_TRUE(game.log.empty());
  EXPECT_TRUE(game.plays.empty());
  EXPECT_EQ(screensManager->CurrentScreenId(), "menu");
}

}  // namespace
}  // namespace menu_test
