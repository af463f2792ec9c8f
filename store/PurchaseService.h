// The purchase layer: what the market and the shop ask of an in-app purchase service, and the
// answers they get. A service registers consumable products, initialises asynchronously, lists
// its products with a localized price and an ISO currency code, and starts purchases; every
// answer reaches the listener on the main thread, from a routine of the component that owns the
// service.
//
// Sections: products · listener · service · purchase steps shared by the market and the shop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
}

namespace store {

// ----------------------------------------------------------------------------------- products

enum class ProductType { Consumable };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

// The purchase configuration: the products to register, in the order they were added.
class ConfigurationBuilder {
 public:
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
  const std::vector<ProductDefinition>& products() const { return products_; }

 private:
  std::vector<ProductDefinition> products_;
};

struct Product {
  ProductDefinition definition;
  std::string localizedPrice;   // a decimal in its text form: "4.99"
  std::string isoCurrencyCode;  // "USD"
  bool availableToPurchase = false;
  std::string transactionID;  // of the purchase being reported; empty otherwise

  const std::string& id() const { return definition.id; }
};

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
// "UserCancelled", "PaymentDeclined", ...
const char* ToString(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEventArgs {
  Product purchasedProduct;
};

// The initialised service: its products and the start of a purchase.
class StoreController {
 public:
  virtual ~StoreController() = default;
  // Every registered product the service knows, in registration order.
  virtual const std::vector<Product>& all() const = 0;
  // The product with this id, or null.
  const Product* WithID(const std::string& id) const;
  // Starts the purchase; the outcome comes to the listener.
  virtual void InitiatePurchase(const Product& product) = 0;
};

// Platform extras (receipts, restore); nothing of it is used, but its presence is part of
// being initialised.
class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
};

// ----------------------------------------------------------------------------------- listener

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
  virtual void OnInitializeFailed(const std::string& reason) = 0;
  // A completed purchase; Complete lets the service consume it.
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// ------------------------------------------------------------------------------------ service

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  // Registers the builder's products and starts initialising; the listener must outlive the
  // service. A second call is refused (logged).
  virtual void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
  // A store for trying the flows: its screens say so, and no money changes hands.
  virtual bool IsTestStore() const { return false; }
};

// Makes the service of one listener; its answers run as routines of `owner`, which owns the
// listener and the service.
using PurchaseServiceFactory =
    std::function<std::unique_ptr<PurchaseService>(engine::Component& owner)>;

// ------------------------------------------------------------------------------- buying steps

// BuyProductID as the market and the shop both do it, on the caller's handles: refused (and
// logged) when not initialised or when the product is unknown or not purchasable; else the
// purchase is started. True when it was started. `tag` prefixes the log lines.
bool BuyProductID(StoreController* controller, bool initialized, const std::string& productId,
                  const std::string& tag);

}  // namespace store
