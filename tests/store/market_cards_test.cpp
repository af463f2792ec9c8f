// The market's cards, counter, taps and swipes on the test store, through pointer events.
#include <algorithm>

#include "store_fixture.h"

namespace store_test {
namespace {

using engine::Vec2;

// The fixture adds access to a card's parts on top of StoreFixture, so that the tests act through
// taps at screen positions and then read the state of the screen and its cards.
class MarketTest : public StoreFixture {
 protected:
  void SetUp() override { Build(); }

  // A tap on a card's picture; on a neighbour, on the part of it that shows at the screen's edge.
  void TapCard(store::MarketItem& card) {
    // The centre of a neighbouring card can lie off the screen, where a tap would miss. Clamping x
    // to 450 on either side moves the tap onto the visible strip: a centre at 600 is tapped at
    // 450, one at 0 stays where it is.
    Vec2 at = Centre(*card.image.get()->gameObject().parent());
    at.x = std::clamp(at.x, -450.0f, 450.0f);
    TapAt(at);
  }
  engine::SceneObject* Counter(store::MarketItem& card) { return card.counter.get(); }
  engine::SceneObject* Plus(store::MarketItem& card) { return Counter(card)->FindChild("plus"); }
  engine::SceneObject* Minus(store::MarketItem& card) { return Counter(card)->FindChild("minus"); }
};

TEST_F(MarketTest, AGroupWithoutProductsGetsNoCardAndTheCardsAfterItMoveUp) {
  Register(Config(kThreeGroups));
  OpenMarket();
  const std::vector<store::MarketItem*> cards = Cards();
  // Three groups are configured, but the store knows no product of the middle one, so two cards
  // remain.
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(market.screen->groupCount, 2);
  EXPECT_EQ(cards[0]->title, "A title");
  EXPECT_EQ(cards[1]->title, "C title");
  // A card's index counts cards and not configured groups: C is the third group and the second
  // card.
  EXPECT_EQ(cards[1]->index, 1);
  // The strip holds two cells and lies to the right of the first card's centre by none.
  EXPECT_FLOAT_EQ(market.screen->scroll->rect.sizeDelta.x, 2 * market.screen->productCellWidth);
  // The first card has to sit in the middle of the screen, with half a unit allowed for rounding.
  EXPECT_NEAR(Centre(*cards[0]->card.get()).x, 0, 0.5f);
}

// The two numbers differ as soon as a group ahead of the default one has no card, which is why a
// case states both.
struct DefaultCase {
  const char* defaultGroup;
  int index;    // defaultGroupIndex, a configuration position
  int current;  // the card shown first
};

class MarketDefaultTest : public StoreFixture, public ::testing::WithParamInterface<DefaultCase> {
 protected:
  void SetUp() override { Build(); }
};

// The default group's card comes first, also when a group before it has no card; a default
// that names no group leaves the index at 0.
TEST_P(MarketDefaultTest, TheDefaultGroupDecidesTheFirstCurrentCard) {
  services::InitialData config = Config(kThreeGroups);
  // The default has to be changed before Register hands the configuration to the market.
  config.defaultGroupId = GetParam().defaultGroup;
  Register(config);
  // This index is known before the market opens and still counts the group without a card; the
  // card position is checked after opening.
  EXPECT_EQ(market.screen->defaultGroupIndex, GetParam().index);
  OpenMarket();
  EXPECT_EQ(market.screen->currentProdPos, GetParam().current);
  ASSERT_NE(Current(), nullptr);
  // Scale and position are checked together: the current card is at full size and centred, the
  // others are shrunk and faded.
  EXPECT_NEAR(Current()->card->rect.localScale.x, 1, 0.01f);
  EXPECT_NEAR(Centre(*Current()->card.get()).x, 0, 0.5f) << "scrolled to the middle";
  for (store::MarketItem* other : Cards())
    if (other != Current()) {
      EXPECT_NEAR(other->card->rect.localScale.x, store::MarketItem::kOtherScale, 0.01f);
      EXPECT_FLOAT_EQ(other->backGround->color.a, store::MarketItem::kOtherAlpha);
    }
}

// For "C" the configuration position is 2, but the group before it has no card, so the card
// position is 1. "nowhere" matches no group and falls back to the first.
INSTANTIATE_TEST_SUITE_P(Groups, MarketDefaultTest,
                         ::testing::Values(DefaultCase{"A", 0, 0}, DefaultCase{"C", 2, 1},
                                           DefaultCase{"nowhere", 0, 0}));

TEST_F(MarketTest, TheCounterShowsForManyPackagesAndStopsAtItsEnds) {
  Register(Config(kThreeGroups));
  OpenMarket();
  store::MarketItem* single = Cards()[0];
  EXPECT_FALSE(Counter(*single)->activeSelf()) << "one package: no counter";
  // A tap on a card that is not current selects it and buys nothing.
  TapCard(*Cards()[1]);  // the group of three becomes current
  // Half a second outlasts the pause after a click; without it the next taps could be ignored.
  Run(0.5f);
  store::MarketItem* three = Current();
  ASSERT_EQ(three->index, 1);
  ASSERT_TRUE(Counter(*three)->activeInHierarchy());
  EXPECT_EQ(three->count->text, "1");
  Tap(*Minus(*three));
  EXPECT_EQ(market.screen->count, 1) << "minus at 1 stays";
  // From 1 the three taps give 2, 3 and again 3, so the last one tests the upper end.
  for (int i = 0; i < 3; ++i) Tap(*Plus(*three));
  EXPECT_EQ(market.screen->count, 3) << "plus at 3 stays";
  EXPECT_EQ(three->count->text, "3");
  // The price follows the counter: the third package costs 3.99, and one step back shows the
  // second at 2.99.
  EXPECT_EQ(three->price->text, "USD 3.99");
  Tap(*Minus(*three));
  EXPECT_EQ(three->count->text, "2");
  EXPECT_EQ(three->price->text, "USD 2.99");
  // The package that a purchase would use has to move with the counter too, not just the texts on
  // the card.
  EXPECT_EQ(market.screen->currentPackageData->product.id(), "c2");
}

TEST_F(MarketTest, TappingTheCurrentCardBuysThePackageTheCounterChose) {
  Register(Config(kThreeGroups));
  OpenMarket();
  TapCard(*Cards()[1]);
  Run(0.5f);
  // Two steps up from 1 choose the third package, c3.
  Tap(*Plus(*Current()));
  Tap(*Plus(*Current()));
  engine::Log::Capture log;
  TapCard(*Current());
  EXPECT_TRUE(log.Contains("Purchasing product asychronously: 'c3'"));
  // The store answers a purchase with a delay, so the completion message and the popup need these
  // frames.
  Run(0.6f);
  EXPECT_TRUE(log.Contains("ProcessPurchase: Complete. Product: 'c3'"));
  EXPECT_TRUE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
  EXPECT_EQ(host.snoozes, 1) << "the motivation messages pause";
}

TEST_F(MarketTest, ASecondTapWithinTheClickPauseIsIgnored) {
  Register(Config(kThreeGroups));
  OpenMarket();
  engine::Log::Capture log;
  TapCard(*Cards()[1]);  // makes it current and starts the scroll
  EXPECT_TRUE(market.screen->stopClick);
  Run(0.2f);
  // The card is already current, so without the pause this tap would count as a purchase of c1.
  TapCard(*Cards()[1]);  // 0.2 s later: ignored, nothing bought
  EXPECT_FALSE(log.Contains("Purchasing product"));
  // Together with the 0.2 s before, half a second has passed since the first tap, and the pause is
  // over.
  Run(0.3f);
  EXPECT_FALSE(market.screen->stopClick);
  TapCard(*Cards()[1]);
  // The same tap that was ignored now buys, and with the counter untouched it takes the group's
  // first package.
  EXPECT_TRUE(log.Contains("Purchasing product asychronously: 'c1'"));
}

TEST_F(MarketTest, SwipesMoveOneCardPerTouchAndStopAtTheEnds) {
  // All three groups have a product that the store knows, so there are three cards and the
  // positions run from 0 to 2.
  Register(Config(R"({"packagesGroups": [
      { "group_id": "A", "packages": [ { "id": "a1" } ] },
      { "group_id": "C", "packages": [ { "id": "c1" } ] },
      { "group_id": "X", "packages": [ { "id": "cancel" } ] } ]})"));
  OpenMarket();
  engine::Log::Capture log;
  // A long drag to the right brings the next card from the left, one card however far.
  Swipe({-300, 0}, {300, 0}, 8);
  EXPECT_EQ(market.screen->currentProdPos, 1);
  // The scroll and the click pause have to end before the next touch.
  Run(0.5f);
  Swipe({-300, 0}, {300, 0});
  EXPECT_EQ(market.screen->currentProdPos, 2);
  Run(0.5f);
  Swipe({-300, 0}, {300, 0});
  // A further swipe in the same direction neither leaves the row nor wraps round to the first
  // card.
  EXPECT_EQ(market.screen->currentProdPos, 2) << "the last card stays";
  Run(0.5f);
  // A vertical swipe changes nothing; a swipe to the left goes back.
  Swipe({0, -300}, {0, 300});
  EXPECT_EQ(market.screen->currentProdPos, 2);
  Swipe({300, 0}, {-300, 0});
  EXPECT_EQ(market.screen->currentProdPos, 1);
  // The drags pass over cards, and their release must not be taken for a tap on the current one.
  EXPECT_FALSE(log.Contains("Purchasing product")) << "a swipe over a card buys nothing";
}

TEST_F(MarketTest, TheArrowsStepThroughTheCards) {
  Register(Config(kThreeGroups));
  OpenMarket();
  Tap(*market.previous);
  EXPECT_EQ(market.screen->currentProdPos, 0) << "nothing before the first";
  // No time passes after the refused step back, so a press at the end of the row must not block
  // the next arrow.
  Tap(*market.next);
  EXPECT_EQ(market.screen->currentProdPos, 1);
  Run(0.5f);
  Tap(*market.next);
  EXPECT_EQ(market.screen->currentProdPos, 1) << "nothing after the last";
}

TEST_F(MarketTest, ACancelledOrFailedPurchaseShowsNothing) {
  // One group holds both products, so the counter picks the outcome: 1 buys "cancel", 2 buys
  // "fail".
  Register(Config(R"({"packagesGroups": [
      { "group_id": "X", "packages": [ { "id": "cancel" }, { "id": "fail" } ] } ]})"));
  OpenMarket();
  engine::Log::Capture log;
  TapCard(*Current());
  Run(0.6f);
  EXPECT_TRUE(log.Contains("Product: 'cancel', PurchaseFailureReason: UserCancelled"));
  // Moving the counter from 1 to 2 also shows that the market accepts input again after a
  // cancelled purchase.
  Tap(*Plus(*Current()));
  TapCard(*Current());
  Run(0.6f);
  EXPECT_TRUE(log.Contains("Product: 'fail', PurchaseFailureReason: PaymentDeclined"));
  EXPECT_FALSE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
  // The motivation messages are put off by a completed purchase, so the count has to stay at 0
  // here.
  EXPECT_EQ(host.snoozes, 0);
  EXPECT_EQ(manager->CurrentScreenId(), "market");
}

