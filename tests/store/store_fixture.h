// The market and the shop as the app builds them, on a headless scene with the real screen and
// popup managers, over the test store on a catalog of the test's own (or the desktop service).
// The game above them is a fake host that records what the store asks of it; a finger taps
// and swipes through pointer events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/pointer.h"
#include "common/screen_stage.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/render.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "services/InitialData.h"
#include "store/DesktopPurchaseService.h"
#include "store/MarketScreenObj.h"
#include "store/SandboxPurchaseService.h"
#include "store/ShopManager.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace store_test {

class FakeStoreHost : public store::StoreHost {
 public:
  bool reachable = true;
  int snoozes = 0;
  int32_t gold = 0;
  std::vector<int32_t> credits;
  std::vector<std::string> opened;
  bool IsInternetReachable() const override { return reachable; }
  void SetMotivationSnoozStart() override { ++snoozes; }
  void CreditGold(int32_t amount) override {
    credits.push_back(amount);
    gold += amount;
  }
  int32_t Gold() const override { return gold; }
  bool CanBuy(int32_t value) override { return gold >= value; }
  void OpenUrl(const std::string& url) override { opened.push_back(url); }
};

// Products of the test store: a1 (one package), the c group of three, two that end badly, one
// that cannot be bought, and coin packs.
inline constexpr const char* kCatalog = R"({
  "answerSeconds": 0.5,
  "products": [
    { "id": "a1", "price": "0.99", "currency": "USD" },
    { "id": "c1", "price": "1.99", "currency": "USD" },
    { "id": "c2", "price": "2.99", "currency": "USD" },
    { "id": "c3", "price": "3.99", "currency": "USD" },
    { "id": "cancel", "price": "4.99", "currency": "USD" },
    { "id": "fail", "price": "5.99", "currency": "USD" },
    { "id": "locked", "price": "6", "currency": "EUR", "available": false },
    { "id": "gold.s", "price": "0.99", "currency": "USD" },
    { "id": "gold.m", "price": "2.49", "currency": "SAR" }
  ],
  "purchaseRules": [
    { "product": "cancel", "outcome": "cancelled" },
    { "product": "fail", "outcome": "failed", "reason": "PaymentDeclined" }
  ]
})";

// Groups of a configuration document: `{"packagesGroups": [...], "defaultGroupId": ...}`.
inline services::InitialData Config(const std::string& json) {
  services::InitialDataResult r = services::ParseInitialData(json);
  EXPECT_TRUE(r) << r.error;
  return r ? *r.data : services::InitialData{};
}

// A: a1 · B: products the store does not know · C: c1 c2 c3.
inline constexpr const char* kThreeGroups = R"({
  "packagesGroups": [
    { "group_id": "A", "packages": [ { "id": "a1" } ] },
    { "group_id": "B", "packages": [ { "id": "zz1" }, { "id": "zz2" } ] },
    { "group_id": "C", "packages": [ { "id": "c1" }, { "id": "c2" }, { "id": "c3" } ] }
  ],
  "defaultGroupId": "A"
})";

class StoreFixture : public ::testing::Test {
 protected:
  // The test store on kCatalog unless told otherwise.
  void Build(store::PurchaseServiceFactory services = {}) {
    if (!services) services = store::SandboxServiceFactory(store::ParseSandboxCatalog(kCatalog));
    const test_stage::ScreenStage stage =
        test_stage::BuildScreenStage(scene, {"Splash", "menu"}, &pages);
    engine::SceneObject* canvas = stage.canvas;
    manager = stage.manager;
    engine::SceneObject* popupHolder = scene.CreateObject("popups");
    popupHolder->rect.Stretch();
    popups = popupHolder->AddComponent<PopUpFrameWork::PopupManager>();
    market = store::BuildMarketScreen(canvas, popupHolder, services, &host);
    shop = store::BuildShopScreen(canvas, popupHolder, services, &host, Icons());
    manager->screens.push_back(market.screen);
    manager->screens.push_back(shop.screen);
    market.screen->marketItemData = {{Picture(0xff0000), "A title", "A text", "A"},
                                     {Picture(0x00ff00), "B title", "B text", "B"},
                                     {Picture(0x0000ff), "C title", "C text", "C"}};
    engine::SceneObject* internet = popupHolder->AddChild("internet");
    internet->rect.Stretch();
    popups->popupInfos = {{store::MarketScreenObj::kSuccessPopup, market.success},
                          {store::ShopManager::kThankyouPopup, shop.thankyou},
                          {"internet", internet->AddComponent<PopUpFrameWork::Popup>()}};
    internet->SetActive(false);
    Frames(2);
    ASSERT_EQ(manager->CurrentScreenId(), "Splash");
    manager->Show("menu");
    Frames(1);
  }

  // Registration as the start-up does it, then time for the store to answer.
  void Register(const services::InitialData& config,
                std::vector<std::pair<std::string, int32_t>> packs = {}) {
    market.screen->SetupProducts(config.packagesGroups, config.defaultGroupId);
    shop.screen->SetupOffers(packs);
    Run(1.0f);
  }

  void OpenMarket() {
    manager->Show(store::MarketScreenObj::kScreenId);
    Run(1.2f);  // the cards are built, and 0.5 s later the default card scrolls in
  }

  static engine::TexturePtr Picture(unsigned colour) {
    engine::Bitmap b(4, 4);
    const engine::Color c = engine::Color::Hex(colour);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = b.At(x, y);
        p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = 255;
      }
    return std::make_shared<engine::Texture>(std::move(b));
  }
  static std::vector<engine::TexturePtr> Icons() {
    return {Picture(0xffd700), Picture(0xdaa520), Picture(0xb8860b)};
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  void Run(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }

  void TapAt(engine::Vec2 at) {
    ::TapAt(scene, at, [this] { Frames(1); });
  }
  void Tap(const engine::SceneObject& o) { TapAt(Centre(o)); }
  void Tap(const engine::Component& c) { Tap(c.gameObject()); }
  // A finger pressed at `from` and moved to `to` in `steps` movements, then lifted.
  void Swipe(engine::Vec2 from, engine::Vec2 to, int steps = 6) {
    scene.events().QueueDown(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      scene.events().QueueMove(from + (to - from) * (float(i) / float(steps)));
      Frames(1);
    }
    scene.events().QueueUp(to);
    Frames(1);
  }

  std::vector<store::MarketItem*> Cards() const {
    std::vector<store::MarketItem*> out;
    for (auto& r : market.screen->marketItems)
      if (r) out.push_back(r.get());
    return out;
  }
  store::MarketItem* Current() const {
    for (store::MarketItem* c : Cards())
      if (c->index == market.screen->currentProdPos) return c;
    return nullptr;
  }
  // What a box shows: the text handed to its shaping, when it has one.
  static std::string Shown(const engine::TextBox& box) {
    if (auto* shaped = box.GetComponent<engine::ArabicShapedText>()) return shaped->fixedText;
    return box.text;
  }
  bool PopupShowing(const std::string& id) const {
    PopUpFrameWork::Popup* p = popups->GetPopupById(id);
    return p && p->isShowing;
  }

  engine::Scene scene;
  FakeStoreHost host;
  ScreenObjFrameWork::ScreenObjManager* manager = nullptr;
  PopUpFrameWork::PopupManager* popups = nullptr;
  store::MarketObjects market;
  store::ShopObjects shop;
  std::vector<std::string> pages;
};

}  // namespace store_test
