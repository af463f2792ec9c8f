// The goals in the real game: each kind counted where it happens (wins, helps, daily wins, the
// reading statistics, days in a row), the announcement of a goal reached during play, the menu
// badge, a claim through the achievements screen, and a stored list of an older version.
#include "rewards_fixture.h"

namespace app_test {
namespace {

using Type = player::AchievementsType;

// Helpers that read a goal two ways, from the stored goal data and from what the menu and the
// achievements screen show, so a test can check that both agree.
class GoalsTest : public RewardsTest {
 protected:
  // The count is a running total: a claim raises the goal's level and leaves this number as it
  // was.
  static int32_t Progress(GameRun& run, Type type) {
    return Goal(run, type).achievementObject.numCurrentAchievement;
  }
  // The position found here is also used as the index into the screen's list, so it relies on the
  // list showing the goals in the order of achievementDatas. A goal that is absent gives -1.
  static int RowIndex(GameRun& run, Type type) {
    const auto& rows = Rewards(run).goals().achievementDatas;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].achievementsType == type) return int(i);
    return -1;
  }
  // Opens the achievements screen from the menu's button.
  static screens::AchievementScreenObj& OpenGoals(GameRun& run) {
    engine::SceneObject* button =
        run.session.objects().menu->gameObject().FindChild("achievementsButton");
    EXPECT_NE(button, nullptr);
    run.driver->Tap(*button);
    run.driver->bot().RunFor(1.5f);
    EXPECT_EQ(run.driver->CurrentScreen(), screens::AchievementScreenObj::kScreenId);
    return *Rewards(run).objects().achievements;
  }
  // The row of a goal on the screen, scrolled into view.
  static screens::AchievementItem* ItemOf(GameRun& run, Type type) {
    screens::AchievementScreenObj& screen = *Rewards(run).objects().achievements;
    const int index = RowIndex(run, type);
    // A row may have no item until it is scrolled near the view, so the list is moved 120 units
    // and given a frame to update before each new try. After 20 tries, 2400 units in all, the
    // result is null, which callers must check.
    for (int tries = 0; tries < 20 && screen.handler; ++tries) {
      if (auto* item = dynamic_cast<screens::AchievementItem*>(screen.handler->ItemAt(index)))
        return item;
      screen.listView->MoveContent({0, 120});
      run.driver->Frames(1);
    }
    return nullptr;
  }
  // The number on the menu's badge; 0 when the badge is hidden.
  static int Badge(GameRun& run) {
    screens::MenuScreenObj* menu = run.session.objects().menu;
    // The hidden case comes first because the label is then not a count to rely on, and std::stoi
    // throws on text without a number.
    if (!menu->notifAchievementObj->activeSelf()) return 0;
    return std::stoi(menu->inforAchievement->text);
  }
  static void BackToMenu(GameRun& run) {
    run.session.ShowScreen(hexaya::kMenuScreen);
    // The second of play lets the screen change finish before the badge is read or a button is
    // tapped.
    run.driver->bot().RunFor(1);
  }
};

TEST_F(GoalsTest, AWinCountsTheLevelAndItsAyatAndTheFirstIsAnnouncedOnce) {
  auto run = StartOn(kDay);
  run->ToMenu();
  EXPECT_EQ(Badge(*run), 0);
  ASSERT_TRUE(run->driver->PressPlay());
  ASSERT_TRUE(run->driver->PlayLevel().won);
  EXPECT_EQ(Progress(*run, Type::WIN_GAME), 1);
  EXPECT_EQ(Progress(*run, Type::READ_AYAT), 1);
  screens::AchievementPopUp* popup = Rewards(*run).objects().achievementPopUp;
  ASSERT_TRUE(popup->isShowing);
  auto* text = popup->text->GetComponent<engine::ArabicShapedText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->fixedText,
            "إنجاز جديد: " + Goal(*run, Type::WIN_GAME).achievementObject.inforAchievement);
  // The announcement takes no touches: the win popup's buttons work under it.
  ASSERT_TRUE(run->driver->PressNext());
  // The full show time is run after the next level was already asked for, so the announcement must
  // have ended by the check.
  run->driver->bot().RunFor(screens::AchievementPopUp::kShowSeconds);
  EXPECT_FALSE(popup->isShowing);
  ASSERT_TRUE(run->driver->PlayLevel().won);
  EXPECT_EQ(Progress(*run, Type::WIN_GAME), 2);
  EXPECT_FALSE(popup->isShowing);  // reached before: not announced again
  BackToMenu(*run);
  // The badge counts goals ready to claim, not wins: two levels are won, yet only the levels goal
  // is waiting.
  EXPECT_EQ(Badge(*run), 1);
}

