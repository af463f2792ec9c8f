// The store in the built game: the market and shop buttons, the desktop's answer, purchases in
// the test store that pause the motivation messages and credit gold to the saved state, and
// the pages of the settings column, played through pointer events.
#include <chrono>

#include "app/store_scene.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "game_run_fixture.h"
#include "player/visits.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "store/MarketScreenObj.h"
#include "store/SandboxPurchaseService.h"
#include "store/ShopManager.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

::store::PurchaseServiceFactory TestStore() {
  // The catalog is read anew from the shipped resources on each call, so the tests buy the groups
  // and packs that the game itself lists.
  return ::store::SandboxServiceFactory(::store::LoadSandboxCatalog(engine::Resources::Default()));
}

// Begin must run before the other helpers, since they all go through run. The market and shop
// pointers are borrowed from the session inside run, so they are good only until run is reset or
// replaced.
class StoreGameTest : public GameRunTest {
 protected:
  void Begin(::store::PurchaseServiceFactory purchases = {}) {
    // With no factory given, the game starts as on the desktop, where nothing can be bought.
    run = StartWithStore(std::move(purchases));
    run->ToMenu();
    market = run->session.store()->market();
    shop = run->session.store()->shop();
    ASSERT_NE(market, nullptr);
    ASSERT_NE(shop, nullptr);
  }
  engine::SceneObject& Menu() const { return run->session.objects().menu->gameObject(); }
  engine::SceneObject& MarketButton() const { return *Menu().FindChild("marketButton"); }
  // The coin button, wherever beside the balance it was put.
  static engine::SceneObject* FindNamed(engine::SceneObject& o, const std::string& name) {
    // The search goes depth first and tests an object before its children, so the first match in
    // that order wins. It gives null when the subtree has no such name, and CoinButton
    // dereferences the result, so the button has to exist.
    if (o.name() == name) return &o;
    for (engine::SceneObject* child : o.Children())
      if (engine::SceneObject* found = FindNamed(*child, name)) return found;
    return nullptr;
  }
  engine::SceneObject& CoinButton() const { return *FindNamed(Menu(), "coinButton"); }
  // Whether the balance beside the coin button shows this number.
  bool BalanceShows(int32_t gold) const {
    std::vector<engine::TextBox*> texts;
    CoinButton().parent()->GetComponentsInChildren(texts);
    // The whole text has to equal the number: a box reading "1300" does not count as 300.
    for (engine::TextBox* t : texts)
      if (t->text == std::to_string(gold)) return true;
    return false;
  }
  // Time is counted in frames of 0.05 s, and the added half rounds to the nearest frame: 1.2 s
  // gives 24 frames even if the float quotient falls just under 24.
  void Wait(float seconds) { run->driver->Frames(int(seconds / 0.05f + 0.5f)); }
  std::vector<::store::MarketItem*> Cards() const {
    std::vector<::store::MarketItem*> out;
    // Empty slots are skipped, so a position in the result can differ from the position in
    // marketItems.
    for (auto& c : market->marketItems)
      if (c) out.push_back(c.get());
    return out;
  }
  player::DataInGame& Data() { return run->session.savedState().GetDataInGame(); }

  std::unique_ptr<GameRun> run;
  ::store::MarketScreenObj* market = nullptr;
  ::store::ShopManager* shop = nullptr;
};

TEST_F(StoreGameTest, OnTheDesktopTheMarketShowsEveryGroupNotAvailable) {
  Begin();
  run->driver->Tap(MarketButton());
  Wait(1.0f);
  ASSERT_EQ(run->driver->CurrentScreen(), "market");
  const std::vector<::store::MarketItem*> cards = Cards();
  ASSERT_EQ(cards.size(), 3u) << "the three shipped groups";
  for (::store::MarketItem* card : cards) {
    EXPECT_TRUE(card->notAvailable->activeSelf());
    EXPECT_FALSE(card->price->gameObject().activeSelf());
    EXPECT_NE(card->image->sprite, nullptr) << card->title;
    EXPECT_FALSE(card->title.empty());
  }
  EXPECT_FALSE(MarketButton().activeSelf()) << "hidden while the market shows";
  EXPECT_TRUE(market->unavailableNote->activeInHierarchy());
  EXPECT_FALSE(market->testStoreBadge->activeSelf());
  // A tap on the current card buys nothing.
  run->driver->Tap(*cards[0]->image->gameObject().parent());
  // The same second is given here as in the test store purchase, where the success popup is up by
  // then, so its absence means that nothing was bought.
  Wait(1.0f);
  EXPECT_FALSE(run->driver->PopupShowing(::store::MarketScreenObj::kSuccessPopup));
  run->driver->Tap(*market->gameObject().FindChild("back"));
  Wait(0.5f);
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
  EXPECT_TRUE(MarketButton().activeSelf());
}

TEST_F(StoreGameTest, WithoutANetworkTheMarketButtonOnlyShowsTheInternetPopup) {
  Begin();
  // The network goes off only once the menu is reached, so the start itself is not part of this
  // test.
  run->network.Set(false);
  run->driver->Tap(MarketButton());
  EXPECT_TRUE(run->driver->PopupShowing("internet"));
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
  // The two waits enclose the hiding time: 1.2 s after the tap the popup still shows, and 1.4 s
  // after it, past the 1.3 s limit, it is gone.
  Wait(1.2f);
  EXPECT_TRUE(run->driver->PopupShowing("internet"));
  Wait(0.2f);
  EXPECT_FALSE(run->driver->PopupShowing("internet")) << "hidden 1.3 s after it showed";
  Wait(0.5f);  // faded out
  run->driver->Tap(CoinButton());
  EXPECT_TRUE(run->driver->PopupShowing("internet"));
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
}

