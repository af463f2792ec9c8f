// The shop's coin packs on the test store and on the desktop: the offers, the confirmation,
// the credit of a completed pack and the thank-you popup, through pointer events.
#include "store_fixture.h"

namespace store_test {
namespace {

// Runs the shop screen against two purchase services, with the packs below as the only offers.
// ShopTest registers them with the test store and opens the screen, then follows a tap through the
// confirmation to the store's answer, which arrives only after further frames have run; the fake
// host records the credits. DesktopShopTest uses the desktop service, where the same packs cannot
// be bought. Both ids must be in the fixture's kCatalog for the price checks to hold.
const std::vector<std::pair<std::string, int32_t>> kPacks = {{"gold.s", 100}, {"gold.m", 300}};

class ShopTest : public StoreFixture {
 protected:
  void SetUp() override {
    Build();
    Register(Config(kThreeGroups), kPacks);
    manager->Show(store::ShopManager::kScreenId);
    Run(0.4f);
  }
  std::vector<store::OfferItem*> Offers() const { return shop.screen->Offers(); }
  // Looks at the whole parent chain, so a message left active on a hidden screen does not count as
  // showing.
  bool ConfirmShowing() const { return shop.screen->confirmMessage->activeInHierarchy(); }
};

TEST_F(ShopTest, OffersFollowTheStoresProductsWithThePriceFirst) {
  const std::vector<store::OfferItem*> offers = Offers();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->prod_id, "gold.s");
  EXPECT_EQ(offers[0]->coinText->text, "100");
  EXPECT_EQ(offers[0]->priceText->text, "0.99 USD") << "price first, the reverse of the market";
  EXPECT_EQ(offers[1]->priceText->text, "2.49 SAR");
  EXPECT_EQ(offers[1]->coinImage->sprite, shop.screen->offerIcon[1]);
  EXPECT_GT(Centre(offers[0]->gameObject()).y, Centre(offers[1]->gameObject()).y);
  EXPECT_TRUE(shop.screen->testStoreBadge->activeInHierarchy());
  EXPECT_EQ(pages.back(), "Shop");
}

TEST_F(ShopTest, AConfirmedPackCreditsItsCoinsAndSaysThankYou) {
  Tap(*Offers()[1]);
  ASSERT_TRUE(ConfirmShowing());
  EXPECT_EQ(shop.screen->confirmValText->text, "300");
  EXPECT_EQ(shop.screen->confirmCoinsPriceText->text, "2.49 SAR");
  EXPECT_TRUE(shop.screen->confirmCoinsPriceObject->activeSelf());
  EXPECT_FALSE(shop.screen->confirmHeartsPriceObject->activeSelf());
  Tap(*shop.confirm);
  EXPECT_FALSE(ConfirmShowing());
  EXPECT_TRUE(host.credits.empty()) << "nothing before the store answers";
  // kCatalog sets answerSeconds to 0.5, so 0.6 s of frames carries the purchase past its answer.
  Run(0.6f);
  EXPECT_EQ(host.credits, (std::vector<int32_t>{300}));
  EXPECT_EQ(host.snoozes, 1);
  ASSERT_TRUE(PopupShowing(store::ShopManager::kThankyouPopup));
  EXPECT_EQ(shop.screen->giftCoins->text, "300");
  Run(0.4f);
  Tap(*shop.thankyouOk);
  Run(0.4f);
  EXPECT_FALSE(PopupShowing(store::ShopManager::kThankyouPopup));
  EXPECT_EQ(manager->CurrentScreenId(), "shop");
}

TEST_F(ShopTest, DecliningNeverStartsAPurchase) {
  engine::Log::Capture log;
  Tap(*Offers()[0]);
  ASSERT_TRUE(ConfirmShowing());
  Tap(*shop.decline);
  EXPECT_FALSE(ConfirmShowing());
  // Twice the store's 0.5 s answer time, so a purchase started by mistake would have credited its
  // coins by now.
  Run(1.0f);
  EXPECT_FALSE(log.Contains("Purchasing product"));
  EXPECT_TRUE(host.credits.empty());
  EXPECT_FALSE(PopupShowing(store::ShopManager::kThankyouPopup));
}

TEST_F(ShopTest, ConfirmingAHeartsOfferOnlyClosesTheMessage) {
  // Gold above the price of 100 lets the message open, and the unchanged 500 at the end shows that
  // confirming spends nothing.
  host.gold = 500;
  engine::Log::Capture log;
  shop.screen->buyOneHeart();
  ASSERT_TRUE(ConfirmShowing());
  EXPECT_TRUE(shop.screen->confirmHeartsPriceObject->activeSelf());
  EXPECT_EQ(shop.screen->confirmPriceText->text, "100");
  Tap(*shop.confirm);
  Run(1.0f);
  EXPECT_FALSE(ConfirmShowing());
  EXPECT_FALSE(log.Contains("Purchasing product"));
  EXPECT_EQ(host.gold, 500);
  // Too little gold: the message does not even open.
  host.gold = 99;
  // One gold short of the price of 100. The message was seen closed above, so finding it closed
  // here means this call did not open it.
  shop.screen->buyOneHeart();
  EXPECT_FALSE(ConfirmShowing());
}

TEST_F(ShopTest, NoHeartsOfferIsShown) {
  for (store::OfferItem* offer : Offers())
    EXPECT_NE(offer->coinImage->sprite, nullptr) << "every offer is a coin pack";
  EXPECT_EQ(Offers().size(), kPacks.size());
}

class DesktopShopTest : public StoreFixture {
 protected:
  // Leaves registration to the test body, which starts its log capture first.
  void SetUp() override { Build(store::DesktopServiceFactory()); }
};

TEST_F(DesktopShopTest, PacksShowNotAvailableAndATapOpensNothing) {
  engine::Log::Capture log;
  Register(Config(kThreeGroups), kPacks);
  manager->Show(store::ShopManager::kScreenId);
  Run(0.4f);
  const std::vector<store::OfferItem*> offers = shop.screen->Offers();
  ASSERT_EQ(offers.size(), 2u);
  for (store::OfferItem* offer : offers) {
    EXPECT_TRUE(offer->notAvailable->activeSelf());
    EXPECT_FALSE(offer->priceText->gameObject().activeSelf());
    Tap(*offer);
  }
  EXPECT_FALSE(shop.screen->confirmMessage->activeInHierarchy());
  EXPECT_TRUE(shop.screen->unavailableNote->activeInHierarchy());
  EXPECT_FALSE(shop.screen->testStoreBadge->activeSelf());
  // Even a confirmation forced through is refused: the listener has no store.
  shop.screen->buyProd("gold.s", 100, "");
  // Acts on the pack handed to buyProd just before, going round the tap that an unavailable offer
  // ignores.
  shop.screen->ConfirmMessageBut(true);
  Run(1.0f);
  EXPECT_TRUE(log.Contains("[ShopManager] BuyProductID FAIL. Not initialized."));
  EXPECT_TRUE(host.credits.empty());
}

}  // namespace
}  // namespace store_test
