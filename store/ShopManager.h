// The shop ("shop", page "Shop"): coin packs sold through its own listener of the purchase
// service, each behind a confirmation message; a completed pack credits its coins to the gold
// balance and says thank you with the amount. Hearts have no use in this game, so no hearts
// offer is ever added (the operations stay for a scene that adds one).
//
// Sections: OfferItem · ShopManager · gold balance and the way in · builder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "store/PurchaseService.h"
#include "store/StoreHost.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace store {

class ShopManager;

// ----------------------------------------------------------------------------------- OfferItem

class OfferItem : public engine::Component {
 public:
  engine::Ref<engine::Image> coinImage;
  engine::Ref<engine::TextBox> coinText;   // the amount
  engine::Ref<engine::TextBox> priceText;  // left to right: "0.99 USD"
  engine::Ref<engine::SceneObject> notAvailable;
  engine::Ref<engine::Button> button;
  engine::Ref<ShopManager> shop;
  std::string prod_id;

  void Setup(const std::string& id, int offerOrder, int32_t coins, const std::string& price);
  void SetupHeart(int offerOrder, int32_t hearts, int32_t coins);
  // Shown with "غير متاح" in place of a price; a tap does nothing.
  void SetUnavailable();
  void buy();
  void buyHearts();

 private:
  bool heartsOffer_ = false;
  bool available_ = true;
  int32_t hearts_coins = 0;
  int32_t hearts = 0;
  int32_t coinsInt = 0;
  std::string price_;
};

// --------------------------------------------------------------------------------- ShopManager

class ShopManager : public ScreenObjFrameWork::ScreenObj, public StoreListener {
 public:
  static constexpr const char* kScreenId = "shop";
  static constexpr const char* kPage = "Shop";
  static constexpr const char* kThankyouPopup = "thankyou";
  static constexpr const char* kTag = "[ShopManager] ";
  static constexpr const char* kCoins = "coins";
  static constexpr const char* kHearts = "hearts";

  // (product id, amount, price text, price in coins, kind)
  using Offer = std::tuple<std::string, int32_t, std::string, int32_t, std::string>;

  static inline engine::Ref<ShopManager> instance;

  engine::Ref<engine::SceneObject> offersTransform;
  engine::Ref<engine::SceneObject> confirmMessage;
  engine::Ref<engine::TextBox> confirmValText;
  engine::Ref<engine::Image> confirmValImage;
  engine::Ref<engine::TextBox> confirmPriceText;
  engine::Ref<engine::Image> confirmPriceImage;
  engine::Ref<engine::SceneObject> confirmHeartsPriceObject;
  engine::Ref<engine::TextBox> confirmCoinsPriceText;
  engine::Ref<engine::SceneObject> confirmCoinsPriceObject;
  engine::Ref<engine::TextBox> giftCoins;  // the amount of the "thankyou" popup

  Offer toConfirmOffer;
  std::map<std::string, int32_t> coinsValues;  // coins a pack gives, by product id
  std::vector<std::string> coinPackIds;        // the packs in configuration order

  StoreController* m_StoreController = nullptr;
  ExtensionProvider* m_StoreExtensionProvider = nullptr;

  std::vector<engine::TexturePtr> offerIcon;  // coin packs, by offer position
  std::vector<engine::TexturePtr> heartIcon;
  engine::Template coinOfferTemplate;
  engine::Template heartOfferTemplate;

  std::unique_ptr<PurchaseService> service;
  StoreHost* host = nullptr;
  engine::Ref<engine::SceneObject> testStoreBadge;
  engine::Ref<engine::SceneObject> unavailableNote;
  engine::Ref<engine::SceneObject> supportButton;
  std::string supportAddress;

  // The coin packs of the configuration: coinsValues filled, and the shop's own listener
  // initialised with their ids (once).
  void SetupOffers(const std::vector<std::pair<std::string, int32_t>>& packs);
  bool IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

  void Show(bool back, bool immediate) override;
  OfferItem* addOffer(const std::string& id, int offerOrder, int32_t coins,
                      const std::string& price);
  OfferItem* addHeartOffer(int offerOrder, int32_t hearts, int32_t coins);
  void buyProd(const std::string& id, int32_t coins, const std::string& price);
  void buyHearts(int32_t hearts, int32_t coins);
  void buyOneHeart() { buyHearts(1, 100); }
  void ShowConfirmMessage();
  // Confirmed: a coin pack's purchase starts; a hearts offer only closes. Always closes.
  void ConfirmMessageBut(bool conf);
  void ShowThankyouMessage(int32_t amount);
  void ThankyouMessageBut();
  static void SetInActive(engine::Button* button);
  void OpenSupport();

  void OnInitialized(StoreController& controller, ExtensionProvider& extensions) override;
  void OnInitializeFailed(const std::string& reason) override;
  PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) override;
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

  std::vector<OfferItem*> Offers() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  OfferItem* AddOfferObject(const engine::Template& tmpl);
  void ShowStoreState();
  bool setUp_ = false;
};

// ------------------------------------------------------------------ gold balance and the way in

// GameManager.OpenShop: with any internet reachability the screen shows; without, the
// "internet" popup shows for 1.3 seconds.
void OpenShop(engine::Scene& scene, const StoreHost* host, const std::string& screenId);

// Keeps a text box showing the host's gold balance.
class GoldBalance : public engine::Component {
 public:
  engine::Ref<engine::TextBox> text;
  StoreHost* host = nullptr;

  // The balance changes only with something else that wakes the frames; a new number needs no
  // frame after its own.
  bool Animating() const override { return false; }

 protected:
  void Start() override { Refresh(); }
  void Update(float) override { Refresh(); }

 private:
  void Refresh();
  int32_t shown_ = -1;
};

struct GoldObjects {
  engine::SceneObject* root = nullptr;
  GoldBalance* balance = nullptr;
  engine::Button* coinButton = nullptr;  // opens the shop
};

// The gold balance pill with the coin button beside it, under parent at position.
GoldObjects BuildGoldBalance(engine::SceneObject* parent, engine::Vec2 position, StoreHost* host);
// The coin button alone ("coinButton"), for a balance shown by someone else.
engine::Button* BuildCoinButton(engine::SceneObject* parent, engine::Vec2 position,
                                StoreHost* host);

// ------------------------------------------------------------------------------------ builder

struct ShopObjects {
  ShopManager* screen = nullptr;
  PopUpFrameWork::Popup* thankyou = nullptr;
  engine::Button* confirm = nullptr;
  engine::Button* decline = nullptr;
  engine::Button* thankyouOk = nullptr;
  engine::Button* back = nullptr;
};

// Builds the shop (a stretched object "shop" under parent) on a service from `services`, with
// its icons, and the "thankyou" popup under popupParent.
ShopObjects BuildShopScreen(engine::SceneObject* parent, engine::SceneObject* popupParent,
                            const PurchaseServiceFactory& services, StoreHost* host,
                            std::vector<engine::TexturePtr> offerIcons);

}  // namespace store
