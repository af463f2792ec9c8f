/*
 * Stands between the market and a purchase service. Product ids go in through Setup, and the
 * answers come back as listener calls that store the two handles and fire the optional callbacks.
 * Both handles together make IsInitialized true, which GetProducts and BuyProductID depend on. A
 * callback set after its event is not called for it.
 */
#include "store/MarketManager.h"

#include "engine/log.h"

namespace store {

MarketManager::MarketManager(std::unique_ptr<PurchaseService> service)
    : service_(std::move(service)) {}

MarketManager::~MarketManager() = default;

void MarketManager::Setup(const std::vector<std::string>& productIds) {
  if (!service_) {
    engine::Log::Error(std::string(kTag) + "no purchase service; the market sells nothing");
    return;
  }
  ConfigurationBuilder builder;
  for (const std::string& id : productIds) builder.AddProduct(id, ProductType::Consumable);
  service_->Initialize(*this, builder);
}

std::vector<Product> MarketManager::GetProducts() const {
  if (!IsInitialized()) return {};
  return m_StoreController->all();
}

void MarketManager::BuyProductID(const std::string& productId) {
  // The store:: prefix is needed: the bare name would find this member function first.
  store::BuyProductID(m_StoreController, IsInitialized(), productId, kTag);
}

void MarketManager::OnInitialized(StoreController& controller, ExtensionProvider& extensions) {
  // Only addresses are kept, so both objects must outlive their use here. They are set before the
  // callback because the market's handler calls GetProducts, which returns nothing until
  // IsInitialized holds.
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
  for (const Product& p : controller.all())
    engine::Log::Info(std::string(kTag) + "product " + p.id() + " " + p.localizedPrice + " " +
                      p.isoCurrencyCode);
  if (onInitialized) onInitialized();
}

// The handles stay as they were and no callback fires; the failure is there to be asked for.
void MarketManager::OnInitializeFailed(const std::string& reason) {
  initializeFailed_ = true;
  initializeFailure_ = reason;
  engine::Log::Info(std::string(kTag) + "the store did not initialise: " + reason);
}

PurchaseProcessingResult MarketManager::ProcessPurchase(const PurchaseEventArgs& args) {
  const Product& p = args.purchasedProduct;
  engine::Log::Info(std::string(kTag) + "ProcessPurchase: Complete. Product: '" + p.id() +
                    "' transaction: '" + p.transactionID + "'");
  if (onPurchased) onPurchased(p);
  return PurchaseProcessingResult::Complete;
}

void MarketManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
  engine::Log::Info(std::string(kTag) + "OnPurchaseFailed: FAIL. Product: '" + product.id() +
                    "', PurchaseFailureReason: " + ToString(reason));
}

}  // namespace store
