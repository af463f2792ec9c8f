// The market ("market"): one card per product group in a horizontal strip read right to left,
// the current card full size and the others smaller and dimmed; a counter on the current card
// chooses the package of its group and a tap on it buys that package.
//
// Sections: records · MarketItem (one card) · MarketScreenObj · MarketSwip · the purchase
// success popup · builder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "services/InitialData.h"
#include "store/MarketManager.h"
#include "store/StoreHost.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace store {

// ------------------------------------------------------------------------------------ records

// One package of a group with the service's product for it.
struct StorePackageData {
  services::PackageData packageData;
  Product product;
};

struct StorePackagesGroup {
  std::vector<StorePackageData> packages;  // in configuration order
  std::string group_id;
};

struct StorePackagesGroups {
  std::vector<StorePackagesGroup> packagesGroups;
};

// The picture and texts of one group's card.
struct MarketItemData {
  engine::TexturePtr sprite;
  std::string title;
  std::string description;
  std::string group_id;
};

// The cards' pictures and texts, read from a document:
//   { "items": [ { "group_id": "...", "sprite": "store/x.png", "title": "...",
//                  "description": "..." } ] }
// A bad document is logged and gives none; a bad item is skipped, a missing picture left out.
std::vector<MarketItemData> ParseMarketItemData(std::string_view json,
                                                const engine::Resources& resources,
                                                const std::string& source);
// "config/market_items" of the assets.
std::vector<MarketItemData> LoadMarketItemData(const engine::Resources& resources);
// The shop's pack pictures, smallest pack first ("store/coins_1.png" ...); missing ones logged.
std::vector<engine::TexturePtr> LoadOfferIcons(const engine::Resources& resources);

class MarketScreenObj;

// ---------------------------------------------------------------------------------- MarketItem

class MarketItem : public engine::Component {
 public:
  static constexpr float kOtherScale = 0.85f;
  static constexpr float kOtherAlpha = 0.5f;

  engine::Ref<MarketScreenObj> market;
  engine::Ref<engine::SceneObject> card;  // the part that is scaled
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> backGround;
  engine::Ref<engine::TextBox> titleText;
  engine::Ref<engine::TextBox> descriptionText;
  engine::Ref<engine::TextBox> price;             // left to right: "USD 0.99"
  engine::Ref<engine::SceneObject> notAvailable;  // "غير متاح", shown instead of the price
  engine::Ref<engine::TextBox> count;
  engine::Ref<engine::SceneObject> counter;  // the plus / minus counter
  std::string title, description;
  int index = 0;  // position in the strip

  // Picture and texts of the group; the card starts small.
  void Setup(const MarketItemData& data, MarketScreenObj* market);
  // The package's price (currency code first, "غير متاح" when it cannot be bought), the
  // counter only for groups of more than one package, and the chosen number.
  void fillValues(const StorePackageData& package, int maxCount, int count);
  // Scales the card towards full size (current) or kOtherScale, and sets its opacity at once.
  void SetupScale(bool isCurrent);
  void plusClick();
  void minusClick();
  void ClickItem();

 private:
  engine::Routine ScaleTo(float target);
  engine::RoutineId scaleRoutine_ = 0;
};

// ----------------------------------------------------------------------------- MarketScreenObj

