// The store and the remaining pages in the scene: the market and the shop on the purchase
// service chosen at start (the desktop's unless the test store was asked for), the help pages,
// about the maker and the information page, the gold balance with its coin button and the
// market button on the menu; and the host the store screens ask through (network, gold,
// motivation pause, links).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "store/PurchaseService.h"
#include "store/StoreHost.h"
#include "ui/popup.h"

namespace engine {
class SceneObject;
}
namespace ScreenObjFrameWork {
class ScreenObj;
}
namespace screens {
class MenuScreenObj;
class SettingPopup;
}  // namespace screens
namespace services {
class StartupSequence;
}
namespace store {
class MarketScreenObj;
class ShopManager;
}  // namespace store

namespace hexaya {

class GameSession;

class StoreScene : public store::StoreHost {
 public:
  StoreScene(GameSession& session, const engine::NetworkReachability& network,
             store::PurchaseServiceFactory purchases);

  // Builds the market, the shop, help, about the maker and the information page under canvas
  // and their popups under popupHolder (registered in popups). Returns the screens to add.
  std::vector<ScreenObjFrameWork::ScreenObj*> BuildScreens(
      engine::SceneObject* canvas, engine::SceneObject* popupHolder,
      std::vector<PopUpFrameWork::PopupManager::PopupInfo>& popups);
  // The menu's gold balance and market button, the column's market button, and the products
  // registered when the start-up has read the configuration.
  void Connect(screens::MenuScreenObj* menu, screens::SettingPopup* settings,
               services::StartupSequence* startup);

  // GameManager.OpenShop.
  void OpenShop();

  store::MarketScreenObj* market() const { return market_; }
  store::ShopManager* shop() const { return shop_; }

  // ---- StoreHost ----
  bool IsInternetReachable() const override;
  void SetMotivationSnoozStart() override;
  void CreditGold(int32_t amount) override;
  int32_t Gold() const override;
  bool CanBuy(int32_t value) override;
  void OpenUrl(const std::string& url) override;

 private:
  void SetupProducts(services::StartupSequence* startup);

  GameSession& session_;
  const engine::NetworkReachability& network_;
  store::PurchaseServiceFactory purchases_;
  store::MarketScreenObj* market_ = nullptr;
  store::ShopManager* shop_ = nullptr;
};

}  // namespace hexaya