TEST_F(MarketTest, ACompletedPurchaseShowsTheGroupsPictureAndClosesToTheMenu) {
  Register(Config(kThreeGroups));
  OpenMarket();
  TapCard(*Cards()[1]);
  Run(0.5f);
  TapCard(*Current());
  Run(0.6f);
  ASSERT_TRUE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
  Run(0.4f);
  // marketItemData keeps configuration positions, so group C is entry 2 although its card has
  // index 1. Using the card's index would show the picture of the group that has no card.
  EXPECT_EQ(market.success->image->sprite, market.screen->marketItemData[2].sprite);
  Tap(*market.successClose);
  Run(0.4f);
  EXPECT_FALSE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
  // Closing the success popup leaves the market as well.
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
}

TEST_F(MarketTest, AProductTheStoreCannotSellShowsNotAvailable) {
  // The store knows "locked" but does not sell it. That is why it gets a card, unlike a product
  // the store does not know at all.
  Register(Config(R"({"packagesGroups": [
      { "group_id": "L", "packages": [ { "id": "locked" } ] } ]})"));
  OpenMarket();
  ASSERT_NE(Current(), nullptr);
  // The price and the "not available" mark exclude each other, so both are checked.
  EXPECT_FALSE(Current()->price->gameObject().activeSelf());
  EXPECT_TRUE(Current()->notAvailable->activeSelf());
  engine::Log::Capture log;
  TapCard(*Current());
  Run(0.6f);
  EXPECT_TRUE(log.Contains("'locked' is not available to purchase"));
  // The refusal comes before a purchase is started, so the store has nothing to answer.
  EXPECT_FALSE(log.Contains("Purchasing product"));
  EXPECT_FALSE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
}

