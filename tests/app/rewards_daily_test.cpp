// The daily challenge in the real game: the level of a date, the same in every run and another
// the next day; played without moving the position, booking or writing; the first win of a day
// earns its gold once; leaving ends it; an aya of parts stays the daily challenge to its end.
#include "content/quran_index.h"
#include "engine/resources.h"
#include "rewards_fixture.h"

namespace app_test {
namespace {

std::string DailyLevelOn(GameRunTest& test, TestClock& clock, player::CalendarDate day,
                         const std::filesystem::path& dir) {
  clock.SetDay(day);
  GameRun run(dir, nullptr, clock.clock());
  run.ToMenu();
  screens::MenuScreenObj* menu = run.session.objects().menu;
  run.driver->Tap(menu->dailyButton->gameObject());
  run.driver->RunUntil([&] { return run.game().Play(); }, 10);
  EXPECT_TRUE(run.game().DailyChallengeMode()) << player::IsoText(day) << " " << dir;
  (void)test;
  return run.driver->LevelInPlay();
}

TEST_F(RewardsTest, TheChallengeOfADateIsTheSameInTwoRunsAndAnotherTheNextDay) {
  const std::filesystem::path other = dir / "other-player";
  std::filesystem::create_directories(other);
  const std::string first = DailyLevelOn(*this, clock, kDay, dir);
  const std::string second = DailyLevelOn(*this, clock, kDay, other);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first, second);
  EXPECT_NE(DailyLevelOn(*this, clock, player::NextDay(kDay), dir), first);
}

TEST_F(RewardsTest, AFirstDailyWinEarnsItsGoldOnceAndASecondSaysSo) {
  auto run = StartOn(kDay);
  run->ToMenu();
  const std::string position = run->Position();
  const auto readBefore = run->session.database().getAchievments();
  const std::string storedBefore = run->store.GetString(player::SavedState::kDataKey);
  screens::MenuScreenObj* menu = run->session.objects().menu;
  EXPECT_TRUE(menu->dailyRewardMark->activeInHierarchy());
  EXPECT_FALSE(menu->dailyDoneMark->activeInHierarchy());

  ASSERT_TRUE(PressDaily(*run));
  EXPECT_EQ(run->game().textInfors[0]->text.empty(), false);
  const level::LevelBot::Result won = run->driver->PlayLevel();
  ASSERT_TRUE(won.won) << won.failure;
  // Nothing written while the level was played, and the win moves and books nothing.
  EXPECT_EQ(run->store.GetString(player::SavedState::kDataKey), storedBefore);
  EXPECT_EQ(run->Position(), position);
  EXPECT_EQ(run->session.database().getAchievments().doneAyatCount, readBefore.doneAyatCount);
  screens::WinPopup* win = run->session.objects().win;
  EXPECT_TRUE(win->dailyWinObj->activeInHierarchy());
  EXPECT_TRUE(win->dailyRewardDue());
  EXPECT_TRUE(win->dailyRewardAmount->activeInHierarchy());

  run->driver->bot().RunFor(0.5f);
  run->driver->Tap(win->btn_noTks->gameObject());
  run->driver->bot().RunFor(1);
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen);
  EXPECT_FALSE(run->game().DailyChallengeMode());
  EXPECT_EQ(Gold(*run), 160);
  const player::DataInGame disk = OnDisk(*run);
  EXPECT_EQ(disk.gold, 160);
  EXPECT_EQ(disk.dayChallenge, int(kDay.day));
  EXPECT_EQ(disk.monthChallenge, int(kDay.month));
  EXPECT_EQ(disk.yearChallenge, kDay.year);
  EXPECT_EQ(
      Goal(*run, player::AchievementsType::WIN_DAILY_GAME).achievementObject.numCurrentAchievement,
      1);
  EXPECT_TRUE(menu->dailyDoneMark->activeInHierarchy());
  EXPECT_FALSE(menu->dailyRewardMark->activeInHierarchy());