TEST_F(GoalsTest, EachHelpUsedCountsForItsGoal) {
  auto run = StartOn(kDay);
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  CloseSuraStart(*run);
  // The help buttons do not take taps until the board has opened, so the test plays on for six
  // seconds and then asserts that they are ready.
  run->driver->bot().RunFor(6);
  boosters::BoosterManager* helps = run->session.objects().boosters;
  ASSERT_TRUE(helps->ButtonsInteractable());
  run->driver->Tap(helps->buttonShowWordHintTile->gameObject());
  run->driver->Frames(2);
  EXPECT_EQ(Progress(*run, Type::USE_HINT_ONE_LETTER), 1);
  run->driver->Tap(helps->buttonShuffle->gameObject());
  // The shuffle needs time to finish before the next help can be pressed, hence the longer wait
  // than the two frames after a hint.
  run->driver->bot().RunFor(3);
  EXPECT_EQ(Progress(*run, Type::USE_SHUFFLE), 1);
  ASSERT_TRUE(helps->ButtonsInteractable());
  run->driver->Tap(helps->buttonShowFullWordOnLayer->gameObject());
  run->driver->Frames(2);
  EXPECT_EQ(Progress(*run, Type::USE_HINT_FULL_LETTER), 1);
  // Revealing a full word must not count as a one-letter hint too, so this count is still 1.
  EXPECT_EQ(Progress(*run, Type::USE_HINT_ONE_LETTER), 1);
  // Counted at once on disk.
  engine::KeyValueStore disk(run->store.file());
  // A second store opened on the same file sees just what was saved, so a count held only in
  // memory would fail here.
  const auto stored = player::ReadStoredAchievements(disk.GetString("achievement"));
  ASSERT_TRUE(stored);
  for (const auto& row : *stored)
    if (row.achievementsType == Type::USE_SHUFFLE) {
      EXPECT_EQ(row.achievementObject.numCurrentAchievement, 1);
    }
}

TEST_F(GoalsTest, TheReadingGoalsFollowTheDatabase) {
  auto run = StartOn(kDay);
  run->ToMenu();
  // Every aya of the last sura read, and one of the first.
  for (int aya = 1; aya <= 6; ++aya) run->session.database().addAyaProgress(114, aya);
  run->session.database().addAyaProgress(1, 1);
  screens::AchievementScreenObj& screen = OpenGoals(*run);
  // Six ayat of sura 114 and one of sura 1 make 7. Only sura 114 is complete, so the sura goal
  // stands at 1.
  EXPECT_EQ(Progress(*run, Type::READ_AYAT), 7);
  EXPECT_EQ(Progress(*run, Type::COMPLETE_SURA), 1);
  EXPECT_TRUE(Goal(*run, Type::COMPLETE_SURA).claimable());
  EXPECT_EQ(screen.InfoDoneAyatCount->value->text, "7");
  EXPECT_EQ(screen.InfoCompletedSuraCount->value->text, "1");
  BackToMenu(*run);
  // Seven ayat are short of that goal's first step of 10, so the completed sura alone is on the
  // badge.
  EXPECT_EQ(Badge(*run), 1);
}

TEST_F(GoalsTest, DaysInARowCountWithTheVisits) {
  player::CalendarDate day = kDay;
  for (int i = 0; i < 3; ++i, day = player::NextDay(day)) {
    // Each pass ends its run before the next one starts, so the days in a row must carry over
    // through the saved data.
    auto run = StartOn(day);
    run->ToMenu();  // takes the day's gift
    EXPECT_EQ(Progress(*run, Type::DAYS_IN_SEQUENCE), i + 1);
  }
  // The loop leaves day at kDay + 3, the last visit being kDay + 2. Starting on kDay + 4 therefore
  // skips exactly one day.
  auto run = StartOn(player::NextDay(day));  // a day missed: the run starts again
  run->ToMenu();
  EXPECT_EQ(run->session.GetDataInGame().daysVisitInSequince, 1);
  EXPECT_EQ(Progress(*run, Type::DAYS_IN_SEQUENCE), 3);  // what was reached stays reached
  EXPECT_TRUE(Goal(*run, Type::DAYS_IN_SEQUENCE).claimable());
}

