// Gold in the real game: the first-play balance on the menu and the game header, a help held
// none of paid from it with enough gold (exactly its cost too), refused with too little (one
// short too: nothing spent or reported, the balance pulses and the player is told how gold is
// earned), a help held in the counts free.
#include <ostream>
#include <string>
#include <tuple>

#include "app/game_services.h"
#include "rewards_fixture.h"
#include "services/AnalyticsHelper.h"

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

// The gold a player holds, by the help's cost: the first-play balance, a little, and the two
// amounts either side of the price.
struct Purse {
  const char* name;
  int32_t (*gold)(int32_t cost);
};
void PrintTo(const Purse& p, std::ostream* os) { *os << p.name; }
constexpr Purse kFirstPlayBalance{"FirstPlayBalance", [](int32_t) { return 100; }};
constexpr Purse kExactlyTheCost{"ExactlyTheCost", [](int32_t cost) { return cost; }};
constexpr Purse kOneShort{"OneShort", [](int32_t cost) { return cost - 1; }};
constexpr Purse kALittle{"ALittle", [](int32_t) { return 10; }};

// Help reports as the analytics receive them.
struct HelpReports : services::AnalyticsSink {
  int helps = 0;
  void LogEvent(const std::string& name, const services::AnalyticsParams&) override {
    helps += name == "HelpUse";
  }
  void SetUserProperty(const std::string&, const std::string&) override {}
};

class PaidHelp : public RewardsTest,
                 public ::testing::WithParamInterface<std::tuple<BoosterType, Purse>> {
 protected:
  void TearDown() override {
    if (run) run->session.services().analytics.RemoveSink(&reports);
    run.reset();
    RewardsTest::TearDown();
  }
  BoosterType Help() const { return std::get<0>(GetParam()); }
  // On the first level with the help buttons on, holding none of the help and the purse's
  // gold; the help reports are heard from here.
  void Ready() {
    run = StartOn(kDay);
    run->ToMenu();
    EXPECT_TRUE(run->driver->PressPlay());
    CloseSuraStart(*run);
    run->driver->bot().RunFor(6);
    player::DataInGame& data = run->session.GetDataInGame();
    if (int32_t* held = boosters::SavedCount(data, Help())) *held = 0;
    cost = run->session.objects().boosters->Record(Help())->cost;
    ASSERT_GT(cost, 0);
    gold = std::get<1>(GetParam()).gold(cost);
    data.gold = gold;
    run->session.objects().boosters->UpdateAllBoosterText();
    EXPECT_TRUE(run->session.objects().boosters->ButtonsInteractable());
    run->session.services().analytics.AddSink(&reports);
  }

  std::unique_ptr<GameRun> run;
  HelpReports reports;
  int32_t cost = 0;
  int32_t gold = 0;
};

class AffordedHelp : public PaidHelp {};
class RefusedHelp : public PaidHelp {};

TEST_P(AffordedHelp, WithEnoughGoldTheHelpTakesItsCost) {
  ASSERT_NO_FATAL_FAILURE(Ready());
  ASSERT_GE(gold, cost);
  // The button shows the price beside the coin.
  boosters::HintData* record = run->session.objects().boosters->Record(Help());
  EXPECT_EQ(record->boosterText->text, std::to_string(cost));
  EXPECT_TRUE(record->goldObj->activeSelf());

  run->driver->Tap(HelpButton(*run, Help())->gameObject());
  run->driver->Frames(3);
  EXPECT_EQ(Gold(*run), gold - cost);
  EXPECT_EQ(OnDisk(*run).gold, gold - cost);
  // A counted help is bought into the count and used from it.
  if (int32_t* held = boosters::SavedCount(run->session.GetDataInGame(), Help())) {
    EXPECT_EQ(*held, 0);
  }
  EXPECT_FALSE(run->driver->PopupShowing(hexaya::kNotEnoughGoldPopup));
  EXPECT_EQ(Rewards(*run).objects().gameGold->goldText->text, std::to_string(gold - cost));
  EXPECT_EQ(reports.helps, 1);
}

TEST_P(RefusedHelp, WithTooLittleGoldNothingHappensButThePlayerIsTold) {
  ASSERT_NO_FATAL_FAILURE(Ready());
  ASSERT_LT(gold, cost);
  const int32_t stepsBefore = run->game().helpSteps;
  const int32_t hintBefore = run->session.GetDataInGame().wordHintTileShowPosition;
  const std::string verseBefore = run->session.GetCurrentLevelData()->ID;
  run->driver->Tap(HelpButton(*run, Help())->gameObject());
  run->driver->Frames(3);
  EXPECT_EQ(Gold(*run), gold);
  EXPECT_EQ(run->session.objects().boosters->Count(Help()), 0);
  EXPECT_EQ(reports.helps, 0) << "no help was used";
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

const auto kEveryHelp = ::testing::Values(BoosterType::WORD_HINT_TILE, BoosterType::SHOW_FULL_WORD,
                                          BoosterType::SHUFFLE, BoosterType::ADVANCE);

std::string CaseName(const ::testing::TestParamInfo<std::tuple<BoosterType, Purse>>& c) {
  const char* help = "GuidedHelp";
  switch (std::get<0>(c.param)) {
    case BoosterType::WORD_HINT_TILE:
      help = "HintLetter";
      break;
    case BoosterType::SHOW_FULL_WORD:
      help = "FullWord";
      break;
    case BoosterType::SHUFFLE:
      help = "Shuffle";
      break;
    default:
      break;
  }
  return std::string(help) + "_" + std::get<1>(c.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryHelp, AffordedHelp,
                         ::testing::Combine(kEveryHelp,
                                            ::testing::Values(kFirstPlayBalance, kExactlyTheCost)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(EveryHelp, RefusedHelp,
                         ::testing::Combine(kEveryHelp, ::testing::Values(kALittle, kOneShort)),
                         CaseName);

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
