// Screen navigation: start-up, the back stack, transitions, the device back key, singletons.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/check.h"
#include "engine/log.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

using engine::Scene;
using engine::SceneObject;
using namespace ScreenObjFrameWork;

namespace {

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = scene.CreateObject("screens")->AddComponent<ScreenObjManager>();
    manager->homeScreenId = "menu";
    manager->splashScreenId = "Splash";
    // Popups with these ids close along with the screen when going back; others have to be closed
    // on their own.
    manager->popupsClosedByBack = {"win"};
    manager->onEnterPage = [this](const std::string& p) { pages.push_back(p); };
    for (const char* id : {"Splash", "menu", "game", "levels"}) {
      SceneObject* o = scene.CreateObject(id);
      o->rect.Stretch();
      o->SetActive(false);
      auto* s = o->AddComponent<ScreenObj>();
      s->id = id;
      // Counts the hides of each screen. The captured id points to a string literal, so it
      // outlives the loop.
      s->hideTransition.onTransition.AddListener([this, id] { hides[id]++; });
      screens[id] = s;
      manager->screens.push_back(s);
    }
    // The manager starts in this frame: it hides every screen and then shows the splash screen, so
    // each test begins with one hide counted per screen.
    scene.Frame(kFrame);
  }
  // Visible and Hidden are not opposites: a screen in the middle of a fade is neither, since both
  // compare the alpha exactly and check both input flags.
  bool Visible(const char* id) {
    engine::FadeGroup* g = screens[id]->canvasGroup();
    return g->alpha == 1 && g->interactable && g->blocksRaycasts;
  }
  bool Hidden(const char* id) {
    engine::FadeGroup* g = screens[id]->canvasGroup();
    return g->alpha == 0 && !g->interactable && !g->blocksRaycasts;
  }
  using Ids = std::vector<std::string>;

  Scene scene;
  ScreenObjManager* manager = nullptr;
  std::map<std::string, ScreenObj*> screens;
  std::map<std::string, int> hides;
  Ids pages;
};

}  // namespace

TEST_F(ScreensTest, StartHidesEveryScreenThenShowsSplash) {
  for (const char* id : {"Splash", "menu", "game", "levels"}) {
    EXPECT_TRUE(screens[id]->gameObject().activeSelf()) << id;
    // The splash screen is hidden once too, before it is shown.
    EXPECT_EQ(hides[id], 1) << id;
  }
  EXPECT_EQ(manager->CurrentScreenId(), "Splash");
  EXPECT_TRUE(Visible("Splash"));
  EXPECT_TRUE(Hidden("menu"));
  EXPECT_EQ(pages, (Ids{"Splash"}));
  // No screen came before the splash screen, so there is nothing to go back to.
  EXPECT_TRUE(manager->backStack.empty());
  EXPECT_EQ(ScreenObjManager::Instance(), manager);
}

TEST_F(ScreensTest, ShowingTheCurrentScreenDoesNothing) {
  manager->Show("menu");
  // The count includes the hide at start-up, so it is compared with itself and not with zero.
  int menuHides = hides["menu"];
  manager->Show("menu");
  EXPECT_EQ(hides["menu"], menuHides);
  EXPECT_EQ(pages, (Ids{"Splash", "menu"}));
  EXPECT_TRUE(manager->MainScreen());
}

TEST_F(ScreensTest, BackStackHoldsEachIdOnce) {
  // The screen being left is pushed unless it is already there. The four calls leave Splash, menu,
  // game and menu in turn; the last finds menu on the stack and adds nothing.
  for (const char* id : {"menu", "game", "menu", "game"}) manager->Show(id);
  EXPECT_EQ(manager->backStack, (Ids{"Splash", "menu", "game"}));
  EXPECT_TRUE(Visible("game"));
  EXPECT_TRUE(Hidden("menu"));
}

TEST_F(ScreensTest, BackWithEmptyStackOnlyWarns) {
  engine::Log::Capture log;
  manager->Back("menu");
  EXPECT_TRUE(
      log.Contains("[ScreenObjManager] There is no screen on the back stack to go back to."));
  // Even a valid screen name is ignored when the stack is empty.
  EXPECT_EQ(manager->CurrentScreenId(), "Splash");
}

