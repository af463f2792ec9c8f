// Popups by id: show and hide, callbacks, the list of active popups, animations, the timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/log.h"
#include "ui/popup.h"

using ScreenObjFrameWork::AnimationCurve;
using ScreenObjFrameWork::UIAnimation;

using engine::Scene;
using engine::SceneObject;
using namespace PopUpFrameWork;

namespace {

// Counts the calls of each hook. Overriding one OnShowing hides the base class's other overloads
// by C++ name lookup, which the using declaration undoes.
struct CountingPopup : Popup {
  using Popup::OnShowing;
  int showings = 0, actions = 0, inits = 0;
  PopupData lastIn;
  void Initialize() override { ++inits; }
  void OnShowing(const PopupData& in) override {
    ++showings;
    lastIn = in;
  }
  void OnShowing(const std::function<void()>& action) override {
    // The action may be empty, and calling an empty std::function throws. The count therefore
    // covers real actions alone.
    if (action) {
      ++actions;
      action();
    }
  }
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = scene.CreateObject("popups")->AddComponent<PopupManager>();
    for (const char* id : {"win", "internet"}) {
      SceneObject* o = scene.CreateObject(id);
      o->rect.sizeDelta = {600, 600};
      o->AddComponent<engine::Image>();
      o->SetActive(false);
      auto* p = o->AddComponent<CountingPopup>();
      // With half a second for the animation, a frame of 0.25 lands exactly on its middle.
      p->animDuration = 0.5f;
      // The popups are registered before the first frame, by the end of which the manager has
      // initialized each of them.
      manager->popupInfos.push_back({id, p});
    }
    // The cast holds because the fixture registers no other popup class.
    win = static_cast<CountingPopup*>(manager->GetPopupById("win"));
    scene.Frame(kFrame);
  }
  Scene scene;
  PopupManager* manager = nullptr;
  CountingPopup* win = nullptr;
};

}  // namespace

TEST_F(PopupTest, ManagerInitializesItsPopupsOnce) {
  EXPECT_EQ(scene.Get<PopupManager>(), manager);
  EXPECT_TRUE(win->isInitialized);
  EXPECT_EQ(win->inits, 1);
}

TEST_F(PopupTest, ShowActivatesFadesInAndPassesData) {
  // The values travel as std::any, which gives back the exact stored type only. A bare literal
  // would be stored as a const char* and a cast to std::string would throw.
  manager->Show("win", PopupData{std::string("verse"), 7});
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_TRUE(win->isShowing);
  EXPECT_FLOAT_EQ(win->canvasGroup()->alpha, 0);  // the first frame starts transparent
  EXPECT_TRUE(win->canvasGroup()->blocksRaycasts);
  ASSERT_EQ(win->lastIn.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(win->lastIn[1]), 7);
  scene.Frame(0.25f);
  EXPECT_NEAR(win->canvasGroup()->alpha, 0.5f, 1e-4);
  scene.Frame(0.25f);
  EXPECT_FLOAT_EQ(win->canvasGroup()->alpha, 1);
  EXPECT_EQ(win->GetComponent<engine::FadeGroup>(), win->canvasGroup());
}

TEST_F(PopupTest, ShowingTwiceReplacesTheCallbackOnly) {
  std::vector<std::string> closed;
  manager->Show("win", {}, [&](bool, const PopupData&) { closed.push_back("first"); });
  scene.Frame(0.25f);
  UIAnimation* fade = UIAnimation::GetAnimation(&win->gameObject(), UIAnimation::Type::Alpha);
  ASSERT_NE(fade, nullptr);
  // Remembered to show that the second Show neither restarts nor replaces the running fade.
  float elapsed = fade->elapsedTime;

  manager->Show("win", {}, [&](bool, const PopupData&) { closed.push_back("second"); });
  EXPECT_EQ(win->showings, 1);
  EXPECT_FLOAT_EQ(fade->elapsedTime, elapsed);  // the animation goes on
  EXPECT_NEAR(win->canvasGroup()->alpha, 0.5f, 1e-4);
  // Each Show adds an entry, even for a popup already showing, although OnShowing ran just once.
  ASSERT_EQ(manager->activePopups.size(), 2u);
  EXPECT_EQ(manager->activePopups[0].get(), win);
  EXPECT_EQ(manager->activePopups[1].get(), win);

  win->Hide(false);
  // The second callback took the place of the first, which is dropped without being called.
  EXPECT_EQ(closed, (std::vector<std::string>{"second"}));
  EXPECT_EQ(manager->activePopups.size(), 1u);  // the last occurrence is removed
}

