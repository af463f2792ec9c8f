// When the booster buttons take presses: the configured delay after the first board opens,
// off while a help runs, hidden at the win, and their captions dimmed with them.
#include <gtest/gtest.h>

#include <optional>

#include "booster_fixture.h"
#include "services/InitialData.h"

namespace boostertest {
namespace {

class Availability : public BoosterFixture {};

TEST_F(Availability, TheButtonsComeOnTheConfiguredDelayAfterTheFirstBoardHasOpened) {
  struct Case {
    const char* document;
    int32_t expectedDelay;
  };
  // The configuration document's helpToolsDelay replaces the authored 5 seconds; a document
  // without it leaves them.
  const Case cases[] = {
      {R"({})", 5}, {R"({"helpToolsDelay": 2})", 2}, {R"({"helpToolsDelay": 0})", 0}};
  for (const Case& c : cases) {
    manager->SetDelay(5);
    services::InitialDataResult parsed = services::ParseInitialData(c.document);
    ASSERT_TRUE(parsed) << parsed.error;
    if (parsed.data->helpToolsDelay) manager->SetDelay(*parsed.data->helpToolsDelay);
    ASSERT_EQ(manager->helpToolsDelay, c.expectedDelay);

    Start("002002", 3);  // returns once the board has opened
    EXPECT_FALSE(manager->ButtonsInteractable()) << c.document;
    const int hints = HintsShown();
    if (c.expectedDelay > 0) {
      RunFor(float(c.expectedDelay) - 0.1f);
      EXPECT_FALSE(manager->ButtonsInteractable()) << c.document;
      Press(BoosterType::WORD_HINT_TILE);
      EXPECT_EQ(HintsShown(), hints) << "a button that is off does nothing";
    }
    RunFor(0.2f);
    EXPECT_TRUE(manager->ButtonsInteractable()) << c.document;
    gm()->SetUpGame("002003", false, false);  // the next case starts from a fresh level
  }
}

TEST_F(Availability, ANewLevelShowsTheButtonsOffAndTheWinHidesThem) {
  StartAndEnable("112002", 1);
  for (BoosterType t : {BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                        BoosterType::SHUFFLE, BoosterType::ADVANCE})
    EXPECT_TRUE(ButtonOf(t)->gameObject().activeSelf());
  SolveAllLayers();
  for (BoosterType t : {BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                        BoosterType::SHUFFLE, BoosterType::ADVANCE})
    EXPECT_FALSE(ButtonOf(t)->gameObject().activeSelf()) << "hidden at the win";

  gm()->SetUpGame("112003", false, false);
  for (BoosterType t : {BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                        BoosterType::SHUFFLE, BoosterType::ADVANCE})
    EXPECT_TRUE(ButtonOf(t)->gameObject().activeSelf());
  EXPECT_FALSE(manager->ButtonsInteractable());
}

TEST_F(Availability, CaptionsAndTheSettingsButtonFollowTheHelpButtons) {
  engine::SceneObject* gear = scene.root().AddChild("Settings");
  manager->buttonSetting = gear->AddComponent<engine::Button>();
  for (bool on : {false, true, false}) {
    manager->VisibleButtonBooster(on);
    EXPECT_EQ(manager->buttonSetting->interactable, on);
    for (auto* caption :
         {manager->buttonShowWordHintTile_Text.get(), manager->buttonShowFullWordOnLaye_Text.get(),
          manager->buttonShuffle_Text.get(), manager->buttonAdvance_Text.get()}) {
      ASSERT_NE(caption, nullptr);
      EXPECT_FLOAT_EQ(caption->color.a, on ? 1.0f : 0.35f);
    }
  }
  // hideBoosterButtons leaves the settings button alone.
  manager->hideBoosterButtons(false);
  EXPECT_TRUE(gear->activeSelf());
}

TEST_F(Availability, TurningTheButtonsOnOrOffCancelsAPendingDelayedEnabling) {
  manager->SetDelay(2);
  manager->VisibleButtonBooster(false);
  manager->VisibleButtonBoosterDelay(true);
  RunFor(1.0f);
  manager->VisibleButtonBooster(false);  // a help started meanwhile
  RunFor(2.0f);
  EXPECT_FALSE(manager->ButtonsInteractable());
}

}  // namespace
}  // namespace boostertest
