// The engine's own contracts: lifecycle order, deferred destroy, weak handles, routines.
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/check.h"
#include "engine/log.h"

using namespace engine;

namespace {

// Where recorders write their calls: the list of the running SceneTest fixture, or null when there
// is none, in which case they stay silent.
std::vector<std::string>* g_calls = nullptr;

// Writes each lifecycle hook it receives as "tag.Hook" to the shared list, so one list shows the
// order of calls across components and objects.
struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  void Note(const char* what) {
    if (g_calls) g_calls->push_back(tag + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update(float) override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  // The fixture's scene is destroyed after TearDown. Clearing the pointer first keeps hooks that
  // run during that destruction from recording anything.
  void TearDown() override { g_calls = nullptr; }
  // Returns the calls since the previous Take and empties the list, so each expectation covers
  // only the steps just before it.
  std::vector<std::string> Take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  std::vector<std::string> calls;
  Scene scene;
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, LifecycleOrderOnActiveObject) {
  auto* o = scene.CreateObject("o");
  o->AddComponent<Recorder>("a");
  // Awake and OnEnable run inside AddComponent when the object is active. Start waits for the next
  // frame, where it comes directly before the first Update.
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update"}));
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"a.Update"}));
  // The frame that follows adds no Update, as an inactive object is skipped.
  o->SetActive(false);
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
  o->SetActive(true);
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Update"}));  // Start only once
}

