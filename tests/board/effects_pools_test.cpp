// The effect pools: arrows and trails are cloned only when every pooled one is in use, and
// hiding them all hands them back for reuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/effects/EffectManager.h"
#include "board/effects/EffectsTemplates.h"
#include "board/effects/TemplateContainer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace {

using board::EffectManager;

// Puts a template container and an EffectManager into one scene, neither given to the other. Both
// pools start empty, and a test fills them by asking the manager for items.
class EffectPoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    templates = scene.CreateObject("Templates")->AddComponent<board::TemplateContainer>();
    board::InstallEffectTemplates(*templates);
    effects = scene.CreateObject("Effects")->AddComponent<EffectManager>();
  }
  engine::Scene scene;
  board::TemplateContainer* templates = nullptr;
  EffectManager* effects = nullptr;
};

// Arrows and trails follow the same pool rules; each case names how to reach one pool.
struct PoolCase {
  const char* name;
  // Name of the child under the manager that parents the clones of this pool.
  const char* holderName;
  // Returns the common base type, so one test body can serve pools of different components.
  std::function<engine::Component*(EffectManager&)> take;
  std::function<void(EffectManager&)> hideAll;
  // Counts pooled items whether shown or hidden.
  std::function<size_t(EffectManager&)> poolSize;
};

// Each row goes through the whole reuse test. The lambdas take the manager as an argument because
// the table is built before any fixture exists.
const PoolCase kPools[] = {
    {"arrows", "Arrow_Direction_Container",
     [](EffectManager& m) -> engine::Component* { return m.RegisterArrowDirection(); },
     [](EffectManager& m) { m.HideAllArrowDirection(); },
     [](EffectManager& m) { return m.arrowDirectionObjs.size(); }},
    {"trails", "Trail_Effect_Container",
     [](EffectManager& m) -> engine::Component* { return m.RegisterTrail(); },
     [](EffectManager& m) { m.HideAllTrail(); }, [](EffectManager& m) { return m.trails.size(); }},
};

TEST_F(EffectPoolsTest, ClonesOnlyWhenAllAreActiveAndReusesTheFirstAfterHidingAll) {
  for (const PoolCase& c : kPools) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(effects->gameObject().FindChild(c.holderName), nullptr);

    engine::Component* first = c.take(*effects);
    ASSERT_NE(first, nullptr);
    engine::SceneObject* holder = effects->gameObject().FindChild(c.holderName);
    ASSERT_NE(holder, nullptr) << "the holder is made on first use, under the manager";
    EXPECT_EQ(holder->rect.localScale, (engine::Vec2{1, 1}));
    EXPECT_EQ(first->gameObject().parent(), holder);
    EXPECT_TRUE(first->gameObject().activeSelf());

    // Nothing was hidden since the first take, so the pool has to grow from 1 to 2.
    engine::Component* second = c.take(*effects);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the only pooled item was in use";
    EXPECT_EQ(c.poolSize(*effects), 2u);

    c.hideAll(*effects);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
    // Both are free now, so this also fixes the order: the pool is searched from its start and
    // hands out the oldest free item. Taking it makes it active again, which is why the next take
    // gives the second.
    EXPECT_EQ(c.take(*effects), first);
    EXPECT_EQ(c.take(*effects), second);
    EXPECT_EQ(c.poolSize(*effects), 2u);
    // Counting children as well catches a clone that was made but never entered in the pool.
    EXPECT_EQ(holder->ChildCount(), 2u);

    // An item hidden on its own (an arrived trail) is reused too.
    second->gameObject().SetActive(false);
    EXPECT_EQ(c.take(*effects), second);
    EXPECT_EQ(effects->gameObject().FindChild(c.holderName), holder) << "one holder only";
  }
}

TEST_F(EffectPoolsTest, AnItemDestroyedElsewhereLeavesThePool) {
  board::ArrowDirectionObj* a = effects->RegisterArrowDirection();
  ASSERT_NE(a, nullptr);
  // Hidden first, so that the item would be the next one handed out if its entry outlived it.
  effects->HideAllArrowDirection();
  a->gameObject().Destroy();
  scene.Frame(0.01f);
  board::ArrowDirectionObj* b = effects->RegisterArrowDirection();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->gameObject().activeSelf());
  // The entry of the destroyed arrow is gone and the new one was added, so the size is 1, not 2.
  EXPECT_EQ(effects->arrowDirectionObjs.size(), 1u);
}

TEST_F(EffectPoolsTest, WithoutAUsableTemplateNothingIsHandedOutAndTheLogSaysWhy) {
  // Must exist before the calls below, since it is searched for the messages they write.
  engine::Log::Capture log;
  templates->trailTemplate = nullptr;
  EXPECT_EQ(effects->RegisterTrail(), nullptr);
  EXPECT_TRUE(log.Contains("no trail template")) << "the log names what is missing";

  // A template whose object lacks the component is refused, and its copy removed.
  templates->arrowDirectionObjTemplate = engine::Templates::Make("NotAnArrow", {10, 10});
  EXPECT_EQ(effects->RegisterArrowDirection(), nullptr);
  EXPECT_TRUE(log.Contains("made no arrow"));
  // The refused copy must not stay in the pool, where a later call could find it.
  EXPECT_TRUE(effects->arrowDirectionObjs.empty());
  // Hiding an empty pool is harmless.
  effects->HideAllArrowDirection();
  effects->HideAllTrail();
}

TEST_F(EffectPoolsTest, ArrowTemplateHasSixHiddenPointersInDirectionOrder) {
  board::ArrowDirectionObj* a = effects->RegisterArrowDirection();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->arrows.size(), 6u);
  // Down, up, down-right, down-left, up-left, up-right: the sign of each pointer's offset.
  const int sx[] = {0, 0, 1, -1, -1, 1};
  const int sy[] = {-1, 1, -1, -1, 1, 1};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(a->arrows[i]);
    EXPECT_FALSE(a->arrows[i]->activeSelf());
    engine::Vec2 p = a->arrows[i]->rect.anchoredPosition;
    // Offsets within half a unit of the axis count as 0, so rounding in a position cannot turn a
    // straight pointer into a slanted one.
    auto sign = [](float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; };
    EXPECT_EQ(sign(p.x), sx[i]);
    EXPECT_EQ(sign(p.y), sy[i]);
  }
  a->ShowArrow(4);
  EXPECT_TRUE(a->arrows[4]->activeSelf());
  a->HideAllArrow();
  for (auto& p : a->arrows) EXPECT_FALSE(p->activeSelf());

  engine::Log::Capture log;
  // One past the last index, and one below the first. Both must be turned away before the list is
  // indexed, and neither may light a pointer.
  a->ShowArrow(6);
  a->ShowArrow(-1);
  EXPECT_TRUE(log.Contains("no pointer 6"));
  for (auto& p : a->arrows) EXPECT_FALSE(p->activeSelf());
}

}  // namespace
