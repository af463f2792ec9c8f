// The win popup after the booking: the crescent count-up and where it ends, a count cut short
// by closing the popup, the next-level and share buttons, and the two daily buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/pointer.h"
#include "engine/share.h"
#include "player/visits.h"
#include "screens/ShareHelper.h"
#include "win_fixture.h"

namespace win_test {
namespace {

class WinButtons : public WinFixture {
 protected:
  // A press and release over the object's centre, as a finger would.
  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }
  // Lets the zoom finish so the buttons sit at their places.
  void ShowWinSettled() {
    ShowWin();
    Frames(30);
  }
};

TEST_F(WinButtons, TheCountEndsOnTheNewTotalWithOnlyItShowing) {
  PlayLevel("001002");
  ShowWin();
  ASSERT_TRUE(popup->animating());
  // At first the old count and "+20" show, the new total not yet.
  EXPECT_FLOAT_EQ(Alpha(popup->oldHilals), 1);
  EXPECT_FLOAT_EQ(Alpha(popup->hilalPlus), 1);
  EXPECT_FLOAT_EQ(Alpha(popup->totalHilals), 0);

  RunCountToEnd();
  ASSERT_FALSE(popup->animating());
  EXPECT_EQ(popup->totalHilals->text, "120");
  EXPECT_FLOAT_EQ(Alpha(popup->totalHilals), 1);
  EXPECT_FLOAT_EQ(popup->totalHilals->rect().localScale.x, 1);
  EXPECT_FLOAT_EQ(popup->totalHilals->rect().localScale.y, 1);
  EXPECT_FLOAT_EQ(Alpha(popup->oldHilals), 0);
  EXPECT_FLOAT_EQ(Alpha(popup->hilalPlus), 0);
  EXPECT_FLOAT_EQ(popup->hilalPlus->rect().anchoredPosition.x, -200);
  EXPECT_FLOAT_EQ(popup->hilalPlus->rect().localScale.x, 1);
  EXPECT_FLOAT_EQ(popup->oldHilals->rect().anchoredPosition.y, 100);
  // The fades worked on the texts' own groups and left them in place.
  EXPECT_EQ(popup->hilalPlus->gameObject().GetComponents<engine::FadeGroup>().size(), 1u);
}

TEST_F(WinButtons, ACountCutShortStartsCleanAtTheNextOpening) {
  PlayLevel("001002");
  ShowWin();
  Frames(100);  // inside the count: "+20" is on its way, the old count leaving
  ASSERT_TRUE(popup->animating());
  popup->Hide(false);
  Frames(60);
  ASSERT_FALSE(popup->gameObject().activeSelf());

  ShowWin();
  EXPECT_FLOAT_EQ(popup->hilalPlus->rect().anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(popup->oldHilals->rect().anchoredPosition.y, 0);
  EXPECT_FLOAT_EQ(popup->hilalPlus->rect().localScale.x, 1);
  EXPECT_FLOAT_EQ(popup->totalHilals->rect().localScale.x, 1);
  EXPECT_FLOAT_EQ(Alpha(popup->oldHilals), 1);
  EXPECT_FLOAT_EQ(Alpha(popup->hilalPlus), 1);
  EXPECT_FLOAT_EQ(Alpha(popup->totalHilals), 0);
  RunCountToEnd();
  EXPECT_EQ(popup->totalHilals->text, "140");
  EXPECT_FLOAT_EQ(Alpha(popup->totalHilals), 1);
  EXPECT_FLOAT_EQ(Alpha(popup->oldHilals), 0);
}

TEST_F(WinButtons, NextLevelClosesThePopupAndStartsTheNextLevel) {
  PlayLevel("001002");
  ShowWinSettled();
  game.log.clear();
  Tap(popup->nextLevelButton->gameObject());
  // The closing popup lets the motivation message come, before the next level is counted.
  EXPECT_EQ(game.log, (std::vector<std::string>{"CheckCanShowMotivation", "ShowMotivation",
                                                "PlayGameLastLevel false"}));
  EXPECT_FALSE(popup->isShowing);
  Frames(60);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

struct RecordingSheet : engine::ShareSheet {
  int shares = 0;
  void Share(const engine::ShareRequest&, const engine::ShareDone& done) override {
    ++shares;
    done({true, "test", ""});
  }
};

TEST_F(WinButtons, ShareSharesFromTheEndOfALevel) {
  auto* helper = scene.CreateObject("share")->AddComponent<screens::ShareHelper>();
  auto sheet = std::make_unique<RecordingSheet>();
  RecordingSheet* sheetSeen = sheet.get();
  helper->shareSheet = std::move(sheet);
  std::vector<screens::ShareAppWhere> places;
  helper->EventShareApp = [&](screens::ShareAppWhere where, const std::string&) {
    places.push_back(where);
  };
  PlayLevel("001002");
  ShowWinSettled();
  Tap(popup->shareButton->gameObject());
  Frames(2);
  EXPECT_EQ(places, (std::vector<screens::ShareAppWhere>{screens::ShareAppWhere::LevelEnd}));
  EXPECT_EQ(sheetSeen->shares, 1);
  EXPECT_TRUE(popup->isShowing);
}

// Both daily buttons do the same: off at once, the level ended with its reward, the date booked
// at once, the menu after half a second; only the flag handed to the hook differs. The double
// button stays hidden (no advertising service), so its handler is called as its press would.
class DailyButtons : public WinButtons, public ::testing::WithParamInterface<bool> {};

TEST_P(DailyButtons, BookTheDateThenLeaveForTheMenu) {
  const bool doubled = GetParam();
  popup->clock = [] { return player::MakeLocalDateTime(2024, 3, 7, 16, 5, 9); };
  std::vector<bool> rewards;
  popup->onDailyReward = [&](bool d) { rewards.push_back(d); };
  PlayLevel("001002");
  ASSERT_FALSE(level->wordsInLevel.empty());
  game.daily = true;
  ShowWinSettled();
  game.log.clear();

  EXPECT_FALSE(popup->btn_x2Reward->gameObject().activeSelf());
  if (doubled)
    popup->OnEarnx2Reward();
  else
    Tap(popup->btn_noTks->gameObject());
  EXPECT_FALSE(popup->btn_x2Reward->interactable);
  EXPECT_FALSE(popup->btn_noTks->interactable);
  EXPECT_EQ(game.data.dayChallenge, 7);
  EXPECT_EQ(game.data.monthChallenge, 3);
  EXPECT_EQ(game.data.yearChallenge, 2024);
  EXPECT_TRUE(level->wordsInLevel.empty());
  EXPECT_EQ(game.Count("SaveData notDef"), 1);
  // The daily level ends with its reward before the date is written.
  ASSERT_EQ(game.Count("EndDailyChallenge credit"), 1);
  EXPECT_LT(std::find(game.log.begin(), game.log.end(), "EndDailyChallenge credit"),
            std::find(game.log.begin(), game.log.end(), "SaveData notDef"));
  EXPECT_EQ(rewards, std::vector<bool>{doubled});
  // Not yet gone: the menu comes with the popup's close.
  EXPECT_EQ(game.Count("ShowScreen"), 0);
  EXPECT_TRUE(popup->isShowing);

  Frames(40);
  EXPECT_EQ(game.Count("ShowScreen menu"), 1);
  EXPECT_FALSE(popup->isShowing);
  // The crescents were credited once, at the opening; the buttons give nothing more.
  EXPECT_EQ(game.data.hilals, 120);
}

INSTANTIATE_TEST_SUITE_P(EitherButton, DailyButtons, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Double" : "NoThanks"; });

}  // namespace
}  // namespace win_test
