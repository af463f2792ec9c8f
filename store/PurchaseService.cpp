/*
 * Holds the purchase steps that do not depend on a particular service. Callers collect products in
 * a builder, and BuyProductID later looks one up by id in the controller and starts its purchase.
 */
#include "store/PurchaseService.h"

#include "engine/log.h"

namespace store {

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
  products_.push_back({id, type});
  return *this;
}

// The sandbox document's "reason" values are matched against these names, so renaming one changes
// which documents are accepted.
const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

// The result points into the vector behind all(), so it is good only while that vector is
// unchanged.
const Product* StoreController::WithID(const std::string& id) const {
  for (const Product& p : all())
    if (p.id() == id) return &p;
  return nullptr;
}

bool BuyProductID(StoreController* controller, bool initialized, const std::string& productId,
                  const std::string& tag) {
  // Tested before the lookup, because WithID needs a controller.
  if (!initialized || !controller) {
    engine::Log::Info(tag + "BuyProductID FAIL. Not initialized.");
    return false;
  }
  const Product* product = controller->WithID(productId);
  if (!product || !product->availableToPurchase) {
    engine::Log::Info(tag +
                      "BuyProductID: FAIL. Not purchasing product, either is not found or is not "
                      "available for purchase");
    return false;
  }
  engine::Log::Info(tag + "Purchasing product asychronously: '" + product->id() + "'");
  controller->InitiatePurchase(*product);
  return true;
}

}  // namespace store