TEST_F(ScreensTest, BackShowsTheNamedScreenBackwardsAndDropsOneEntry) {
  // The transition is animated so that the direction of the swipe shows in the starting position.
  TransitionInfo& t = screens["menu"]->showTransition;
  t.animate = true;
  t.animationType = TransitionInfo::AnimationType::Swipe;
  t.animationDuration = 0.5f;
  manager->Show("menu");
  manager->Show("game");
  // Lets the first swipe finish, so the position checked later comes from Back alone.
  scene.Frame(1.0f);
  ASSERT_EQ(manager->backStack, (Ids{"Splash", "menu"}));

  // The screen being left, game, is not pushed, and the entry for menu is taken off, leaving
  // Splash.
  manager->Back("menu");
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  EXPECT_EQ(manager->backStack, (Ids{"Splash"}));
  // A backward show comes in from the left.
  EXPECT_FLOAT_EQ(screens["menu"]->rect().anchoredPosition.x, -1080);
  scene.Frame(0.5f);
  EXPECT_FLOAT_EQ(screens["menu"]->rect().anchoredPosition.x, 0);
}

TEST_F(ScreensTest, SwipeDirectionsForward) {
  for (auto* s : {screens["menu"], screens["game"]})
    for (TransitionInfo* t : {&s->showTransition, &s->hideTransition}) {
      t->animate = true;
      t->animationType = TransitionInfo::AnimationType::Swipe;
      t->animationDuration = 1;
    }
  manager->Show("menu");
  // The first swipe has to end before the second starts, or menu would not leave from the middle.
  scene.Frame(1.0f);
  manager->Show("game");
  // Both screens travel left: the new one starts a canvas width of 1080 to the right, and the old
  // one ends the same distance to the left.
  EXPECT_FLOAT_EQ(screens["game"]->rect().anchoredPosition.x, 1080);
  scene.Frame(1.0f);
  EXPECT_FLOAT_EQ(screens["menu"]->rect().anchoredPosition.x, -1080);
  EXPECT_FLOAT_EQ(screens["game"]->rect().anchoredPosition.x, 0);
  EXPECT_TRUE(Hidden("menu"));  // the finished hide leaves it invisible
}

TEST_F(ScreensTest, FadeHideEndsInvisibleAndImmediateHidesAtOnce) {
  TransitionInfo& t = screens["Splash"]->hideTransition;
  t.animate = true;
  t.animationDuration = 1;
  manager->Show("menu");
  scene.Frame(0.5f);
  // Half of the one-second fade from 1 to 0 has passed.
  EXPECT_NEAR(screens["Splash"]->canvasGroup()->alpha, 0.5f, 1e-4);
  // Still drawn, but the touches go to the screen coming in.
  EXPECT_FALSE(screens["Splash"]->canvasGroup()->blocksRaycasts);
  EXPECT_FALSE(screens["Splash"]->canvasGroup()->interactable);
  scene.Frame(0.5f);
  EXPECT_TRUE(Hidden("Splash"));

  TransitionInfo& m = screens["menu"]->hideTransition;
  m.animate = true;
  m.animationDuration = 1;
  // The last argument overrides the animated hide set just above, so menu is hidden before any
  // frame runs.
  manager->Show("game", false, true);
  EXPECT_TRUE(Hidden("menu"));
  scene.Frame(kFrame);
  // A frame later it must still be hidden, which shows that no animation was left running to raise
  // the alpha.
  EXPECT_TRUE(Hidden("menu"));
}

TEST_F(ScreensTest, UnknownScreenLogsAndKeepsTheCurrentOne) {
  engine::Log::Capture log;
  // The id is looked up before anything changes, so a wrong one neither hides the current screen
  // nor leaves the player with none.
  manager->Show("nowhere");
  EXPECT_TRUE(log.Contains("[ScreenObjManager] No Screen exists with the id nowhere"));
  EXPECT_TRUE(
      log.Contains("[ScreenObjManager] Could not find screen with the given screenId: nowhere"));
  EXPECT_EQ(manager->CurrentScreenId(), "Splash");
  EXPECT_TRUE(Visible("Splash"));
}

TEST_F(ScreensTest, HomeShowsTheHomeScreenAndClearsTheStack) {
  manager->Show("game");
  manager->Show("levels");
  manager->Home();
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  // The stack held Splash and game. Home empties it and does not push the screen it leaves either.
  EXPECT_TRUE(manager->backStack.empty());
}

TEST_F(ScreensTest, SwitchCallbacks) {
  std::vector<std::string> calls;
  manager->OnSwitchingScreens = [&](const std::string& a, const std::string& b) {
    calls.push_back(a + ">" + b);
  };
  manager->OnShowingScreen = [&](const std::string& id) { calls.push_back(id); };
  manager->Show("game");
  // The switch is reported first, with the old and the new id, and the showing after it.
  EXPECT_EQ(calls, (Ids{"Splash>game", "game"}));
}

