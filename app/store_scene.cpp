/*
 * Builds the store, help and about pages, ties them to the menu, the settings and the start-up,
 * and answers what the store screens ask of their host. BuildScreens has to come before Connect:
 * it fills market_ and shop_, and steps that find them null are skipped. Products come later, when
 * the start-up calls the hook Connect installed. The callbacks keep plain pointers to this object,
 * the session and the start-up, so these must live as long as the callbacks can be called.
 */
#include "app/store_scene.h"

#include "app/game_scene.h"
#include "app/rewards.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/share.h"
#include "level/GameManager.h"
#include "screens/AboutScreen.h"
#include "screens/HelpScreen.h"
#include "screens/MenuScreenObj.h"
#include "screens/SettingsPopup.h"
#include "screens/ShareHelper.h"
#include "screens/SoundManager.h"
#include "screens/VidudidMessage.h"
#include "services/RemoteConfigManager.h"
#include "services/StartupSequence.h"
#include "store/DesktopPurchaseService.h"
#include "store/MarketScreenObj.h"
#include "store/ShopManager.h"
#include "ui/look.h"

namespace hexaya {

namespace {

constexpr const char* kStoreTag = "[StoreScene] ";
constexpr unsigned kMarketButton = ScreenObjFrameWork::look::kGold;

}  // namespace

StoreScene::StoreScene(GameSession& session, const engine::NetworkReachability& network,
                       store::PurchaseServiceFactory purchases)
    : session_(session), network_(network), purchases_(std::move(purchases)) {
  // An empty factory means no choice was made. It is replaced before BuildScreens hands the same
  // factory to both the market and the shop.
  if (!purchases_) purchases_ = store::DesktopServiceFactory();
}

std::vector<ScreenObjFrameWork::ScreenObj*> StoreScene::BuildScreens(
    engine::SceneObject* canvas, engine::SceneObject* popupHolder,
    std::vector<PopUpFrameWork::PopupManager::PopupInfo>& popups) {
  const engine::Resources& resources = engine::Resources::Default();
  std::vector<ScreenObjFrameWork::ScreenObj*> out;

  store::MarketObjects market = store::BuildMarketScreen(canvas, popupHolder, purchases_, this);
  market_ = market.screen;
  market_->marketItemData = store::LoadMarketItemData(resources);
  popups.push_back({store::MarketScreenObj::kSuccessPopup, market.success});
  out.push_back(market_);

  store::ShopObjects shop = store::BuildShopScreen(canvas, popupHolder, purchases_, this,
                                                   store::LoadOfferIcons(resources));
  shop_ = shop.screen;
  popups.push_back({store::ShopManager::kThankyouPopup, shop.thankyou});
  out.push_back(shop_);

  out.push_back(screens::BuildHelpScreen(canvas).screen);

  screens::AboutObjects about =
      screens::BuildAboutScreen(canvas, screens::LoadAboutDocument(resources));
  // The session is captured by pointer on its own, so this callback does not depend on the
  // StoreScene.
  GameSession* session = &session_;
  about.screen->showHeaderInfor = [session](const std::vector<std::string>& lines) {
    session->ShowHeaderInfor(lines);
  };
  // Reports true whatever becomes of the link, since OpenUrl returns nothing to pass on.
  about.screen->openUrl = [this](const std::string& url) {
    OpenUrl(url);
    return true;
  };
  out.push_back(about.screen);

  screens::InformationObjects info = screens::BuildInformationScreen(canvas, popupHolder);
  popups.push_back({screens::VidudidMessage::kPopupId, info.message});
  out.push_back(info.screen);
  return out;
}

void StoreScene::Connect(screens::MenuScreenObj* menu, screens::SettingPopup* settings,
                         services::StartupSequence* startup) {
  // Each of the three arguments may be null; its part of the wiring is then left out.
  if (menu) {
    engine::SceneObject* root = &menu->gameObject();
    // The coin button goes beside the menu's own gold counter when it has one.
    if (engine::SceneObject* counter = root->FindChild("goldCounter"))
      store::BuildCoinButton(counter, {-counter->rect.sizeDelta.x / 2 - 75, 0}, this);
    else
      store::BuildGoldBalance(root, {-200, 700}, this);
    engine::Button* button = ScreenObjFrameWork::look::AddTextButton(
        root, "marketButton", {440, 130}, {-230, -770}, kMarketButton, "المتجر", 48);
    button->gameObject().AddComponent<screens::SoundButton>();
    button->onClick.AddListener([this] { OpenShop(); });
    // The market keeps the button's object in its own list, which works only if BuildScreens has
    // already made the market.
    if (market_) market_->marketButtonImage.push_back(&button->gameObject());
  }
  if (settings) settings->openShop = [this] { OpenShop(); };
  // The hook's own arguments are ignored: SetupProducts reads the whole configuration from the
  // start-up, because it also needs the coin packs and the support address.
  if (startup)
    startup->hooks.setupProducts = [this, startup](const std::vector<services::PackagesGroup>&,
                                                   const std::optional<std::string>&) {
      SetupProducts(startup);
    };
}

void StoreScene::SetupProducts(services::StartupSequence* startup) {
  services::RemoteConfigManager* config = startup ? startup->remoteConfig.get() : nullptr;
  // Without a configuration both screens stay as they were built, with no products set.
  if (!config || !config->initialData) return;
  const services::InitialData& data = *config->initialData;
  std::string support = data.supportAddress.value_or("");
  // An empty address skips the check and logs nothing. One that fails it is logged and emptied,
  // and the products are still set up.
  if (std::string reason; !support.empty() && !engine::IsAllowedUrl(support, &reason)) {
    engine::Log::Error(std::string(kStoreTag) + "the support address is not usable (" + reason +
                       "); no support button");
    support.clear();
  }
  if (market_) {
    market_->supportAddress = support;
    market_->SetupProducts(data.packagesGroups, data.defaultGroupId);
  }
  if (shop_) {
    shop_->supportAddress = support;
    std::vector<std::pair<std::string, int32_t>> packs;
    // A pack needs an id and a positive number of coins to be offered; the others are dropped
    // without a log line and the rest keep their order.
    for (const services::CoinPack& p : data.coinPacks)
      if (p.id && p.coins > 0) packs.emplace_back(*p.id, p.coins);
    shop_->SetupOffers(packs);
  }
}

void StoreScene::OpenShop() {
  // Does nothing until BuildScreens has made the market, whose scene is needed to open it.
  if (market_) store::OpenShop(market_->scene(), this, store::MarketScreenObj::kScreenId);
}

// ----------------------------------------------------------------------------------- host

bool StoreScene::IsInternetReachable() const { return network_.IsReachable(); }

// The motivation's pause and the gold balance belong to the rewards: a purchase goes through
// them so the counters and the saved record change in one place.
void StoreScene::SetMotivationSnoozStart() { session_.PurchaseCompleted(); }

// Zero and negative amounts are ignored, so this call can only raise the balance.
void StoreScene::CreditGold(int32_t amount) {
  if (amount <= 0) return;
  if (Rewards* rewards = session_.rewards()) {
    rewards->gold().Earn(amount, "a coin pack");
    return;
  }
  // Reached when the session has no rewards: the amount is not kept for later, and the log line is
  // its only trace.
  engine::Log::Error(std::string(kStoreTag) + "no gold balance to credit " +
                     std::to_string(amount) + " coins to");
}

int32_t StoreScene::Gold() const {
  // Without rewards the balance reads as 0, so CanBuy then refuses any positive price.
  if (Rewards* rewards = session_.rewards()) return rewards->gold().balance();
  return 0;
}

// A balance equal to the price is enough: 50 coins can buy at 50. Nothing is deducted here.
bool StoreScene::CanBuy(int32_t value) { return Gold() >= value; }

void StoreScene::OpenUrl(const std::string& url) {
  // The share helper is looked up through the market's scene; without a market or a helper the
  // engine opens the link.
  if (market_)
    if (auto* share = screens::ShareHelper::Instance(market_->scene())) {
      share->OpenLink(url);
      return;
    }
  // The engine:: qualifier matters: a bare OpenUrl would find this member and call itself without
  // end.
  engine::OpenUrl(url);
}

}  // namespace hexaya