class MarketScreenObj : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "market";
  static constexpr const char* kSuccessPopup = "purchaseSuccess";
  static constexpr const char* kNotAvailable = "غير متاح";
  static constexpr float kBuildDelaySeconds = 0.5f;
  static constexpr float kScrollSeconds = 0.3f;
  static constexpr float kClickPauseSeconds = 0.4f;

  // Set when a market screen is created.
  static inline engine::Ref<MarketScreenObj> instance;

  std::unique_ptr<MarketManager> marketManager;
  engine::Ref<engine::SceneObject> scroll;  // the strip that holds the cards
  std::vector<engine::Ref<MarketItem>> marketItems;
  std::vector<MarketItemData> marketItemData;
  // The market buttons elsewhere, hidden while the market shows.
  std::vector<engine::Ref<engine::SceneObject>> marketButtonImage;
  engine::Template cardTemplate;  // builds one MarketItem

  StorePackagesGroups storePackagesGroups;
  std::optional<StorePackageData> currentPackageData;
  std::vector<services::PackagesGroup> packagesGroups;
  // Taken at the first show, and again when the store answers after it.
  std::optional<std::vector<Product>> storeProducts;
  int currentProdPos = 0;
  int count = 1;
  int groupCount = 0;
  float productCellWidth = 600;
  engine::Vec2 newPos;
  bool stopClick = false;
  engine::TexturePtr selectedItemImage;
  int defaultGroupIndex = 0;

  // ---- the desktop's answer and the test store ----
  engine::Ref<engine::SceneObject> testStoreBadge;  // "متجر تجريبي"
  engine::Ref<engine::SceneObject> unavailableNote;
  engine::Ref<engine::SceneObject> supportButton;
  std::string supportAddress;  // opened by the support button; empty: no button
  StoreHost* host = nullptr;

  // Registration at start-up: the ids of every package, the default group's position.
  void SetupProducts(const std::vector<services::PackagesGroup>& groups,
                     const std::optional<std::string>& defaultGroupId);
  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;
  void SetProduct(int pos);
  void ChangeProduct(int dir);
  void ChangeCount(int dir);
  void ClickItem(int index);
  void PurchaseSelectedItem();
  void SetCurrentPackage(const StorePackageData& package);
  const Product* getProductById(const std::string& id) const;
  // The support button: the configured address in the browser.
  void OpenSupport();
  // The card position of the default group (its configuration position when every group has
  // a card).
  int DefaultCardPosition() const { return defaultCardPos_; }
  // A completed purchase: the motivation messages pause and the success popup shows.
  void OnPurchaseComplete(const Product& product);
  // The store answered: cards built before it, all marked not available, are built again with
  // its products.
  void OnStoreInitialized();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BuildCards();
  void ShowStoreState();
  const MarketItemData* ItemDataFor(const std::string& groupId) const;
  engine::Routine ScrollToPos(engine::Ref<engine::SceneObject> strip, engine::Vec2 target,
                              float duration);
  engine::Routine ClickPause();

  engine::RoutineId scrollRoutine_ = 0;
  engine::RoutineId clickPauseRoutine_ = 0;
  bool productsSetUp_ = false;
  int defaultCardPos_ = 0;
};

// --------------------------------------------------------------------------------- MarketSwip

// Swipes on the market: a horizontal one moves to the next card (finger to the right, the next
// card coming from the left) or the previous one; only the first check of a touch can change
// the card.
class MarketSwip : public engine::Component, public engine::IDragHandler {
 public:
  engine::Vec2 fingerDown, fingerUp;
  bool detectSwipeOnlyAfterRelease = false;
  float SWIPE_THRESHOLD = 20;  // canvas units
  bool hasDetectedFirst = false;
  engine::Ref<MarketScreenObj> market;

  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

 private:
  bool Active() const;
  void checkSwipe();
  bool tracking_ = false;
};

// --------------------------------------------------------------------- PurchaseSuccessMessage

class PurchaseSuccessMessage : public PopUpFrameWork::Popup {
 public:
  engine::Ref<MarketScreenObj> market;
  engine::Ref<engine::Image> image;

  using Popup::OnShowing;
  void OnShowing(const PopUpFrameWork::PopupData& inData) override;
  // The close button: the menu, then the popup hides.
  void Close();
};

// ------------------------------------------------------------------------------------ builder

struct MarketObjects {
  MarketScreenObj* screen = nullptr;
  PurchaseSuccessMessage* success = nullptr;
  engine::Button* back = nullptr;
  engine::Button* next = nullptr;      // the arrow to the next card (on the left)
  engine::Button* previous = nullptr;  // the arrow to the previous card (on the right)
  engine::Button* successClose = nullptr;
};

// Builds the market screen (a stretched object "market" under parent) with its purchase
// manager on a service from `services`, and the success popup under popupParent.
MarketObjects BuildMarketScreen(engine::SceneObject* parent, engine::SceneObject* popupParent,
                                const PurchaseServiceFactory& services, StoreHost* host);

}  // namespace store