TEST_F(GoalsTest, AClaimOnTheScreenCreditsItsGoldAndTheBadgeGoesDown) {
  {
    auto run = StartOn(kDay);
    run->ToMenu();
    ASSERT_TRUE(run->driver->PressPlay());
    ASSERT_TRUE(run->driver->PlayLevel().won);
    run->driver->bot().RunFor(0.5f);
    BackToMenu(*run);
    ASSERT_EQ(Badge(*run), 1);
    OpenGoals(*run);
    screens::AchievementItem* item = ItemOf(*run, Type::WIN_GAME);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->claimButton->interactable);
    // Copied before the tap, because the claim moves the item's data on to the next step.
    const int32_t reward = item->data.goldReward;
    EXPECT_EQ(reward, 10);
    run->driver->Tap(item->claimButton->gameObject());
    run->driver->bot().RunFor(1);
    // The 100 gold held before the claim plus the reward of 10.
    EXPECT_EQ(Gold(*run), 110);
    EXPECT_EQ(OnDisk(*run).gold, 110);
    EXPECT_EQ(item->data.achievementObject.level, 2);
    // The one win that met the first step does not reach the second, so the button is off until
    // more levels are won.
    EXPECT_FALSE(item->claimButton->interactable);
    EXPECT_EQ(Rewards(*run).objects().achievements->goldBalance->goldText->text, "110");
    BackToMenu(*run);
    EXPECT_EQ(Badge(*run), 0);
    EXPECT_EQ(run->session.objects().menu->goldBalance->goldText->text, "110");
  }
  // The first run has ended, so gold and level here come from disk. The date is the same, so no
  // new day plays a part.
  auto run = StartOn(kDay);
  ToMenuKeepingTheGift(*run);
  EXPECT_EQ(Gold(*run), 110);
  EXPECT_EQ(Goal(*run, Type::WIN_GAME).achievementObject.level, 2);
  EXPECT_EQ(Progress(*run, Type::WIN_GAME), 1);
  EXPECT_EQ(Badge(*run), 0);
}

TEST_F(GoalsTest, AListStoredByAnOlderVersionIsMergedWithoutLosingAnything) {
  {
    // An older list: two goals only, other thresholds, the levels goal two steps claimed.
    engine::KeyValueStore old(dir / "prefs.json");
    // Types 8 and 11 are the levels goal and the ayat goal. Their names, rewards and thresholds
    // differ from the current ones, so the checks below can tell which side of the merge each
    // value came from.
    old.SetString("achievement",
                  R"({"private_ad":[
      {"achievementsType":8,"nameAchievement":"old","goldReward":5,"achievementObject":
        {"achievementsType":8,"numCurrentAchievement":12,"numRequestComplete":3,
         "inforAchievement":"old","level":2,"clickedReward":true,"showAchievement":false}},
      {"achievementsType":11,"nameAchievement":"old","goldReward":5,"achievementObject":
        {"achievementsType":11,"numCurrentAchievement":30,"numRequestComplete":20,
         "inforAchievement":"old","level":1,"clickedReward":false,"showAchievement":false}}]})");
    ASSERT_TRUE(old.Save());
  }
  auto run = StartOn(kDay);
  run->ToMenu();
  const player::AchievementData& wins = Goal(*run, Type::WIN_GAME);
  // The stored level 2 is marked as claimed, so the goal moves on to level 3 with its 12 wins
  // kept. The threshold is the current 50, not the stored 3.
  EXPECT_EQ(wins.achievementObject.level, 3);
  EXPECT_EQ(wins.achievementObject.numCurrentAchievement, 12);
  EXPECT_EQ(wins.achievementObject.numRequestComplete, 50);
  EXPECT_NE(wins.nameAchievement, "old");
  const player::AchievementData& ayat = Goal(*run, Type::READ_AYAT);
  // Level 1 was not claimed, so it stays, and the 30 ayat exceed the current first step of 10.
  EXPECT_EQ(ayat.achievementObject.level, 1);
  EXPECT_EQ(ayat.achievementObject.numCurrentAchievement, 30);
  EXPECT_TRUE(ayat.claimable());
  // Goals the older list did not have start at their first step.
  EXPECT_EQ(Goal(*run, Type::WIN_DAILY_GAME).achievementObject.level, 1);
  // One row for each group: the two stored goals are filled up to the full list, with none
  // doubled.
  EXPECT_EQ(Rewards(*run).goals().achievementDatas.size(),
            Rewards(*run).goals().achievementGroups.size());
  // Only the ayat goal is ready, as 12 wins are below 50.
  EXPECT_EQ(Badge(*run), 1);

  OpenGoals(*run);
  screens::AchievementItem* item = ItemOf(*run, Type::READ_AYAT);
  ASSERT_NE(item, nullptr);
  // The shown progress is capped at the threshold: 30 ayat read against a step of 10 appear as
  // 10/10.
  EXPECT_EQ(item->progressText->text, "10/10");
  run->driver->Tap(item->claimButton->gameObject());
  run->driver->bot().RunFor(1);
  // The claim pays the current reward of 20, not the 5 in the older list.
  EXPECT_EQ(Gold(*run), 100 + 20);
  // One claim moves one step. The next threshold is 50, so the whole count of 30 is shown again.
  EXPECT_EQ(item->progressText->text, "30/50");
}

}  // namespace
}  // namespace app_test