// A component added below an inactive parent is left alone until the whole chain above it is
// active. Awake is delayed too, not just OnEnable.
TEST_F(SceneTest, AwakeWaitsForFirstActivation) {
  auto* parent = scene.CreateObject("p");
  parent->SetActive(false);
  auto* child = parent->AddChild("c");
  child->AddComponent<Recorder>("c");
  scene.Frame(0.016f);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays true. Only activeInHierarchy, which takes the parents into account,
  // is false, and this is why activating the parent is enough to wake the child.
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // Checked before any frame runs: the hooks of the children fire within the parent's SetActive
  // call.
  EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"c.Start", "c.Update"}));
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  auto* o = scene.CreateObject("o");
  auto* r = o->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  // Throws away the calls made while setting up, so that the next check is about the frames alone.
  Take();
  scene.Frame(0.016f);
  scene.Frame(0.016f);
  EXPECT_TRUE(Take().empty());
  // Start was not used up by the two frames spent disabled. It still comes once, after OnEnable
  // and before the first Update.
  r->SetEnabled(true);
  scene.Frame(0.016f);
  EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(SceneTest, DestroyIsDeferredToEndOfFrameAndRefsEmpty) {
  auto* o = scene.CreateObject("o");
  auto* child = o->AddChild("child");
  child->AddComponent<Recorder>("c");
  // A Ref does not keep its object alive; it tests false once the object is gone. The one to the
  // child shows that destroying a parent empties references to its descendants as well.
  Ref<SceneObject> ref(o);
  Ref<SceneObject> childRef(child);
  // Uses up Start, so the list after the destroy holds only the last Update and the teardown.
  scene.Frame(0.016f);
  Take();
  o->Destroy();
  EXPECT_TRUE(ref);  // still there until the frame ends
  scene.Frame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // The doomed object still takes part in the frame: it is updated first, then disabled, and
  // destroyed last.
  EXPECT_EQ(Take(), (Calls{"c.Update", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(scene.root().ChildCount(), 0u);
}

TEST_F(SceneTest, DestroyingParentAndChildInOneFrameIsSafe) {
  auto* o = scene.CreateObject("o");
  auto* child = o->AddChild("child");
  child->AddComponent<Recorder>("c");
  Take();
  // The child is asked for twice, with its parent in between. The end of the frame must cope with
  // an object that has already gone along with its parent or through an earlier request.
  child->Destroy();
  o->Destroy();
  child->Destroy();
  scene.Frame(0.016f);
  EXPECT_EQ(scene.root().ChildCount(), 0u);
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
  auto* a = scene.CreateObject("a");
  auto* b = scene.CreateObject("b");
  auto* c = scene.CreateObject("c");
  // The order becomes c, a, b, which puts a at index 1.
  c->SetAsFirstSibling();
  EXPECT_EQ(scene.root().Child(0), c);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  // Moving b under a leaves c and a at the top level. Find then reaches b by a path of names
  // separated by slashes.
  b->SetParent(a);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(scene.root().ChildCount(), 2u);
  EXPECT_EQ(scene.root().Find("a/b"), b);
  a->SetParent(b);  // a cycle is refused
  EXPECT_EQ(a->parent(), &scene.root());
}

// Moving an active object under an inactive parent counts as a deactivation, and OnDisable runs
// during SetParent, before any frame.
TEST_F(SceneTest, ReparentUnderInactiveParentDisables) {
  auto* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  auto* o = scene.CreateObject("o");
  o->AddComponent<Recorder>("a");
  Take();
  o->SetParent(hidden);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
}

TEST(RectTest, AnchorsPivotAndStretch) {
  Scene scene;
  auto* panel = scene.CreateObject("panel");
  panel->rect.sizeDelta = {400, 200};
  panel->rect.anchoredPosition = {100, 50};
  auto* fill = panel->AddChild("fill");
  // When stretched, sizeDelta is added to the parent's size: 400 - 20 by 200 - 20 gives 380 by
  // 180. The margin is even, so the centre stays on the panel's.
  fill->rect.Stretch();
  fill->rect.sizeDelta = {-20, -20};
  EXPECT_EQ(fill->Size(), (Vec2{380, 180}));
  EXPECT_EQ(fill->CanvasPosition(), (Vec2{100, 50}));
  auto* corner = panel->AddChild("corner");
  // Anchor and pivot both sit at the upper right corner. From the panel's centre (100, 50) plus
  // half its size (200, 100) this gives (300, 150). The rectangle reaches 10 back from there, so x
  // 295 is inside and 285 is not.
  corner->rect.anchorMin = corner->rect.anchorMax = {1, 1};
  corner->rect.pivot = {1, 1};
  corner->rect.sizeDelta = {10, 10};
  EXPECT_EQ(corner->CanvasPosition(), (Vec2{300, 150}));
  EXPECT_TRUE(corner->ContainsCanvasPoint({295, 145}));
  EXPECT_FALSE(corner->ContainsCanvasPoint({285, 145}));
  // The scale works around the panel's centre and doubles the offset to the corner: (100 + 400, 50
  // + 200) is (500, 250).
  panel->rect.localScale = {2, 2};
  EXPECT_EQ(corner->CanvasPosition(), (Vec2{500, 250}));
  // The target is a canvas position, so it has to be converted back through the scaled parent
  // before it is stored.
  corner->SetCanvasPosition({0, 0});
  EXPECT_EQ(corner->CanvasPosition(), (Vec2{0, 0}));
}

// --------------------------------------------------------------------------------- routines

struct Host : Component {};

// Passes through each kind of wait and logs between them. The coroutine stores the reference, not
// a copy, so the list must outlive the routine.
Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("next");
  co_await WaitSeconds{0.25f};
  log.push_back("waited");
  co_await EndOfFrame{};
  log.push_back("eof");
}

TEST(RoutineTest, RunsToFirstWaitThenResumesAtFixedPoints) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  std::vector<std::string> log;
  h->StartRoutine(Steps(log));
  // StartRoutine runs the body up to its first co_await before it returns.
  EXPECT_EQ(log, (Calls{"start"}));
  scene.Frame(0.1f);
  EXPECT_EQ(log, (Calls{"start", "next"}));
  // The wait begins in the frame that logged "next", and that frame's time does not count towards
  // it. Two more frames make 0.2 s and the third 0.3 s, which passes 0.25. The end-of-frame wait
  // then finishes within the same Frame call.
  scene.Frame(0.1f);
  scene.Frame(0.1f);
  EXPECT_EQ(log.size(), 2u);  // 0.2 s of the 0.25 s wait
  scene.Frame(0.1f);
  EXPECT_EQ(log, (Calls{"start", "next", "waited", "eof"}));
  // A routine that has run to its end is taken off the list.
  EXPECT_EQ(scene.routines().Count(), 0u);
}

Routine WaitZero(int& n) {
  co_await WaitSeconds{0};
  ++n;
}

TEST(RoutineTest, ZeroWaitResumesNextFrameNotSameFrame) {
  Scene scene;
  auto* h = scene.CreateObject("h")->AddComponent<Host>();
  int n = 0;
  h->StartRoutine(WaitZero(n));
  EXPECT_EQ(n, 0);
  scene.Frame(0.016f);
  EXPECT_EQ(n, 1);
}

// Counts its own destruction. As a local of a coroutine that never returns, it is destroyed only
// when the coroutine's frame is, which makes the release visible to the test.
struct Guard {
  int* count;
  ~Guard() { ++*count; }
};

Routine Forever(int& ticks, int& released) {
  Guard g{&released};
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

// Each way of stopping must end the steps and also free the coroutine's frame, exactly once.
TEST(RoutineTest, StoppedWithOwnerDisabledOrDestroyedAndFrameReleased) {
  struct Case {
    const char* name;
    std::function<void(SceneObject*, Host*)> stop;
    int ticks;  // a destroy takes effect at the end of the frame, so one more step runs
  };
  // Starting gives tick 1 and the first frame tick 2. Ways that stop at once stay at 2, while a
  // deferred destroy lets the next frame make it 3.
  std::vector<Case> cases{
      {"deactivate", [](SceneObject* o, Host*) { o->SetActive(false); }, 2},
      {"disable", [](SceneObject*, Host* h) { h->SetEnabled(false); }, 2},
      {"destroy object", [](SceneObject* o, Host*) { o->Destroy(); }, 3},
      {"destroy component", [](SceneObject*, Host* h) { h->Destroy(); }, 3},
      {"stop all", [](SceneObject*, Host* h) { h->StopAllRoutines(); }, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    auto* o = scene.CreateObject("o");
    auto* h = o->AddComponent<Host>();
    int ticks = 0, released = 0;
    h->StartRoutine(Forever(ticks, released));
    scene.Frame(0.016f);
    EXPECT_EQ(ticks, 2);
    c.stop(o, h);
    // The first frame carries out a deferred destroy; the second shows that nothing resumes
    // afterwards.
    scene.Frame(0.016f);
    scene.Frame(0.016f);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(released, 1);
  }
}

// Stops itself from within. Its frame cannot be freed while its code is still running, so the
// release has to wait until the step suspends.
Routine StopsItself(Host* h, int& after) {
  co_await NextFrame{};
  h->gameObject().SetActive(false);  // stops this very routine
  ++after;                           // the rest of this step still runs
  // The routine suspends here and is not resumed, which leaves the count at 1.
  co_await NextFrame{};
  ++after;
}

TEST(RoutineTest, RoutineThatStopsItsOwnerEndsSafely) {
  Scene scene;
  auto* h = scene.CreateObject("o")->AddComponent<Host>();
  int after = 0;
  h->StartRoutine(StopsItself(h, after));
  scene.Frame(0.016f);
  scene.Frame(0.016f);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(scene.routines().Count(), 0u);
}

Routine ChildRoutine(std::vector<int>& log) {
  log.push_back(1);
  co_await WaitSeconds{0.1f};
  log.push_back(2);
}

// Awaiting another routine starts it at once, so 1 is logged before StartRoutine returns. The
// parent continues only when the child has ended.
Routine Parent(std::vector<int>& log) {
  log.push_back(0);
  co_await ChildRoutine(log);
  log.push_back(3);
}

TEST(RoutineTest, AwaitedChildRoutineRunsToItsEndFirst) {
  Scene scene;
  auto* h = scene.CreateObject("o")->AddComponent<Host>();
  std::vector<int> log;
  h->StartRoutine(Parent(log));
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  scene.Frame(0.05f);
  EXPECT_EQ(log.size(), 2u);
  // 0.05 + 0.06 passes the child's 0.1 s. The child's end and the parent's last step both happen
  // in this one frame.
  scene.Frame(0.06f);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST(RoutineTest, InactiveComponentCannotStartRoutine) {
  Scene scene;
  auto* o = scene.CreateObject("o");
  auto* h = o->AddComponent<Host>();
  o->SetActive(false);
  int ticks = 0, released = 0;
  // The refusal is reported as id 0. Calling Forever only creates the coroutine, without running
  // its body, so dropping it leaves no tick behind.
  EXPECT_EQ(h->StartRoutine(Forever(ticks, released)), 0u);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(released, 0);  // never started: the frame was never entered
}

TEST(SceneTest2, PostedTasksRunAtEndOfFrameOnMainThread) {
  Scene scene;
  int ran = 0;
  // The task is posted from another thread but runs on the one that calls Frame. Joining first
  // makes sure it is queued before that frame and that ran is read without a race.
  std::thread t([&] { scene.Post([&] { ++ran; }); });
  t.join();
  EXPECT_EQ(ran, 0);
  scene.Frame(0.016f);
  EXPECT_EQ(ran, 1);
}

TEST(SceneTest2, SingletonRegistryForgetsDestroyedComponent) {
  Scene scene;
  auto* o = scene.CreateObject("o");
  auto* h = o->AddComponent<Host>();
  // The first component registered for a type keeps the place and a second is refused. After the
  // first is destroyed the place is empty: the refused one does not move up.
  EXPECT_TRUE(scene.Register(typeid(Host), h));
  auto* h2 = scene.CreateObject("o2")->AddComponent<Host>();
  EXPECT_FALSE(scene.Register(typeid(Host), h2));
  o->Destroy();
  scene.Frame(0.016f);
  EXPECT_EQ(scene.Registered(typeid(Host)), nullptr);
}

// ---- Find / Get: the scene's one T ----

struct Manager : Component {};
struct OtherManager : Component {};

TEST(SceneLookup, FindPrefersTheRegisteredInstanceElseTheFirstInTreeOrder) {
  Scene scene;
  SceneObject* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  // Find looks at inactive objects too, so this one wins by tree order until another is
  // registered.
  auto* first = hidden->AddComponent<Manager>();  // on an inactive object: not awoken
  auto* second = scene.CreateObject("shown")->AddComponent<Manager>();
  EXPECT_EQ(scene.Find<Manager>(), first);
  scene.Register(typeid(Manager), second);
  EXPECT_EQ(scene.Find<Manager>(), second);
  second->gameObject().Destroy();
  scene.Frame(0.016f);
  EXPECT_EQ(scene.Find<Manager>(), first);  // the registry forgot the destroyed one
}

TEST(SceneLookup, FindIsSilentAndGetNamesTheMissingTypeOnceWithTheBuilder) {
  Scene scene;
  // This text is expected in the message about a missing part, to tell the reader who should have
  // built it.
  scene.builtIn = "the test's builder";
  AssertCapture asserts;  // a missing part is a failed check: debug builds would stop here
  Log::Capture log;
  EXPECT_EQ(scene.Find<Manager>(), nullptr);
  EXPECT_TRUE(log.lines().empty());
  // Asked twice on purpose: a missing type is reported the first time only, while another missing
  // type still gets its own report.
  EXPECT_EQ(scene.Get<Manager>(), nullptr);
  EXPECT_EQ(scene.Get<Manager>(), nullptr);
  EXPECT_EQ(scene.Get<OtherManager>(), nullptr);
  // Counts the lines that name both the type and the builder. The space after the type ends the
  // name, so a longer name that begins the same way is not counted.
  auto named = [&](const std::string& type) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
      return l.find("no " + type + " ") != std::string::npos &&
             l.find("the test's builder") != std::string::npos;
    });
  };
  EXPECT_EQ(named("(anonymous namespace)::Manager"), 1);
  EXPECT_EQ(named("(anonymous namespace)::OtherManager"), 1);
  // The check names the caller of Get, not the scene's header.
  ASSERT_EQ(asserts.messages().size(), 2u);
  // rfind with position 0 matches only at the start of the message, so the text has to begin with
  // this file's path.
  EXPECT_EQ(asserts.messages()[0].rfind("[Assert] tests/engine/scene_test.cpp:", 0), 0u)
      << asserts.messages()[0];
  // An earlier miss is not remembered as an answer: once the component exists, Get returns it.
  auto* found = scene.CreateObject("m")->AddComponent<Manager>();
  EXPECT_EQ(scene.Get<Manager>(), found);
}

}  // namespace