TEST_F(MarketTest, TheTestStoreSaysSoAndItsPricesReadCodeFirst) {
  Register(Config(kThreeGroups));
  OpenMarket();
  // With a working test store the badge shows and the note about a missing store stays hidden; on
  // the desktop it is the other way round.
  EXPECT_TRUE(market.screen->testStoreBadge->activeInHierarchy());
  EXPECT_FALSE(market.screen->unavailableNote->activeSelf());
  EXPECT_EQ(Cards()[0]->price->text, "USD 0.99");
  EXPECT_EQ(pages.back(), "market");
}

TEST_F(MarketTest, WithoutANetworkTheMarketStaysShutAndTheInternetPopupComesAndGoes) {
  host.reachable = false;
  store::OpenShop(scene, &host, store::MarketScreenObj::kScreenId);
  EXPECT_TRUE(PopupShowing("internet"));
  EXPECT_EQ(manager->CurrentScreenId(), "menu");
  // The popup is still there after 1.2 s and gone after 1.4 s, which pins its time on screen
  // between the two.
  Run(1.2f);
  EXPECT_TRUE(PopupShowing("internet"));
  Run(0.2f);
  EXPECT_FALSE(PopupShowing("internet"));
  // The same call succeeds once the network is back, so the earlier refusal leaves nothing behind
  // that blocks the market.
  host.reachable = true;
  store::OpenShop(scene, &host, store::MarketScreenObj::kScreenId);
  Frames(1);
  EXPECT_EQ(manager->CurrentScreenId(), "market");
}

