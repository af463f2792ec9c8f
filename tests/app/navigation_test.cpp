// Getting around the built scene: every screen the settings column opens exists, the back key,
// and the headless solver over a few levels.
#include <chrono>
#include <thread>

#include "assets_copy.h"
#include "engine/http_test_server.h"
#include "engine/resources.h"
#include "game_run_fixture.h"
#include "screens/LevelsScreenObj.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "screens/SoundManager.h"
#include "screens/WinPopup.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

// The handlers are called through member-function pointers on the one settings object, so this
// covers the way from handler to screen and not the column's buttons. Both managers are looked up
// by id first.
TEST_F(GameRunTest, EveryScreenTheSettingsColumnOpensExists) {
  auto run = Start();
  run->ToMenu();
  auto* screens = run->session.objects().screens;
  for (const char* id : {"menu", "game", "levels", "settings", "help", "about", "dorerUvazar",
                         "achievement", "onboarding", "Splash"})
    EXPECT_NE(screens->GetScreenById(id), nullptr) << id;
  auto* popups = run->session.objects().popups;
  for (const char* id : {"win", "internet", "suraStart", "update", "notice", "motivation"})
    EXPECT_NE(popups->GetPopupById(id), nullptr) << id;

  screens::SettingPopup* settings = run->session.objects().settings;
  // Each id serves twice: it is the name the driver must report as the current screen and the key
  // used to fetch that screen for its back button.
  const std::vector<std::pair<void (screens::SettingPopup::*)(), const char*>> opens = {
      {&screens::SettingPopup::OnEventChapter, "levels"},
      {&screens::SettingPopup::OnEventSettings, "settings"},
      {&screens::SettingPopup::OnEventHelp, "help"},
      {&screens::SettingPopup::OnEventAbout, "about"},
      {&screens::SettingPopup::OnEventDorerUvazar, "dorerUvazar"},
  };
  for (const auto& [open, id] : opens) {
    (settings->*open)();
    run->driver->Frames(2);
    EXPECT_EQ(run->driver->CurrentScreen(), id);
    // The information screens lead back to the menu.
    if (auto* back = screens->GetScreenById(id)->gameObject().FindChild("back")) {
      run->driver->Tap(*back);
      EXPECT_EQ(run->driver->CurrentScreen(), "menu") << id;
    }
    // A screen without a "back" child skips the block above, so the menu is shown outright and
    // each round starts from the same place.
    screens->Show("menu");
    run->driver->Frames(2);
  }
}

// One flag has two outcomes, chosen by the screen in front: a level gives way to the menu, and the
// menu asks to quit.
TEST_F(GameRunTest, TheBackKeyLeavesALevelForTheMenuAndQuitsFromThere) {
  auto run = Start();
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  run->driver->Frames(20);
  run->scene->backKeyPressed = true;
  // Two frames run on a single press, so quitRequested staying false also shows that the press is
  // not acted on again once the menu is up.
  run->driver->Frames(2);
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
  EXPECT_FALSE(run->scene->quitRequested);
  // The level was left, not won: nothing booked.
  EXPECT_EQ(run->session.GetDataInGame().hilals, 0);
  run->scene->backKeyPressed = true;
  run->driver->Frames(1);
  EXPECT_TRUE(run->scene->quitRequested);
}

TEST_F(GameRunTest, WithoutANetworkALevelStartsAndIsPlayed) {
  auto run = Start();
  run->ToMenu();
  // The network goes only after the menu is reached, so starting up offline is not part of this
  // check.
  run->network.Set(false);
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kInternetPopup));
  EXPECT_EQ(run->driver->LevelInPlay(), "001001");
  EXPECT_TRUE(run->driver->PlayLevel().won);
}

TEST_F(GameRunTest, WhenTheConfigurationRequiresANetworkNoLevelStartsWithoutOne) {
  auto run = Start();
  run->ToMenu();
  auto* config = run->session.objects().startup->remoteConfig.get();
  ASSERT_TRUE(config && config->initialData);
  EXPECT_FALSE(config->initialData->requireNetworkToPlay) << "off as shipped";
  // The flag is changed in memory on the running session, after startup, so the press of play has
  // to read it at that moment.
  config->initialData->requireNetworkToPlay = true;
  run->network.Set(false);
  // The button is tapped directly because the start should be refused here; PressPlay is used
  // where a level is expected to come up.
  run->driver->Tap(run->session.objects().menu->playButton->gameObject());
  run->driver->Frames(2);
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kInternetPopup));
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
  // Nothing taps the message, so it has to close by itself. The result of RunUntil is dropped
  // because the expectation after it decides.
  run->driver->RunUntil([&] { return !run->driver->PopupShowing(hexaya::kInternetPopup); }, 5);
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kInternetPopup));
  // The requirement stays switched on, so it is the returned network that lets the second press
  // start a level.
  run->network.Set(true);
  run->driver->Frames(30);
  EXPECT_TRUE(run->driver->PressPlay());
}

