// The test store, chosen with --store-sandbox: products, prices and currency codes from a
// document (assets/config/store_sandbox.json), and purchases that complete, are cancelled or
// fail by that document's rules, each answered after a short delay on the main thread. It
// says so on every store screen, and nothing else ever reports a purchase as done.
//
// The document:
//   { "answerSeconds": 0.6,
//     "products": [ { "id": "...", "price": "0.99", "currency": "USD", "available": true } ],
//     "purchaseRules": [ { "product": "...", "outcome": "cancelled" },
//                        { "product": "...", "outcome": "failed", "reason": "PaymentDeclined" } ],
//     "otherPurchases": "completed" }
// A registered id missing from "products" is a product the store does not know.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources.h"
#include "store/PurchaseService.h"
#include "store/ServiceAnswers.h"

namespace store {

enum class SandboxOutcome { Completed, Cancelled, Failed };

struct SandboxProduct {
  std::string id;
  std::string price;     // decimal text
  std::string currency;  // three capital letters
  bool available = true;
};

struct SandboxRule {
  std::string product;
  SandboxOutcome outcome = SandboxOutcome::Completed;
  PurchaseFailureReason reason = PurchaseFailureReason::PaymentDeclined;  // for Failed
};

struct SandboxCatalog {
  float answerSeconds = 0.6f;
  std::vector<SandboxProduct> products;
  std::vector<SandboxRule> purchaseRules;
  SandboxOutcome otherPurchases = SandboxOutcome::Completed;

  const SandboxProduct* Find(const std::string& id) const;
  // The rule for a purchase of this product (the first that names it, else otherPurchases).
  SandboxRule RuleFor(const std::string& id) const;
};

// The document read, or why it cannot be: the path of the bad value and what was wrong.
struct SandboxCatalogResult {
  std::optional<SandboxCatalog> catalog;
  std::string error;
};
SandboxCatalogResult ParseSandboxCatalog(std::string_view json);
// "config/store_sandbox" of the assets.
SandboxCatalogResult LoadSandboxCatalog(const engine::Resources& resources);

class SandboxPurchaseService : public PurchaseService,
                               public StoreController,
                               public ExtensionProvider {
 public:
  static constexpr const char* kTransactionPrefix = "sandbox-";

  // Without a catalog (the document could not be read) initialising fails with `error`.
  SandboxPurchaseService(engine::Component& owner, std::shared_ptr<const SandboxCatalog> catalog,
                         std::string error = {});

  void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
  bool IsTestStore() const override { return true; }

  const std::vector<Product>& all() const override { return products_; }
  // One purchase at a time: another started before the answer fails at once with
  // ExistingPurchasePending.
  void InitiatePurchase(const Product& product) override;

  int purchasesStarted() const { return started_; }

 private:
  void Answer(const std::string& productId);

  ServiceAnswers answers_;
  std::shared_ptr<const SandboxCatalog> catalog_;
  std::string error_;
  StoreListener* listener_ = nullptr;
  std::vector<Product> products_;
  bool pending_ = false;
  int started_ = 0;
};

// The factory of the test store on one catalog (shared by every service it makes); a result
// without a catalog makes services whose initialisation fails with its error.
PurchaseServiceFactory SandboxServiceFactory(SandboxCatalogResult catalog);

}  // namespace store
