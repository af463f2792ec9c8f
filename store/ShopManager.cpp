/*
 * Sells coin packs, from registering them to crediting a finished purchase. SetupOffers records
 * the packs and starts the service, whose OnInitialized or OnInitializeFailed callback adds one
 * row per pack. A tap on a row stores its offer in toConfirmOffer; ShowConfirmMessage draws that
 * offer and ConfirmMessageBut reads it back to start the purchase. ProcessPurchase then looks the
 * product id up in coinsValues, so that map has to be filled before the service answers. The rest
 * opens the shop and keeps the gold number on screen.
 */
#include "store/ShopManager.h"

#include "engine/log.h"
#include "ui/timer.h"

namespace store {

namespace {

// Clamps the index instead of failing: with 3 icons, index 5 gives the third and -1 the first. The
// empty check comes first because size() - 1 would wrap around to a huge number on an empty list.
engine::TexturePtr IconAt(const std::vector<engine::TexturePtr>& icons, int index) {
  if (icons.empty()) return nullptr;
  if (index < 0) index = 0;
  return icons[std::min(size_t(index), icons.size() - 1)];
}

void ShowSprite(engine::Image* image, engine::TexturePtr sprite) {
  if (!image) return;
  // Decided before the move below, which leaves sprite empty; in the other order every image would
  // turn transparent.
  image->color = sprite ? engine::Color::White() : engine::Color{1, 1, 1, 0};
  image->sprite = std::move(sprite);
}

}  // namespace

// ----------------------------------------------------------------------------------- OfferItem

void OfferItem::Setup(const std::string& id, int offerOrder, int32_t coins,
                      const std::string& price) {
  // Selects which tap handler works: buy returns on a hearts row and buyHearts on a coin row.
  // Setup leaves available_ alone, so a row marked unavailable stays so.
  heartsOffer_ = false;
  ShopManager* s = shop.get();
  ShowSprite(coinImage.get(), s ? IconAt(s->offerIcon, offerOrder) : nullptr);
  if (engine::TextBox* t = coinText.get()) t->text = std::to_string(coins);
  if (engine::TextBox* t = priceText.get()) t->text = price;
  prod_id = id;
  coinsInt = coins;
  price_ = price;
}

// Reuses the coin row's two texts with other meanings: the amount is in hearts and the price in
// coins. SetupHeart(0, 1, 100) shows "1" and "100", with the first heart icon.
void OfferItem::SetupHeart(int offerOrder, int32_t heartCount, int32_t coins) {
  heartsOffer_ = true;
  ShopManager* s = shop.get();
  ShowSprite(coinImage.get(), s ? IconAt(s->heartIcon, offerOrder) : nullptr);
  if (engine::TextBox* t = coinText.get()) t->text = std::to_string(heartCount);
  if (engine::TextBox* t = priceText.get()) t->text = std::to_string(coins);
  hearts = heartCount;
  hearts_coins = coins;
}

void OfferItem::SetUnavailable() {
  available_ = false;
  if (engine::TextBox* t = priceText.get()) t->gameObject().SetActive(false);
  if (engine::SceneObject* o = notAvailable.get()) o->SetActive(true);
  if (engine::Button* b = button.get()) {
    // Kept at full tone: the pill says why it cannot be bought, and the texts stay legible.
    b->disabledTint = engine::Color::White();
    b->SetInteractable(false);
  }
}

void OfferItem::buy() {
  ShopManager* s = shop.get();
  // Tests available_ as well as relying on the disabled button, so a direct call cannot start a
  // purchase either.
  if (!s || !available_ || heartsOffer_) return;
  s->buyProd(prod_id, coinsInt, price_);
}

void OfferItem::buyHearts() {
  ShopManager* s = shop.get();
  if (!s || !heartsOffer_) return;
  s->buyHearts(hearts, hearts_coins);
}

// --------------------------------------------------------------------------------- ShopManager

void ShopManager::Awake() { instance = this; }

void ShopManager::OnDestroy() {
  // Clears the shared reference only while it still points here; a newer shop that has already
  // taken it over in Awake keeps it.
  if (instance.get() == this) instance = nullptr;
}

void ShopManager::SetupOffers(const std::vector<std::pair<std::string, int32_t>>& packs) {
  if (setUp_) {
    engine::Log::Warning(std::string(kTag) + "coin packs are registered once; ignored");
    return;
  }
  // Set before the service is checked, so a call that finds no service also uses up the one
  // registration.
  setUp_ = true;
  ConfigurationBuilder builder;
  for (const auto& [packId, coins] : packs) {
    // The first entry of an id wins. Packs (a, 100), (b, 50), (a, 200) leave a at 100 and the
    // order a, b, keeping coinPackIds free of duplicates.
    if (packId.empty() || coinsValues.count(packId)) continue;
    coinsValues[packId] = coins;
    coinPackIds.push_back(packId);
    builder.AddProduct(packId, ProductType::Consumable);
  }
  if (!service) {
    engine::Log::Error(std::string(kTag) + "no purchase service; the shop sells nothing");
    return;
  }
  // Comes last because the callbacks read coinsValues and coinPackIds; a pack recorded after the
  // answer would show 0 coins or get no row.
  service->Initialize(*this, builder);
}

void ShopManager::Show(bool back, bool immediate) {
  // Closes a question left open from an earlier visit, so the shop never reopens on an old offer.
  if (engine::SceneObject* m = confirmMessage.get()) m->SetActive(false);
  ShowStoreState();
  RunTransition(true, back, immediate, showTransition);
  ReportEnterPage(kPage);
}

// Runs on every Show and again after either service callback, since the answer may arrive before
// the screen opens or while it is open. The support button also needs an address, without which
// OpenSupport does nothing.
void ShopManager::ShowStoreState() {
  const bool test = service && service->IsTestStore();
  if (engine::SceneObject* o = testStoreBadge.get()) o->SetActive(test);
  if (engine::SceneObject* o = unavailableNote.get()) o->SetActive(!IsInitialized());
  if (engine::SceneObject* o = supportButton.get())
    o->SetActive(!IsInitialized() && !supportAddress.empty());
}

OfferItem* ShopManager::AddOfferObject(const engine::Template& tmpl) {
  engine::SceneObject* parent = offersTransform.get();
  if (!parent) return nullptr;
  // Counted before the new row exists; afterwards the row would count itself and leave an empty
  // slot at the top.
  const size_t order = Offers().size();
  auto* item = engine::Templates::Instantiate<OfferItem>(tmpl, parent);
  if (!item) {
    engine::Log::Error(std::string(kTag) + "the offer template makes no offer");
    return nullptr;
  }
  // Must precede Setup and SetupHeart, which fetch their icon through shop and show none without
  // it.
  item->shop = this;
  // One row per offer, from the top of the list down.
  engine::SceneObject& o = item->gameObject();
  o.rect.anchorMin = o.rect.anchorMax = {0.5f, 1};
  // Rows are spaced by their height plus 30. At height 200 the first sits at y -100 and the second
  // at -330.
  o.rect.anchoredPosition = {0, -o.rect.sizeDelta.y / 2 - float(order) * (o.rect.sizeDelta.y + 30)};
  o.SetActive(true);
  return item;
}

OfferItem* ShopManager::addOffer(const std::string& productId, int offerOrder, int32_t coins,
                                 const std::string& price) {
  OfferItem* item = AddOfferObject(coinOfferTemplate);
  if (item) item->Setup(productId, offerOrder, coins, price);
  return item;
}

OfferItem* ShopManager::addHeartOffer(int offerOrder, int32_t hearts, int32_t coins) {
  OfferItem* item = AddOfferObject(heartOfferTemplate);
  if (item) item->SetupHeart(offerOrder, hearts, coins);
  return item;
}

// Reads the rows from the scene rather than from a separate list, so there is nothing to keep in
// step. Rows already destroyed but still attached are skipped and take no slot when the next offer
// is placed.
std::vector<OfferItem*> ShopManager::Offers() const {
  std::vector<OfferItem*> out;
  if (engine::SceneObject* parent = offersTransform.get())
    for (engine::SceneObject* child : parent->Children())
      if (auto* item = child->GetComponent<OfferItem>(); item && !child->IsDestroyed())
        out.push_back(item);
  return out;
}

void ShopManager::buyProd(const std::string& productId, int32_t coins, const std::string& price) {
  // Only remembers the offer and asks; no purchase starts until ConfirmMessageBut(true). The price
  // in coins is 0 because a pack is paid for in money.
  toConfirmOffer = Offer{productId, coins, price, 0, kCoins};
  ShowConfirmMessage();
}

void ShopManager::buyHearts(int32_t hearts, int32_t coins) {
  // An offer the player cannot afford ends here without any message. buyOneHeart, if affordable,
  // stores an empty product id, amount 1, price text "100" and price 100.
  if (!host || !host->CanBuy(coins)) return;
  toConfirmOffer = Offer{std::string(), hearts, std::to_string(coins), coins, kHearts};
  ShowConfirmMessage();
}

void ShopManager::ShowConfirmMessage() {
  const auto& [offerId, amount, price, priceCoins, kind] = toConfirmOffer;
  // The two kinds have separate price objects: hearts show a coin icon beside a number, packs a
  // ready-made price text. Exactly one of them is switched on below, so a previous offer's price
  // cannot remain visible.
  const bool heartsKind = kind == kHearts;
  if (heartsKind) {
    ShowSprite(confirmValImage.get(), IconAt(heartIcon, 0));
    ShowSprite(confirmPriceImage.get(), IconAt(offerIcon, 0));
    if (engine::TextBox* t = confirmPriceText.get()) t->text = price;
  } else {
    ShowSprite(confirmValImage.get(), IconAt(offerIcon, 0));
    if (engine::TextBox* t = confirmCoinsPriceText.get()) t->text = price;
  }
  if (engine::SceneObject* o = confirmHeartsPriceObject.get()) o->SetActive(heartsKind);
  if (engine::SceneObject* o = confirmCoinsPriceObject.get()) o->SetActive(!heartsKind);
  if (engine::TextBox* t = confirmValText.get()) t->text = std::to_string(amount);
  if (engine::SceneObject* m = confirmMessage.get()) m->SetActive(true);
}

void ShopManager::ConfirmMessageBut(bool conf) {
  const std::string& kind = std::get<4>(toConfirmOffer);
  if (conf && kind != kHearts)
    BuyProductID(m_StoreController, IsInitialized(), std::get<0>(toConfirmOffer), kTag);
  if (engine::SceneObject* m = confirmMessage.get()) m->SetActive(false);
}

void ShopManager::ShowThankyouMessage(int32_t amount) {
  if (engine::TextBox* t = giftCoins.get()) t->text = std::to_string(amount);
  if (auto* popups = scene().Get<PopUpFrameWork::PopupManager>()) popups->Show(kThankyouPopup);
}

void ShopManager::ThankyouMessageBut() {
  if (auto* popups = scene().Get<PopUpFrameWork::PopupManager>()) popups->Hide(kThankyouPopup);
}

void ShopManager::SetInActive(engine::Button* button) {
  if (!button) return;
  button->SetInteractable(false);
  button->gameObject().SetActive(false);
}

void ShopManager::OpenSupport() {
  if (host && !supportAddress.empty()) host->OpenUrl(supportAddress);
}

void ShopManager::OnInitialized(StoreController& controller, ExtensionProvider& extensions) {
  // These two pointers are what IsInitialized tests, and they are kept, not copied, so both
  // objects must outlive their use here.
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
  const std::vector<Product>& products = controller.all();
  for (size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    // Uses find because indexing would insert a zero entry for a product that was never
    // registered. Such a product shows 0 coins.
    auto coins = coinsValues.find(p.id());
    OfferItem* item = addOffer(p.id(), int(i), coins == coinsValues.end() ? 0 : coins->second,
                               p.localizedPrice + " " + p.isoCurrencyCode);
    if (item && !p.availableToPurchase) item->SetUnavailable();
  }
  ShowStoreState();
}

void ShopManager::OnInitializeFailed(const std::string& reason) {
  engine::Log::Info(std::string(kTag) + "the store did not initialise: " + reason);
  // The packs of the configuration still show, each marked not available.
  for (size_t i = 0; i < coinPackIds.size(); ++i)
    if (OfferItem* item = addOffer(coinPackIds[i], int(i), coinsValues[coinPackIds[i]], ""))
      item->SetUnavailable();
  ShowStoreState();
}

PurchaseProcessingResult ShopManager::ProcessPurchase(const PurchaseEventArgs& args) {
  const Product& p = args.purchasedProduct;
  engine::Log::Info(std::string(kTag) + "ProcessPurchase: Complete. Product: '" + p.id() +
                    "' transaction: '" + p.transactionID + "'");
  if (host) host->SetMotivationSnoozStart();
  // The amount comes from the product id, not from toConfirmOffer, so a purchase that completes
  // after another offer was tapped still credits its own pack.
  auto coins = coinsValues.find(p.id());
  if (coins == coinsValues.end() || coins->second <= 0) {
    engine::Log::Error(std::string(kTag) + "no coins set for " + p.id() + "; nothing credited");
  } else {
    if (host) host->CreditGold(coins->second);
    ShowThankyouMessage(coins->second);
  }
  return PurchaseProcessingResult::Complete;
}

void ShopManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
  engine::Log::Info(std::string(kTag) + "OnPurchaseFailed: FAIL. Product: '" + product.id() +
                    "', PurchaseFailureReason: " + ToString(reason));
}

// ------------------------------------------------------------------ gold balance and the way in

void OpenShop(engine::Scene& scene, const StoreHost* host, const std::string& screenId) {
  // A null host counts as no connection and leads to the popup.
  if (host && host->IsInternetReachable()) {
    if (auto* screens = ScreenObjFrameWork::ScreenObjManager::Instance(scene))
      screens->Show(screenId);
    return;
  }
  if (auto* popups = scene.Get<PopUpFrameWork::PopupManager>()) {
    popups->Show("internet");
    popups->HideAfterWait("internet");
  }
}

void GoldBalance::Refresh() {
  const int32_t gold = host ? host->Gold() : 0;
  // Runs on every update, so the text is rewritten only when the number changes. shown_ starts at
  // -1, which makes even a first balance of 0 get written.
  if (gold == shown_) return;
  shown_ = gold;
  if (engine::TextBox* t = text.get()) t->text = std::to_string(gold);
}

}  // namespace store