// A market opened before the test store has answered (it answers after 0.5 s).
class EarlyMarketTest : public MarketTest {
 protected:
  // SetupProducts and Show follow each other with no frame between them, so the cards are built
  // while the store is still silent. The run of 1.2 s then carries the open market past the answer
  // at 0.5 s.
  void OpenAtOnce() {
    market.screen->SetupProducts(Config(kThreeGroups).packagesGroups, std::string("A"));
    manager->Show(store::MarketScreenObj::kScreenId);
    Run(1.2f);
  }
  // Checks the state after the answer: the cards that remain have prices, and the mark for
  // unavailable products is gone from them.
  void ExpectPrices() {
    const std::vector<store::MarketItem*> cards = Cards();
    ASSERT_EQ(cards.size(), 2u) << "the group the store does not know has no card";
    EXPECT_EQ(cards[0]->title, "A title");
    EXPECT_EQ(cards[1]->title, "C title");
    for (store::MarketItem* card : cards) {
      EXPECT_TRUE(card->price->gameObject().activeSelf()) << card->title;
      EXPECT_FALSE(card->notAvailable->activeSelf()) << card->title;
    }
    EXPECT_EQ(cards[0]->price->text, "USD 0.99");
    EXPECT_EQ(cards[1]->price->text, "USD 1.99");
  }
};

TEST_F(EarlyMarketTest, CardsBuiltBeforeTheStoreAnsweredShowItsPricesOnceItHas) {
  OpenAtOnce();
  ExpectPrices();
  // Leaving and opening again builds on a store that has already answered, and the result has to
  // be the same as for the early opening.
  manager->Show("menu");
  Run(0.5f);
  OpenMarket();
  ExpectPrices();
  engine::Log::Capture log;
  // A purchase shows that the cards updated late are usable and do not merely display a price.
  TapCard(*Current());
  Run(0.6f);
  EXPECT_TRUE(log.Contains("Purchasing product asychronously: 'a1'"));
  EXPECT_TRUE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
}

// A store that answers at once and whose offer the test changes afterwards, as a real store's
// may while the game runs.
class ChangingStore : public store::PurchaseService,
                      public store::StoreController,
                      public store::ExtensionProvider {
 public:
  // The test changes this list directly, and all() hands out a reference to it, so a change
  // reaches the market without a new answer from the store.
  std::vector<store::Product> products;
  std::vector<std::string> started;
  // The listener is called inside Initialize, so no frames are needed before the store is ready.
  // The registered products are all taken over, but marked as not for sale.
  void Initialize(store::StoreListener& listener,
                  const store::ConfigurationBuilder& builder) override {
    for (const store::ProductDefinition& d : builder.products())
      products.push_back({d, "0.99", "USD", false, ""});
    // The object plays both roles that the listener expects, controller and extension provider.
    listener.OnInitialized(*this, *this);
  }
  const std::vector<store::Product>& all() const override { return products; }
  // The purchase is noted and gets no answer, which is enough to see whether one was started.
  void InitiatePurchase(const store::Product& product) override { started.push_back(product.id()); }
};