TEST_F(ScreensTest, BackKeyQuitsOnMenuElseGoesToMenu) {
  SceneObject* popups = scene.CreateObject("popups");
  auto* pm = popups->AddComponent<PopUpFrameWork::PopupManager>();
  SceneObject* winObj = scene.CreateObject("win");
  winObj->SetActive(false);
  auto* win = winObj->AddComponent<PopUpFrameWork::Popup>();
  pm->popupInfos.push_back({"win", win});
  // Gives the popup manager, added after the fixture's first frame, a frame to start in.
  scene.Frame(kFrame);

  manager->Show("game");
  pm->Show("win");
  ASSERT_TRUE(win->isShowing);
  scene.backKeyPressed = true;
  scene.Frame(kFrame);
  // The popup is on the list of those closed by going back, so a single press both closes it and
  // leaves the screen.
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  EXPECT_FALSE(win->isShowing);
  EXPECT_FALSE(scene.quitRequested);
  EXPECT_FALSE(scene.backKeyPressed);  // one frame only

  engine::Log::Capture log;
  scene.backKeyPressed = true;
  scene.Frame(kFrame);
  // Now the home screen is showing with no popup open, and that is when the key quits.
  EXPECT_TRUE(scene.quitRequested);
  EXPECT_TRUE(log.Contains("Quit Game"));
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
}

// Any other popup in front takes the back key first: no screen is left, and the game never
// quits, under an open popup. One the key may not close (the daily gift) keeps it.
TEST_F(ScreensTest, BackKeyClosesThePopupInFrontBeforeLeavingOrQuitting) {
  SceneObject* popups = scene.CreateObject("popups");
  auto* pm = popups->AddComponent<PopUpFrameWork::PopupManager>();
  // Makes a popup that is not on the manager's list of popups closed by back, so it has to take
  // the key itself.
  auto add = [&](const char* id, bool backCloses) {
    SceneObject* o = scene.CreateObject(id);
    o->SetActive(false);
    auto* p = o->AddComponent<PopUpFrameWork::Popup>();
    p->canAndroidBackClosePopup = backCloses;
    pm->popupInfos.push_back({id, p});
    return p;
  };
  auto* source = add("source", true);
  auto* gift = add("gift", false);
  scene.Frame(kFrame);
  auto back = [&] {
    scene.backKeyPressed = true;
    scene.Frame(kFrame);
  };

  manager->Show("levels");
  pm->Show("source");
  back();
  // The first press is used up by the popup and the screen stays; the second one leaves the
  // screen.
  EXPECT_FALSE(source->isShowing);
  EXPECT_EQ(manager->CurrentScreenId(), "levels");
  back();
  EXPECT_EQ(manager->CurrentScreenId(), "menu");

  pm->Show("source");
  back();
  EXPECT_FALSE(source->isShowing);
  // On the home screen an open popup stands between the key and quitting.
  EXPECT_FALSE(scene.quitRequested);

  pm->Show("gift");
  // Pressed twice, to show that a popup that may not close holds the key each time and not just
  // once.
  back();
  back();
  EXPECT_TRUE(gift->isShowing);
  EXPECT_FALSE(scene.quitRequested);
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
}