TEST_F(GameRunTest, ListeningWithoutANetworkSaysSo) {
  auto run = Start();
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  ASSERT_TRUE(run->driver->PlayLevel().won);
  run->driver->Frames(20);
  // Cut only after the win, so the level and its popup are already there and the listen button is
  // the first thing to meet the missing network.
  run->network.Set(false);
  screens::WinPopup* win = run->session.objects().win;
  ASSERT_TRUE(win->isShowing);
  run->driver->Tap(win->listenButton->gameObject());
  run->driver->Frames(2);
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kInternetPopup));
  EXPECT_FALSE(run->session.objects().sound->loadingSound) << "nothing fetched";
  // The message goes by itself; the win popup is still there.
  run->driver->RunUntil([&] { return !run->driver->PopupShowing(hexaya::kInternetPopup); }, 5);
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kInternetPopup));
  EXPECT_TRUE(win->isShowing);
}

// The machine has a network, but the archive cannot be reached (no route, no name service):
// the download fails and the player is told so instead of waiting for a recitation.
TEST_F(GameRunTest, ListeningWhenTheArchiveCannotBeReachedSaysSo) {
  AssetsCopy assets;
  // The pieces join into one JSON object: with port 40000 the base address ends in ":40000/r/". A
  // closed port on the local machine refuses the connection, so the failure needs no outside
  // network.
  assets.Write("config/sound.json", R"({"recitation": {"baseAddress": "http://127.0.0.1:)" +
                                        std::to_string(testing_http::ClosedPort()) +
                                        R"(/r/", "timeoutSeconds": 5}})");
  const std::filesystem::path shipped = engine::Resources::Default().root();
  // The default folder is shared by the whole process, so it points at the copy only while Start
  // builds the game and is put back right after. No assertion stands in between, as an early
  // return there would leave later tests on the copy.
  engine::Resources::SetDefaultFolder(assets.root().string());
  auto run = Start();
  engine::Resources::SetDefaultFolder(shipped.string());
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  ASSERT_TRUE(run->driver->PlayLevel().won);
  run->driver->Frames(20);
  screens::WinPopup* win = run->session.objects().win;
  ASSERT_TRUE(win->isShowing);
  run->driver->Tap(win->listenButton->gameObject());
  // The refusal comes back from the download worker: frames until it has, within a guard.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The guard is wall-clock time, since the worker's answer does not depend on how many frames
  // have run. Its 30 seconds leave room above the 5-second timeout written to the configuration.
  while (!run->driver->PopupShowing(hexaya::kInternetPopup) &&
         std::chrono::steady_clock::now() < limit) {
    run->driver->Frames(1);
    // Gives the worker thread a chance to run between frames.
    std::this_thread::yield();
  }
  // The loop also ends when the guard runs out, so the popup is checked once more.
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kInternetPopup));
  EXPECT_TRUE(win->isShowing);
}

TEST_F(GameRunTest, TheSolverPlaysARangeAndCreditsEveryLetter) {
  auto run = Start();
  hexaya::SolveAllOptions options;
  options.difficulty = 3;
  options.from = "113001";
  options.to = "114006";
  hexaya::SolveAllSummary s = hexaya::RunSolveAll(*run->scene, run->session, options);
  ASSERT_TRUE(s.started) << s.error;
  EXPECT_TRUE(s.failures.empty());
  // A level can hold several joined ayat, so the eleven ayat from 113:1 to 114:6 do not fix the
  // number of levels; only a lower bound is asked for.
  EXPECT_GE(s.levelsWon, 2);
  EXPECT_EQ(s.levelsWon, s.levelsPlayed);
  // The motivation message due after a few wins came (over a sura start) and was closed.
  EXPECT_GE(run->session.motivationsShown(), 1);
  EXPECT_EQ(s.firstLevel, "113001");
  // Each credited letter is worth one hilal, so the two sums must agree.
  EXPECT_EQ(s.lettersCredited, s.hilals);
  EXPECT_EQ(run->session.GetDataInGame().diffLevel, 3);
  // The last aya of the Quran was won: the position wrapped to the start.
  EXPECT_EQ(run->Position(), "001001");
  const std::string json = hexaya::SummaryJson(s);
  // The summary is parsed back instead of compared as text, so spacing and key order do not
  // matter.
  EXPECT_EQ(nlohmann::json::parse(json)["levels_won"], s.levelsWon);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

TEST_F(GameRunTest, AnAyaPickedOnTheLevelsScreenIsPlayedAndPlayGoesOnFromIt) {
  auto run = Start();
  run->ToMenu();
  run->session.objects().settings->OnEventChapter();
  run->driver->Frames(2);
  ASSERT_EQ(run->driver->CurrentScreen(), "levels");
  auto* levels = static_cast<screens::LevelsScreenObj*>(
      run->session.objects().screens->GetScreenById("levels"));
  // The list counts from 0 while SelectAya takes the aya's own number: index 1 and aya 255 give
  // level 002255.
  levels->SelectSura(run->session.index().quranIndexList[1]);  // sura 2
  levels->SelectAya(255);
  // The screen is tested first, so the game's own state is asked for only once "game" is in front.
  ASSERT_TRUE(run->driver->RunUntil(
      [&] { return run->driver->CurrentScreen() == "game" && run->game().Play(); }, 5));
  EXPECT_EQ(run->driver->LevelInPlay(), "002255");
  ASSERT_TRUE(run->driver->PlayLevel().won);
  // The win itself moves the position on by one, from 002255 to 002256, before the next button is
  // pressed.
  EXPECT_EQ(run->Position(), "002256");
  ASSERT_TRUE(run->driver->PressNext());
  EXPECT_EQ(run->driver->LevelInPlay(), "002256");
}

}  // namespace
}  // namespace app_test
