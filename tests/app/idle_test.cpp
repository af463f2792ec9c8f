// Idle frames in the real game: the menu and a level in play go idle, and a press, a drag, an
// animation, a timed routine and a worker's completion wake them.
#include <limits>
#include <thread>

#include "board/TesselContainerManager.h"
#include "game_run_fixture.h"
#include "level/LevelBot.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

class IdleGameTest : public GameRunTest {
 protected:
  // Frames until one leaves the scene idle; -1 when none did within maxFrames.
  int FramesToIdle(int maxFrames = 400) {
    for (int i = 1; i <= maxFrames; ++i) {
      run->driver->Frames(1);
      if (run->scene->IdleSeconds() > 0) return i;
    }
    return -1;
  }
  // The gear button showing on the current screen.
  engine::SceneObject* Gear() {
    for (const auto& icon : run->session.objects().settings->settingIcons)
      if (icon && icon->activeInHierarchy()) return icon->parent();
    return nullptr;
  }
  std::unique_ptr<GameRun> run;
};

TEST_F(IdleGameTest, TheMenuGoesIdleAndAPressedButtonWakesItForItsAnimation) {
  run = Start();
  run->ToMenu();
  ASSERT_GT(FramesToIdle(), 0) << run->scene->ActivityReport();
  EXPECT_EQ(run->scene->IdleSeconds(), kNever) << "no timer runs on the menu";
  const uint64_t before = run->scene->time().frameCount;

  // The gear folds the settings column out over foldSeconds: every frame of it is drawn.
  engine::SceneObject* gear = Gear();
  ASSERT_NE(gear, nullptr);
  run->driver->Tap(*gear);
  EXPECT_EQ(run->scene->IdleSeconds(), 0) << "the press itself runs a frame";
  const float fold = run->session.objects().settings->foldSeconds;
  const int awake = FramesToIdle();
  EXPECT_TRUE(run->session.objects().settings->isOpenSetting);
  EXPECT_GE(awake, int(fold / 0.05f)) << "asleep during the fold";
  EXPECT_LE(awake, int(fold / 0.05f) + 4);
  EXPECT_GT(run->scene->time().frameCount, before);
  EXPECT_EQ(run->scene->IdleSeconds(), kNever);
}

TEST_F(IdleGameTest, ALevelGoesIdleOnceItsBoardIsOpenAndAHeldFingerKeepsItAwake) {
  run = Start();
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  auto& bot = run->driver->bot();
  ASSERT_TRUE(run->driver->RunUntil([&] { return bot.BoardReady(); }, 20));
  // The sura's opening message hides by itself later: till then the loop may sleep.
  ASSERT_GT(FramesToIdle(), 0) << run->scene->ActivityReport();
  EXPECT_LT(run->scene->IdleSeconds(), 10);
  PopUpFrameWork::Popup* sura = run->session.objects().popups->GetPopupById("suraStart");
  ASSERT_NE(sura, nullptr);
  if (sura->isShowing) run->driver->Tap(sura->gameObject());
  ASSERT_GT(FramesToIdle(), 0) << run->scene->ActivityReport();
  EXPECT_FALSE(sura->isShowing);

  auto* manager = run->scene->FindObjectOfType<board::TesselContainerManager>();
  ASSERT_NE(manager, nullptr);
  board::TesselContainer* layer = manager->GetCurrentTesselLayer();
  ASSERT_NE(layer, nullptr);
  const auto paths = level::LevelBot::OpenWordPaths(*layer);
  ASSERT_FALSE(paths.empty());
  const auto& path = paths.front();
  ASSERT_GE(path.size(), 2u);

  // A finger held still on a cell: no event comes, yet the drag is running.
  bot.Press(hexaya::CanvasCentre(path[0]->gameObject()));
  for (int i = 0; i < 10; ++i) {
    bot.Step();
    EXPECT_EQ(run->scene->IdleSeconds(), 0) << "frame " << i;
  }
  bot.MoveTo(hexaya::CanvasCentre(path[1]->gameObject()));
  EXPECT_EQ(manager->tesselSelectedContainer.size(), 2u);
  bot.Release();
  // The wrong word lets go of its cells with an animation, then the level sleeps again.
  EXPECT_GT(FramesToIdle(), 0) << run->scene->ActivityReport();
  EXPECT_TRUE(manager->tesselSelectedContainer.empty());
}

TEST_F(IdleGameTest, ATimedRoutineSetsTheWakeAndRunsWhenItsTimeHasPassed) {
  run = Start();
  run->ToMenu();
  ASSERT_GT(FramesToIdle(), 0);
  // A delayed task on the menu's screen manager: the loop may sleep exactly until it is due.
  bool ran = false;
  auto* screens = run->session.objects().screens;
  screens->StartRoutine([](bool& flag) -> engine::Routine {
    co_await engine::WaitSeconds{3};
    flag = true;
  }(ran));
  EXPECT_EQ(FramesToIdle(), 1);
  EXPECT_NEAR(run->scene->IdleSeconds(), 3 - 0.05, 1e-3);
  run->scene->SkipIdleTime(run->scene->IdleSeconds() - 1);
  EXPECT_NEAR(run->scene->IdleSeconds(), 1, 1e-3);
  EXPECT_FALSE(ran);
  run->scene->SkipIdleTime(run->scene->IdleSeconds());
  EXPECT_EQ(run->scene->IdleSeconds(), 0);
  run->driver->Frames(1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(FramesToIdle(), 1);
  EXPECT_EQ(run->scene->IdleSeconds(), kNever);
}

TEST_F(IdleGameTest, AWorkerCompletionWakesTheMenu) {
  run = Start();
  run->ToMenu();
  ASSERT_GT(FramesToIdle(), 0);
  int wakes = 0;
  run->scene->SetWakeHook([&] { ++wakes; });
  engine::TextBox* hilals = run->session.objects().menu->hilalsText.get();
  ASSERT_NE(hilals, nullptr);
  // A download finishing on its thread hands the result to the main thread.
  std::thread worker([&] { run->scene->Post([hilals] { hilals->text = "7"; }); });
  worker.join();
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(run->scene->IdleSeconds(), 0);
  EXPECT_GT(FramesToIdle(), 1) << "the change runs after the drawing: one more frame shows it";
  EXPECT_EQ(hilals->text, "7");
  run->scene->SetWakeHook({});
}

}  // namespace
}  // namespace app_test
