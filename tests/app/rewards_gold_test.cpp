// Gold in the real game: the first-play balance on the menu and the game header, a help held
// none of paid from it with enough gold, refused with too little (the balance pulses and the
// player is told how gold is earned), a help held in the counts free.
#include "rewards_fixture.h"

namespace app_test {
namespace {

using boosters::BoosterType;

engine::Button* HelpButton(GameRun& run, BoosterType type) {
  boosters::BoosterManager* b = run.session.objects().boosters;
  switch (type) {
    case BoosterType::WORD_HINT_TILE:
      return b->buttonShowWordHintTile.get();
    case BoosterType::SHOW_FULL_WORD:
      return b->buttonShowFullWordOnLayer.get();
    case BoosterType::SHUFFLE:
      return b->buttonShuffle.get();
    default:
      return b->buttonAdvance.get();
  }
}

class PaidHelp : public RewardsTest, public ::testing::WithParamInterface<BoosterType> {
 protected:
  // On the first level with the help buttons on, holding none of the help and `gold` gold.
  std::unique_ptr<GameRun> Ready(int32_t gold) {
    auto run = StartOn(kDay);
    run->ToMenu();
    EXPECT_TRUE(run->driver->PressPlay());
    CloseSuraStart(*run);
    run->driver->bot().RunFor(6);
    player::DataInGame& data = run->session.GetDataInGame();
    if (int32_t* held = boosters::SavedCount(data, GetParam())) *held = 0;
    data.gold = gold;
    run->session.objects().boosters->UpdateAllBoosterText();
    EXPECT_TRUE(run->session.objects().boosters->ButtonsInteractable());
    return run;
  }
  int32_t Cost(GameRun& run) { return run.session.objects().boosters->Record(GetParam())->cost; }
};

TEST_P(PaidHelp, WithEnoughGoldTheHelpTakesItsCost) {
  auto run = Ready(100);
  const int32_t cost = Cost(*run);
  ASSERT_GT(cost, 0);
  ASSERT_LE(cost, 100);
  // The button shows the price beside the coin.
  boosters::HintData* record = run->session.objects().boosters->Record(GetParam());
  EXPECT_EQ(record->boosterText->text, std::to_string(cost));
  EXPECT_TRUE(record->goldObj->activeSelf());

  run->driver->Tap(HelpButton(*run, GetParam())->gameObject());
  run->driver->Frames(3);
  EXPECT_EQ(Gold(*run), 100 - cost);
  EXPECT_EQ(OnDisk(*run).gold, 100 - cost);
  // A counted help is bought into the count and used from it.
  if (int32_t* held = boosters::SavedCount(run->session.GetDataInGame(), GetParam())) {
    EXPECT_EQ(*held, 0);
  }
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kNotEnoughGoldPopup));
  EXPECT_EQ(Rewards(*run).objects().gameGold->goldText->text, std::to_string(100 - cost));
}

TEST_P(PaidHelp, WithTooLittleGoldNothingHappensButThePlayerIsTold) {
  auto run = Ready(10);
  const int32_t stepsBefore = run->game().helpSteps;
  const int32_t hintBefore = run->session.GetDataInGame().wordHintTileShowPosition;
  const std::string verseBefore = run->session.GetCurrentLevelData()->ID;
  run->driver->Tap(HelpButton(*run, GetParam())->gameObject());
  run->driver->Frames(3);
  EXPECT_EQ(Gold(*run), 10);
  EXPECT_EQ(run->session.objects().boosters->Count(GetParam()), 0);
  // The helps stay on (nothing started) and the first level's guided hand did not move on.
  EXPECT_TRUE(run->session.objects().boosters->ButtonsInteractable());
  EXPECT_EQ(run->game().helpSteps, stepsBefore);
  EXPECT_EQ(run->session.GetDataInGame().wordHintTileShowPosition, hintBefore);
  EXPECT_EQ(run->session.GetCurrentLevelData()->ID, verseBefore);
  screens::GoldBalance* balance = Rewards(*run).objects().gameGold;
  EXPECT_EQ(balance->pulsesStarted(), 1);
  EXPECT_TRUE(balance->pulsing());
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNotEnoughGoldPopup));
  // A tap puts the message away and the balance settles.
  run->driver->bot().RunFor(0.6f);
  run->driver->bot().Tap({0, 0});
  run->driver->bot().RunFor(0.6f);
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kNotEnoughGoldPopup));
  EXPECT_FALSE(balance->pulsing());
  EXPECT_FLOAT_EQ(balance->gameObject().rect.localScale.x, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryHelp, PaidHelp,
                         ::testing::Values(BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                                           BoosterType::SHUFFLE, BoosterType::ADVANCE),
                         [](const auto& c) {
                           switch (c.param) {
                             case BoosterType::WORD_HINT_TILE:
                               return "HintLetter";
                             case BoosterType::SHOW_FULL_WORD:
                               return "FullWord";
                             case BoosterType::SHUFFLE:
                               return "Shuffle";
                             default:
                               return "GuidedHelp";
                           }
                         });

TEST_F(RewardsTest, AHelpHeldInTheCountsCostsNoGold) {
  auto run = StartOn(kDay);
  run->ToMenu();
  ASSERT_TRUE(run->driver->PressPlay());
  CloseSuraStart(*run);
  run->driver->bot().RunFor(6);
  player::DataInGame& data = run->session.GetDataInGame();
  data.boosterWordHintTile = 2;
  run->session.objects().boosters->UpdateAllBoosterText();
  run->driver->Tap(HelpButton(*run, BoosterType::WORD_HINT_TILE)->gameObject());
  run->driver->Frames(3);
  EXPECT_EQ(data.boosterWordHintTile, 1);
  EXPECT_EQ(Gold(*run), 100);
}

TEST_F(RewardsTest, TheFirstPlayBalanceShowsOnTheMenuAndTheGameHeader) {
  auto run = StartOn(kDay);
  run->ToMenu();
  EXPECT_EQ(Gold(*run), 100);
  EXPECT_EQ(run->session.objects().menu->goldBalance->goldText->text, "100");
  EXPECT_TRUE(run->session.objects().menu->goldBalance->gameObject().activeInHierarchy());
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_EQ(Rewards(*run).objects().gameGold->goldText->text, "100");
  EXPECT_TRUE(Rewards(*run).objects().gameGold->gameObject().activeInHierarchy());
  EXPECT_EQ(Rewards(*run).objects().gameHilals->text, "0");
}

}  // namespace
}  // namespace app_test