class ChangingStoreMarketTest : public MarketTest {
 protected:
  void SetUp() override {
    Build([this](engine::Component& owner) -> std::unique_ptr<store::PurchaseService> {
      auto s = std::make_unique<ChangingStore>();
      // The factory can be called for different owners; the pointer is kept for the market's
      // service, since that is the one whose offer the test changes.
      if (dynamic_cast<store::MarketScreenObj*>(&owner)) store_ = s.get();
      return s;
    });
  }
  // This does not own the service. It stays null until the factory has run for the market, hence
  // the assertion before its use.
  ChangingStore* store_ = nullptr;
};

// The card is what the player agreed to: one marked not available buys nothing, even when the
// store would now sell its product.
TEST_F(ChangingStoreMarketTest, ATapOnACardMarkedNotAvailableBuysNothing) {
  Register(Config(R"({"packagesGroups": [
      { "group_id": "A", "packages": [ { "id": "a1" } ] } ]})"));
  OpenMarket();
  ASSERT_NE(store_, nullptr);
  ASSERT_NE(Current(), nullptr);
  ASSERT_TRUE(Current()->notAvailable->activeSelf());
  // The offer changes after the card was built, so the store and the card now disagree about the
  // product.
  store_->products[0].availableToPurchase = true;
  engine::Log::Capture log;
  TapCard(*Current());
  Run(0.6f);
  // Both the store's own list and the log are checked, so a purchase cannot slip through on either
  // side.
  EXPECT_TRUE(store_->started.empty());
  EXPECT_FALSE(log.Contains("Purchasing product"));
}

// ------------------------------------------------------------------------ the desktop

class DesktopMarketTest : public StoreFixture {
 protected:
  void SetUp() override { Build(store::DesktopServiceFactory()); }
};

TEST_F(DesktopMarketTest, CardsAreMarkedNotAvailableAndNothingCanBeBought) {
  // The capture has to start before Register, because the failed initialisation is logged during
  // that call.
  engine::Log::Capture log;
  Register(Config(kThreeGroups));
  EXPECT_TRUE(log.Contains("the store did not initialise: no store on this platform"));
  EXPECT_FALSE(market.screen->marketManager->IsInitialized());
  OpenMarket();
  // Every configured group shows, the one unknown to any store too.
  ASSERT_EQ(Cards().size(), 3u);
  for (store::MarketItem* card : Cards()) {
    EXPECT_FALSE(card->price->gameObject().activeSelf());
    EXPECT_TRUE(card->notAvailable->activeSelf());
    EXPECT_EQ(Shown(*card->notAvailable->GetComponent<engine::TextBox>()), "غير متاح");
  }
  EXPECT_FALSE(market.screen->testStoreBadge->activeSelf());
  EXPECT_TRUE(market.screen->unavailableNote->activeInHierarchy());
  EXPECT_FALSE(market.screen->supportButton->activeSelf()) << "no support address configured";
  // The current card is centred, so the tap needs no clamping to the screen as in MarketTest.
  TapAt(Centre(*Current()->image.get()->gameObject().parent()));
  Run(1.0f);
  // The tap is handled and refused with a message, and the card's first package is the one named.
  EXPECT_TRUE(log.Contains("'a1' is not available to purchase"));
  EXPECT_FALSE(log.Contains("Purchasing product"));
  EXPECT_FALSE(PopupShowing(store::MarketScreenObj::kSuccessPopup));
  EXPECT_EQ(host.snoozes, 0);
}

TEST_F(DesktopMarketTest, TheSupportButtonOpensTheConfiguredAddress) {
  // The button is hidden while no address is set, so the address has to be there before the market
  // is set up and opened.
  market.screen->supportAddress = "https://example.org/support";
  Register(Config(kThreeGroups));
  OpenMarket();
  ASSERT_TRUE(market.screen->supportButton->activeInHierarchy());
  Tap(*market.screen->supportButton);
  EXPECT_EQ(host.opened, (std::vector<std::string>{"https://example.org/support"}));
}

}  // namespace
}  // namespace store_test