TEST_F(StoreGameTest, APurchaseInTheTestStoreShowsThanksAndPausesTheMotivation) {
  Begin(TestStore());
  // A count other than zero is set first, so that the zero expected after the purchase proves a
  // reset.
  Data().motivationMessageParams->levelPassed = 4;
  run->driver->Tap(MarketButton());
  Wait(1.0f);
  ASSERT_EQ(Cards().size(), 3u);
  EXPECT_TRUE(market->testStoreBadge->activeInHierarchy());
  EXPECT_EQ(market->currentPackageData->product.id(), "hexaya.support.small") << "default group";
  run->driver->Tap(*Cards()[0]->image->gameObject().parent());
  Wait(1.0f);
  ASSERT_TRUE(run->driver->PopupShowing(::store::MarketScreenObj::kSuccessPopup));
  const auto& m = *Data().motivationMessageParams;
  // The snooze is expected to start on yesterday's date. The day is taken from the game's own
  // visit clock, and 24 hours are subtracted before the split into parts, so on the first of March
  // the expected month is February.
  const player::LocalParts yesterday =
      player::PartsOf(run->session.savedState().visits().Now() - std::chrono::hours(24));
  EXPECT_EQ(m.snoozeStartDay, int32_t(yesterday.day));
  EXPECT_EQ(m.snoozeStartMonth, int32_t(yesterday.month));
  EXPECT_EQ(m.snoozeStartYear, yesterday.year);
  EXPECT_EQ(m.levelPassed, 0);
  EXPECT_FALSE(run->session.CheckCanShowMotivation()) << "snoozed for the configured days";
  auto* success =
      run->session.objects().popups->GetPopupById(::store::MarketScreenObj::kSuccessPopup);
  // Closing the thanks leads to the menu, not back to the market that lies under the popup.
  run->driver->Tap(*success->gameObject().Find("card/close"));
  Wait(0.5f);
  EXPECT_EQ(run->driver->CurrentScreen(), "menu");
}

TEST_F(StoreGameTest, ACoinPackIsCreditedToTheSavedGoldAndStaysAfterARestart) {
  Begin(TestStore());
  // The credit is checked as a difference, so the test does not depend on the gold a new game
  // starts with.
  const int32_t before = Data().gold;
  run->driver->Tap(CoinButton());
  Wait(1.0f);
  ASSERT_EQ(run->driver->CurrentScreen(), "shop");
  const std::vector<::store::OfferItem*> offers = shop->Offers();
  ASSERT_EQ(offers.size(), 3u);
  // Tapping a pack only opens the confirmation; the purchase starts with the tap on its confirm
  // button.
  run->driver->Tap(offers[1]->gameObject());
  ASSERT_TRUE(shop->confirmMessage->activeInHierarchy());
  run->driver->Tap(*shop->confirmMessage->Find("card/confirm"));
  Wait(1.0f);
  ASSERT_TRUE(run->driver->PopupShowing(::store::ShopManager::kThankyouPopup));
  EXPECT_EQ(shop->giftCoins->text, "300");
  EXPECT_EQ(Data().gold, before + 300);
  Wait(0.5f);
  EXPECT_TRUE(BalanceShows(before + 300)) << "the menu's balance follows";
  // A pack whose purchase fails credits nothing.
  run->driver->Tap(
      *run->session.objects().popups->GetPopupById("thankyou")->gameObject().Find("card/ok"));
  // The first thanks popup has to be gone before the next purchase, or the later check that none
  // is showing would see the old one.
  Wait(0.5f);
  run->driver->Tap(offers[2]->gameObject());
  run->driver->Tap(*shop->confirmMessage->Find("card/confirm"));
  Wait(1.0f);
  EXPECT_FALSE(run->driver->PopupShowing(::store::ShopManager::kThankyouPopup));
  EXPECT_EQ(Data().gold, before + 300);
  // The first game is destroyed before the second starts, so the gold can only come from what was
  // saved. From here on market, shop and offers point into the destroyed game and must not be
  // used.
  run.reset();
  run = Start();
  run->ToMenu();
  EXPECT_EQ(run->session.savedState().GetDataInGame().gold, before + 300);
}

TEST_F(StoreGameTest, TheSettingsColumnOpensTheMarketAndAboutTheMaker) {
  Begin();
  screens::SettingPopup* popup = run->session.objects().settings;
  engine::SceneObject* column = popup->buttonsSettingContainer[0].get();
  for (const auto& [button, screen] : std::vector<std::pair<const char*, const char*>>{
           {"market", "market"}, {"dorerUvazar", "dorerUvazar"}}) {
    SCOPED_TRACE(button);
    // Choosing a page closes the column, as checked below, so each round has to open it again.
    run->driver->Tap(*popup->settingIcons[0]->parent());
    Wait(0.5f);
    run->driver->Tap(*column->FindChild(button));
    Wait(0.5f);
    EXPECT_EQ(run->driver->CurrentScreen(), screen);
    EXPECT_FALSE(popup->isOpenSetting);
    // The next round needs the menu in front, and showing it directly keeps the pages' own back
    // buttons out of this test.
    run->session.objects().screens->Show("menu");
    Wait(0.5f);
  }
}

}  // namespace
}  // namespace app_test
