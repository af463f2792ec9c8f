// Less motion, switched on in the settings: a found word's letters fade where they stand and
// show on their tiles without flying, a wrong word flushes without wobbling, and screens change
// by a short fade instead of sliding. Each case is played with the setting off as well, so the
// motion it takes away is shown to be there otherwise.
#include <algorithm>
#include <cmath>

#include "board/BoardHost.h"
#include "board/TesselContainerManager.h"
#include "board/effects/CurveMove.h"
#include "game_run_fixture.h"
#include "level/GameScreen.h"
#include "level/LevelBot.h"
#include "screens/AdvacedSettings.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

class ReducedMotion : public GameRunTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    run->ToMenu();
    if (GetParam()) {
      // Switched on as a player does: the settings screen's switch.
      run->session.objects().screens->Show("settings");
      Wait(1);
      engine::SceneObject* toggle = run->session.objects()
                                        .screens->GetScreenById("settings")
                                        ->gameObject()
                                        .Find("panel/motionBg");
      ASSERT_NE(toggle, nullptr);
      run->driver->Tap(*toggle);
      ASSERT_TRUE(run->session.GetDataInGame().reducedMotion);
      ASSERT_TRUE(run->scene->reducedMotion);
      run->session.objects().screens->Show("menu");
      Wait(1);
    }
  }
  void Wait(float seconds) { run->driver->bot().RunFor(seconds); }
  void ToBoard() {
    ASSERT_TRUE(run->driver->PressPlay());
    ASSERT_TRUE(run->driver->RunUntil(
        [&] {
          if (run->driver->PopupShowing("suraStart")) run->driver->bot().Tap({0, 0});
          return run->driver->bot().BoardReady() && !run->driver->PopupShowing("suraStart");
        },
        30));
  }
  board::TesselContainerManager& Board() {
    return *board::TesselContainerManager::Instance(*run->scene);
  }

  std::unique_ptr<GameRun> run;
};

TEST_P(ReducedMotion, AFoundWordsLettersFlyOnlyWithMotion) {
  const bool still = GetParam();
  ToBoard();
  auto paths = level::LevelBot::OpenWordPaths(*Board().GetCurrentTesselLayer());
  ASSERT_FALSE(paths.empty());
  std::vector<engine::Ref<board::TesselObj>> word(paths.front().begin(), paths.front().end());
  std::vector<engine::Vec2> start;
  for (auto& c : word) start.push_back(c->gameObject().CanvasPosition());
  float farthest = 0;
  int flightFrames = 0;
  bool allShown = false;
  double shownAfter = -1;
  double found = -1;  // when the word was taken
  auto& bot = run->driver->bot();
  bot.onFrame = [&] {
    bool shown = true;
    for (size_t i = 0; i < word.size(); ++i) {
      board::TesselObj* c = word[i].get();
      if (!c) continue;
      if (c->isCompleted && found < 0) found = run->scene->time().time;
      if (c->gameObject().activeInHierarchy())
        farthest = std::max(farthest, (c->gameObject().CanvasPosition() - start[i]).Length());
      if (auto* mover = c->GetComponent<board::CurveMove>(); mover && mover->isUpdate)
        ++flightFrames;
      engine::SceneObject* tile = c->Target.get();
      auto* hint = tile ? tile->GetComponent<board::IWordHintTile>() : nullptr;
      engine::SceneObject* mark = hint ? hint->completedObj() : nullptr;
      shown = shown && mark && mark->activeSelf();
    }
    if (shown && !allShown) shownAfter = run->scene->time().time - found;
    allShown = allShown || shown;
  };
  bot.Trace(paths.front());
  bot.RunFor(2);
  bot.onFrame = nullptr;
  ASSERT_TRUE(allShown) << "the letters never showed on their tiles";
  if (still) {
    EXPECT_EQ(flightFrames, 0);
    EXPECT_LT(farthest, 2.0f) << "a letter moved";
    EXPECT_LE(shownAfter, 0.3) << "the letters took " << shownAfter << " s to show";
  } else {
    EXPECT_GT(flightFrames, 0);
    EXPECT_GT(farthest, 50.0f);
  }
}

TEST_P(ReducedMotion, AWrongWordFlushesWithoutAWobble) {
  const bool still = GetParam();
  ToBoard();
  auto paths = level::LevelBot::OpenWordPaths(*Board().GetCurrentTesselLayer());
  ASSERT_FALSE(paths.empty());
  ASSERT_GE(paths.front().size(), 2u);
  // The first letters of a word, lifted before it ends: a wrong word.
  std::vector<board::TesselObj*> part(paths.front().begin(), paths.front().end() - 1);
  board::TesselObj* cell = part.front();
  float wobble = 0;
  auto& bot = run->driver->bot();
  bot.onFrame = [&] {
    if (engine::Image* bkg = cell->GetTesselImage())
      wobble = std::max({wobble, std::fabs(bkg->gameObject().rect.anchoredPosition.x),
                         std::fabs(bkg->gameObject().rect.rotationZ)});
  };
  bot.Trace(part);
  bot.onFrame = nullptr;
  // Frames off the wobble's own beat, which a 20th of a second would sample at its zeros.
  for (int i = 0; i < 60; ++i) {
    run->scene->Frame(0.013f);
    if (engine::Image* bkg = cell->GetTesselImage())
      wobble = std::max({wobble, std::fabs(bkg->gameObject().rect.anchoredPosition.x),
                         std::fabs(bkg->gameObject().rect.rotationZ)});
  }
  if (still)
    EXPECT_EQ(wobble, 0.0f);
  else
    EXPECT_GT(wobble, 1.0f);
}

TEST_P(ReducedMotion, ScreensChangeByAShortFadeInsteadOfSliding) {
  const bool still = GetParam();
  auto* screens = run->session.objects().screens;
  engine::SceneObject& help = screens->GetScreenById("help")->gameObject();
  screens->Show("help");
  float slid = 0;
  float seconds = 0;
  while (seconds < 1) {
    run->driver->Frames(1);
    seconds += 0.05f;
    slid = std::max(slid, std::fabs(help.rect.anchoredPosition.x));
  }
  EXPECT_EQ(screens->CurrentScreenId(), "help");
  if (still)
    EXPECT_EQ(slid, 0.0f);
  else
    EXPECT_GT(slid, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(MotionOffAndOn, ReducedMotion, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Reduced" : "Full"; });

}  // namespace
}  // namespace app_test
