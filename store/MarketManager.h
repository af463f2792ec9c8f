// The market's listener of the purchase service: it registers the market's products as
// consumables, keeps the service's handles once initialised, and starts purchases.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/PurchaseService.h"

namespace store {

class MarketManager : public StoreListener {
 public:
  static constexpr const char* kTag = "[MarketManager] ";

  explicit MarketManager(std::unique_ptr<PurchaseService> service);
  ~MarketManager() override;

  // Set when the service reports it is initialised.
  StoreController* m_StoreController = nullptr;
  ExtensionProvider* m_StoreExtensionProvider = nullptr;

  // A completed purchase, after it was logged: the market pauses the motivation messages and
  // shows its success popup.
  std::function<void(const Product& product)> onPurchased;
  // The service answered with its products: the market rebuilds cards it made without them.
  std::function<void()> onInitialized;

  // Registers every id as a consumable and starts initialising, with this as listener.
  void Setup(const std::vector<std::string>& productIds);
  bool IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }
  // The service said it cannot initialise (and why).
  bool initializeFailed() const { return initializeFailed_; }
  const std::string& initializeFailure() const { return initializeFailure_; }
  // All products of the controller; empty while not initialised.
  std::vector<Product> GetProducts() const;
  // Starts a purchase (refused and logged when not initialised or not purchasable).
  void BuyProductID(const std::string& productId);
  bool IsTestStore() const { return service_ && service_->IsTestStore(); }

  void OnInitialized(StoreController& controller, ExtensionProvider& extensions) override;
  void OnInitializeFailed(const std::string& reason) override;
  PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) override;
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

 private:
  std::unique_ptr<PurchaseService> service_;
  bool initializeFailed_ = false;
  std::string initializeFailure_;
};

}  // namespace store