TEST_F(PopupTest, HideCallsBackOnceThenDeactivatesAfterTheFade) {
  int calls = 0;
  bool wasCancelled = false;
  std::string action;
  manager->Show("win", {}, [&](bool cancelled, const PopupData& out) {
    ++calls;
    wasCancelled = cancelled;
    // A plain hide passes no data, so the list is checked before its first entry is read.
    if (!out.empty()) action = std::any_cast<std::string>(out[0]);
  });
  scene.Frame(0.5f);
  win->HideWithAction("next");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(wasCancelled);
  EXPECT_EQ(action, "next");
  // The callback and the removal from the list happen within the hide call; the object itself
  // stays active until the half-second fade is over.
  EXPECT_TRUE(manager->activePopups.empty());
  EXPECT_TRUE(win->gameObject().activeSelf());
  scene.Frame(0.25f);
  EXPECT_TRUE(win->gameObject().activeSelf());
  scene.Frame(0.25f);
  EXPECT_FALSE(win->gameObject().activeSelf());

  win->Hide(true);  // not showing: nothing, no callback
  manager->Hide("win");
  EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, UnknownIdsAreLoggedOnShowAndIgnoredOnHide) {
  engine::Log::Capture log;
  manager->Show("nope");
  EXPECT_TRUE(log.Contains("[PopupManager] Popup with id nope does not exist"));
  EXPECT_TRUE(manager->activePopups.empty());
  manager->Hide("nope");
  manager->HideAfterWait("nope");
  // Longer than the wait of 1.3 seconds, so a delayed hide of the unknown id would have come due
  // by now.
  scene.Frame(2.0f);
}

TEST_F(PopupTest, ActionIsPassedToTheSecondOnShowing) {
  int ran = 0;
  manager->Show("internet", [&] { ++ran; });
  auto* internet = static_cast<CountingPopup*>(manager->GetPopupById("internet"));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(internet->actions, 1);
  // Both hooks run for this form of Show: the one taking data and the one taking the action.
  EXPECT_EQ(internet->showings, 1);
}

TEST_F(PopupTest, HideAfterWaitHidesAfterOnePointThreeSeconds) {
  manager->Show("internet");
  manager->HideAfterWait("internet");
  Popup* internet = manager->GetPopupById("internet");
  // Twelve frames make 1.2 seconds, just short of the wait; the thirteenth reaches 1.3.
  for (int i = 0; i < 12; ++i) scene.Frame(0.1f);
  EXPECT_TRUE(internet->isShowing);
  scene.Frame(0.1f);
  EXPECT_FALSE(internet->isShowing);
}

TEST_F(PopupTest, CloseActivePopupRespectsTheBackKeyFlag) {
  // The result tells the caller whether a popup took the key, so it is false with none open.
  EXPECT_FALSE(manager->CloseActivePopup());
  bool cancelled = false;
  manager->Show("win", {}, [&](bool c, const PopupData&) { cancelled = c; });
  EXPECT_TRUE(manager->CloseActivePopup());
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(win->isShowing);

  win->canAndroidBackClosePopup = false;
  manager->Show("win");
  // A popup that refuses to close still counts as having taken the key: the result is true while
  // it stays open.
  EXPECT_TRUE(manager->CloseActivePopup());
  EXPECT_TRUE(win->isShowing);
}

TEST_F(PopupTest, ZoomScalesTheContainerWithItsCurve) {
  SceneObject* box = win->gameObject().AddChild("box");
  win->animType = Popup::AnimType::Zoom;
  win->animContainer = box;
  // A linear curve makes the scale equal the share of time passed, so it is 0.5 at half time.
  win->animCurve = AnimationCurve::Linear();
  manager->Show("win");
  EXPECT_FLOAT_EQ(box->rect.localScale.x, 0);
  EXPECT_FLOAT_EQ(box->rect.localScale.y, 0);
  scene.Frame(0.25f);
  EXPECT_NEAR(box->rect.localScale.x, 0.5f, 1e-4);
  // At half time a cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
  EXPECT_NEAR(win->canvasGroup()->alpha, 0.875f, 1e-4);  // the fade eases out
  scene.Frame(0.25f);
  EXPECT_FLOAT_EQ(box->rect.localScale.y, 1);
}

TEST_F(PopupTest, ShownPopupBlocksTouchesBelow) {
  SceneObject* below = scene.CreateObject("below");
  // Created last, this object would otherwise lie above the popup and get the tap itself.
  below->SetAsFirstSibling();
  below->rect.sizeDelta = {800, 800};
  below->AddComponent<engine::Image>();
  int clicks = 0;
  below->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  manager->Show("win");
  // The middle of the canvas lies within both objects. The tap is handled in the first frame after
  // Show, when the popup has hardly faded in but must already block.
  scene.events().QueueDown({0, 0});
  scene.events().QueueUp({0, 0});
  scene.Frame(kFrame);
  EXPECT_EQ(clicks, 0);
}