  // The same challenge again the same day: a win, and no second reward.
  ASSERT_TRUE(PressDaily(*run));
  ASSERT_TRUE(run->driver->PlayLevel().won);
  EXPECT_FALSE(win->dailyRewardDue());
  EXPECT_FALSE(win->dailyRewardAmount->activeInHierarchy());
  auto* line = win->dailyRewardText->GetComponent<engine::ArabicShapedText>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->fixedText, screens::WinPopup::kDailyDoneLine);
  run->driver->bot().RunFor(0.5f);
  run->driver->Tap(win->btn_noTks->gameObject());
  run->driver->bot().RunFor(1);
  EXPECT_EQ(Gold(*run), 160);
  EXPECT_EQ(OnDisk(*run).gold, 160);
  EXPECT_EQ(
      Goal(*run, player::AchievementsType::WIN_DAILY_GAME).achievementObject.numCurrentAchievement,
      1);

  // The next day the challenge pays again.
  clock.NextDay();
  run->session.ShowScreen(hexaya::kMenuScreen);
  run->driver->Frames(2);
  if (GiftShowing(*run)) {
    OpenGift(*run);
    CollectGift(*run);
  }
  const int32_t before = Gold(*run);
  ASSERT_TRUE(PressDaily(*run));
  ASSERT_TRUE(run->driver->PlayLevel().won);
  EXPECT_TRUE(win->dailyRewardDue());
  run->driver->bot().RunFor(0.5f);
  run->driver->Tap(win->btn_noTks->gameObject());
  run->driver->bot().RunFor(1);
  EXPECT_EQ(Gold(*run), before + 60);
}

TEST_F(RewardsTest, LeavingADailyLevelEndsItAndTheLevelLeftBeforeKeepsItsHints) {
  auto run = StartOn(kDay);
  run->ToMenu();
  // A normal level with a revealed hint letter, left for the menu.
  ASSERT_TRUE(run->driver->PressPlay());
  CloseSuraStart(*run);
  run->driver->bot().RunFor(6);
  boosters::BoosterManager* helps = run->session.objects().boosters;
  run->driver->Tap(helps->buttonShowWordHintTile->gameObject());
  run->driver->Frames(3);
  const int32_t hintPosition = run->session.GetDataInGame().wordHintTileShowPosition;
  ASSERT_GT(hintPosition, 0);
  run->scene->backKeyPressed = true;
  run->driver->Frames(3);

  ASSERT_TRUE(PressDaily(*run));
  EXPECT_TRUE(run->game().DailyChallengeMode());
  EXPECT_EQ(run->session.GetDataInGame().wordHintTileShowPosition, 0);
  run->scene->backKeyPressed = true;
  run->driver->Frames(3);
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen);
  EXPECT_FALSE(run->game().DailyChallengeMode());
  EXPECT_EQ(run->session.GetDataInGame().wordHintTileShowPosition, hintPosition);
  // Saving goes on: a change now reaches the disk.
  run->session.GetDataInGame().gold = 77;
  run->session.SaveData("test");
  EXPECT_EQ(OnDisk(*run).gold, 77);
  EXPECT_EQ(OnDisk(*run).dayChallenge, 0);  // left, not won
}

TEST_F(RewardsTest, ADailyAyaOfPartsIsTheDailyChallengeToItsLastPart) {
  content::QuranIndex index;
  index.loadQuranIndex(engine::Resources::Default());
  const player::DailyChallenge challenge = player::DailyChallenge::ForWholeQuran(index);
  // The first date from kDay whose level is an aya of parts (a line break in its text).
  player::CalendarDate day = kDay;
  for (int i = 0; i < 400; ++i, day = player::NextDay(day)) {
    const std::string id = challenge.LevelOfDate(day);
    const auto [sura, aya] = content::QuranIndex::IdToPos(id);
    char path[32];
    std::snprintf(path, sizeof path, "quran/%03d/%03d", sura, aya);
    engine::TextResult text = engine::Resources::Default().ReadText(path);
    if (text && text.text->find('\n') != std::string::npos &&
        index.GetJoinedAyat(sura, aya).size() < 2)
      break;
  }
  auto run = StartOn(day);
  run->ToMenu();
  ASSERT_TRUE(PressDaily(*run));
  ASSERT_TRUE(run->session.GetCurrentLevelData()->hasAyaParts)
      << challenge.LevelOfDate(day) << " on " << player::IsoText(day);
  const level::LevelBot::Result won = run->driver->PlayLevel();
  ASSERT_TRUE(won.won) << won.failure;
  EXPECT_GT(won.partsPlayed, 0);
  EXPECT_TRUE(run->game().DailyChallengeMode());
  EXPECT_TRUE(run->session.objects().win->dailyWinObj->activeInHierarchy());
  run->driver->bot().RunFor(0.5f);
  run->driver->Tap(run->session.objects().win->btn_noTks->gameObject());
  run->driver->bot().RunFor(1);
  EXPECT_EQ(Gold(*run), 160);
}

}  // namespace
}  // namespace app_test