// The manager knows no screen or popup of the game: the builder of the scene names them.
TEST(ScreenIds, StartBackAndTheBackKeyFollowTheIdsTheBuilderSets) {
  Scene scene;
  auto* manager = scene.CreateObject("screens")->AddComponent<ScreenObjManager>();
  manager->splashScreenId = "intro";
  manager->homeScreenId = "start";
  // The popup "kept" made below is left off this list on purpose, to show that going back closes
  // the listed popups and no others.
  manager->popupsClosedByBack = {"note", "card"};
  for (const char* id : {"intro", "start", "page"}) {
    auto* s = scene.CreateObject(id)->AddComponent<ScreenObj>();
    s->id = id;
    manager->screens.push_back(s);
  }
  auto* pm = scene.CreateObject("popups")->AddComponent<PopUpFrameWork::PopupManager>();
  std::map<std::string, PopUpFrameWork::Popup*> popups;
  for (const char* id : {"note", "card", "kept"}) {
    SceneObject* o = scene.CreateObject(id);
    o->SetActive(false);
    popups[id] = o->AddComponent<PopUpFrameWork::Popup>();
    pm->popupInfos.push_back({id, popups[id]});
  }
  scene.Frame(kFrame);
  EXPECT_EQ(manager->CurrentScreenId(), "intro");

  auto openAll = [&] {
    // A std::map is walked in key order, so card, kept and note open in that order and note ends
    // up in front.
    for (auto& [id, p] : popups) pm->Show(id);
  };
  manager->Show("page");
  openAll();
  // Going back in code closes the listed popups in the same way as the key does further down.
  manager->Back("start");
  EXPECT_EQ(manager->CurrentScreenId(), "start");
  EXPECT_FALSE(popups["note"]->isShowing);
  EXPECT_FALSE(popups["card"]->isShowing);
  EXPECT_TRUE(popups["kept"]->isShowing);

  manager->Show("page");
  openAll();
  // The popup in front is note, which is on the list, so the key goes on to leave the screen
  // instead of stopping at the popup.
  scene.backKeyPressed = true;
  scene.Frame(kFrame);
  EXPECT_EQ(manager->CurrentScreenId(), "start");
  EXPECT_TRUE(manager->MainScreen());
  EXPECT_FALSE(popups["note"]->isShowing);
  EXPECT_TRUE(popups["kept"]->isShowing);
  EXPECT_FALSE(scene.quitRequested);
  // The popup left open takes the next back key; the one after quits.
  scene.backKeyPressed = true;
  scene.Frame(kFrame);
  EXPECT_FALSE(popups["kept"]->isShowing);
  EXPECT_FALSE(scene.quitRequested);
  scene.backKeyPressed = true;
  scene.Frame(kFrame);
  EXPECT_TRUE(scene.quitRequested);
}

TEST_F(ScreensTest, HiddenScreenLetsTouchesThrough) {
  // "game" lies above "menu" in drawing order; hidden, it must not catch the tap.
  int clicks = 0;
  SceneObject* b = screens["menu"]->gameObject().AddChild("play");
  b->rect.sizeDelta = {300, 300};
  b->AddComponent<engine::Image>();
  b->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  // An image gives the hidden screen a surface that would catch the tap if it still blocked
  // touches.
  screens["game"]->gameObject().AddComponent<engine::Image>();
  manager->Show("menu");
  // The button is 300 units square around the middle of the canvas, so a tap at the origin falls
  // on it.
  scene.events().QueueDown({0, 0});
  scene.events().QueueUp({0, 0});
  scene.Frame(kFrame);
  EXPECT_EQ(clicks, 1);
}

// ------------------------------------------------------------------------------ singletons

namespace {
// No test adds this component to a scene, so looking for it has to fail.
struct Lonely : SingletonComponent<Lonely> {};
}  // namespace

TEST(SingletonTest, SecondInstanceWarnsAndTheFirstStays) {
  Scene scene;
  auto* first = scene.CreateObject("a")->AddComponent<ScreenObjManager>();
  // Both captures must be in place before the second manager is added, since the check fails
  // during that very call.
  engine::AssertCapture asserts;  // a second one is a failed check: debug builds would stop
  engine::Log::Capture log;
  auto* second = scene.CreateObject("b")->AddComponent<ScreenObjManager>();
  EXPECT_TRUE(
      log.Contains("Instance already set for type ScreenObjFrameWork::ScreenObjManager; a scene "
                   "holds one, so remove the second where it is added"));
  EXPECT_EQ(asserts.messages().size(), 1u);
  EXPECT_EQ(ScreenObjManager::Instance(), first);
  EXPECT_TRUE(first->isInitialized);
  // The second one stays in the scene but is left uninitialized, so it does not act as a manager.
  EXPECT_FALSE(second->isInitialized);

  // Once the first is gone, the lookup finds and registers the other.
  first->gameObject().Destroy();
  // The frame lets the destruction take effect before the lookup.
  scene.Frame(kFrame);
  EXPECT_EQ(ScreenObjManager::Instance(), second);
  EXPECT_TRUE(ScreenObjManager::Exists());
}

TEST(SingletonTest, MissingInstanceWarnsWithTheTypeName) {
  Scene scene;
  // Another singleton is present, so the warning has to come from the missing type and not from an
  // empty scene.
  scene.CreateObject("x")->AddComponent<ScreenObjManager>();
  engine::Log::Capture log;
  EXPECT_EQ(Lonely::Instance(), nullptr);
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  // Searching backwards from position 0 can match at the very start alone, so this tests for the
  // prefix.
  EXPECT_EQ(line.rfind("[SingletonComponent] Returning null instance for component of type ", 0),
            0u);
  // Only the end of the name is checked, since the type lies in an unnamed namespace and the text
  // for that differs between compilers.
  EXPECT_NE(line.find("Lonely."), std::string::npos);
  EXPECT_FALSE(Lonely::Exists());
}
