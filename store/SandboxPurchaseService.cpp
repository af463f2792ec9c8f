/*
 * Plays a store from a JSON document: its values are checked one by one into a catalog, and the
 * service answers from that catalog. Loading gives either a whole catalog or an error text, and
 * the factory hands both on to the services it makes. Initialize must come before
 * InitiatePurchase, because it sets the listener that receives the answers. Outcomes are not
 * returned by these calls but go through answers_ in a later frame, and pending_ keeps a second
 * purchase from waiting beside the first.
 */
#include "store/SandboxPurchaseService.h"

#include <atomic>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log.h"

namespace store {

namespace {

using Json = nlohmann::json;

constexpr const char* kSandboxTag = "[SandboxPurchaseService] ";
constexpr float kMaxAnswerSeconds = 10;

// Thrown by the reading helpers for a bad value and caught in ParseSandboxCatalog; its own type
// keeps it apart from other runtime errors.
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn lets Outcome and Reason end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw BadValue(path + ": " + what);
}

// An explicit null counts as absent, so "available": null keeps the default just as leaving the
// key out does.
const Json* Member(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// An optional member that is absent reads as an empty string; a present one of another type is
// refused even when optional.
std::string String(const Json& obj, const char* key, const std::string& path, bool required) {
  const Json* v = Member(obj, key);
  if (!v) {
    if (required) Fail(path + "." + key, "missing");
    return {};
  }
  if (!v->is_string()) Fail(path + "." + key, "expected a string");
  return v->get<std::string>();
}

// "4.99", "10", "0.5": digits, at most one point with digits after it.
bool IsDecimalText(const std::string& s) {
  // For "4.99" the first loop stops at i = 1, the point moves i to 2, and the second loop ends at
  // 4, the size. "4." fails because nothing follows the point, ".5" because no digit precedes it,
  // and "-1" for the same reason.
  size_t i = 0, digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != '.' || ++i == s.size()) return false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  return i == s.size();
}

std::string Price(const Json& product, const std::string& path) {
  const Json* v = Member(product, "price");
  if (!v) Fail(path + ".price", "missing");
  std::string text;
  if (v->is_string())
    text = v->get<std::string>();
  else if (v->is_number())
    text = v->dump();  // the shortest form that reads back: 4.99
  else
    Fail(path + ".price", "expected a decimal as text (\"4.99\") or a number");
  // Also checks numbers after dump(), so a negative number, or a tiny one written with an exponent
  // such as 1e-07, is refused.
  if (!IsDecimalText(text)) Fail(path + ".price", "\"" + text + "\" is not a decimal price");
  return text;
}

SandboxOutcome Outcome(const std::string& text, const std::string& path) {
  if (text == "completed") return SandboxOutcome::Completed;
  if (text == "cancelled") return SandboxOutcome::Cancelled;
  if (text == "failed") return SandboxOutcome::Failed;
  Fail(path, "\"" + text + "\" is not one of completed, cancelled, failed");
}

// Compares with the text of ToString, so both directions share one set of names. A new enumerator
// must be added to this list as well before a document can use it.
PurchaseFailureReason Reason(const std::string& text, const std::string& path) {
  for (auto r : {PurchaseFailureReason::PurchasingUnavailable,
                 PurchaseFailureReason::ExistingPurchasePending,
                 PurchaseFailureReason::ProductUnavailable, PurchaseFailureReason::SignatureInvalid,
                 PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
                 PurchaseFailureReason::DuplicateTransaction, PurchaseFailureReason::Unknown})
    if (text == ToString(r)) return r;
  Fail(path, "\"" + text + "\" is not a purchase failure reason");
}

// Throws BadValue at the first bad value, so a catalog is returned only when the entire document
// passed. Only "products" is required; the other top-level members keep the defaults of
// SandboxCatalog.
SandboxCatalog Read(const Json& doc) {
  SandboxCatalog c;
  if (const Json* v = Member(doc, "answerSeconds")) {
    if (!v->is_number()) Fail("answerSeconds", "expected a number");
    const double s = v->get<double>();
    // Both ends are allowed: 0 and 10 pass, 10.5 is refused.
    if (!(s >= 0 && s <= kMaxAnswerSeconds))
      Fail("answerSeconds", "expected 0 to " + std::to_string(int(kMaxAnswerSeconds)) + " seconds");
    c.answerSeconds = float(s);
  }
  const Json* products = Member(doc, "products");
  if (!products || !products->is_array()) Fail("products", "expected a list");
  for (size_t i = 0; i < products->size(); ++i) {
    const Json& p = (*products)[i];
    const std::string path = "products[" + std::to_string(i) + "]";
    if (!p.is_object()) Fail(path, "expected an object");
    SandboxProduct product;
    product.id = String(p, "id", path, true);
    if (product.id.empty()) Fail(path + ".id", "empty");
    // The catalog holds just the entries before this one, so the error names the second of two
    // equal ids.
    if (c.Find(product.id)) Fail(path + ".id", "\"" + product.id + "\" is listed twice");
    product.price = Price(p, path);
    product.currency = String(p, "currency", path, true);
    // Checks the shape only, three letters from A to Z: "usd" and "US" are refused, while "XYZ"
    // passes.
    bool iso = product.currency.size() == 3;
    for (char ch : product.currency) iso = iso && ch >= 'A' && ch <= 'Z';
    if (!iso) Fail(path + ".currency", "\"" + product.currency + "\" is not an ISO currency code");
    if (const Json* a = Member(p, "available")) {
      if (!a->is_boolean()) Fail(path + ".available", "expected true or false");
      product.available = a->get<bool>();
    }
    c.products.push_back(std::move(product));
  }
  if (const Json* rules = Member(doc, "purchaseRules")) {
    if (!rules->is_array()) Fail("purchaseRules", "expected a list");
    for (size_t i = 0; i < rules->size(); ++i) {
      const Json& r = (*rules)[i];
      const std::string path = "purchaseRules[" + std::to_string(i) + "]";
      if (!r.is_object()) Fail(path, "expected an object");
      SandboxRule rule;
      // The id is not compared with "products". A rule for an unlisted product has no effect,
      // since Answer reports such a purchase as unavailable before it looks at the rules.
      rule.product = String(r, "product", path, true);
      rule.outcome = Outcome(String(r, "outcome", path, true), path + ".outcome");
      // Without a reason the rule keeps PaymentDeclined. A reason that is given must be valid even
      // when the outcome does not use it.
      if (const std::string reason = String(r, "reason", path, false); !reason.empty())
        rule.reason = Reason(reason, path + ".reason");
      c.purchaseRules.push_back(std::move(rule));
    }
  }
  if (const std::string other = String(doc, "otherPurchases", "", false); !other.empty())
    c.otherPurchases = Outcome(other, "otherPurchases");
  return c;
}

// Shared by all services in the process, so two of them do not give out the same transaction id.
// The first is "sandbox-1", and the count begins again with each run of the program.
std::atomic<int> transactionCounter{0};

}  // namespace

// Returns a pointer into products; adding products may move them and leave it dangling.
const SandboxProduct* SandboxCatalog::Find(const std::string& id) const {
  for (const SandboxProduct& p : products)
    if (p.id == id) return &p;
  return nullptr;
}

// Returned by value because the fallback rule is built here. When otherPurchases is Failed, that
// rule carries the default reason, PaymentDeclined.
SandboxRule SandboxCatalog::RuleFor(const std::string& id) const {
  for (const SandboxRule& r : purchaseRules)
    if (r.product == id) return r;
  SandboxRule other;
  other.product = id;
  other.outcome = otherPurchases;
  return other;
}

SandboxCatalogResult ParseSandboxCatalog(std::string_view json) {
  SandboxCatalogResult result;
  // With exceptions off, a syntax error gives a discarded value, which the next test turns into an
  // error text.
  Json doc = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  try {
    // Assigned only once Read has returned, so after a bad value the catalog stays empty and error
    // says why.
    result.catalog = Read(doc);
  } catch (const BadValue& e) {
    result.error = e.what();
  }
  return result;
}

SandboxCatalogResult LoadSandboxCatalog(const engine::Resources& resources) {
  engine::TextResult text = resources.ReadText("config/store_sandbox");
  if (!text) return {std::nullopt, text.path + ": " + text.reason};
  SandboxCatalogResult result = ParseSandboxCatalog(*text.text);
  if (!result.catalog) result.error = text.path + ": " + result.error;
  return result;
}

// ------------------------------------------------------------------------------ the service

SandboxPurchaseService::SandboxPurchaseService(engine::Component& owner,
                                               std::shared_ptr<const SandboxCatalog> catalog,
                                               std::string error)
    : answers_(owner), catalog_(std::move(catalog)), error_(std::move(error)) {}

void SandboxPurchaseService::Initialize(StoreListener& listener,
                                        const ConfigurationBuilder& builder) {
  // listener_ doubles as the mark of a first call. It is set even when the catalog is absent, so a
  // service whose initialisation failed cannot be initialised again.
  if (listener_) {
    engine::Log::Warning(std::string(kSandboxTag) +
                         "initialised twice; the second call is ignored");
    return;
  }
  listener_ = &listener;
  if (!catalog_) {
    const std::string reason = "the test store cannot be read: " + error_;
    engine::Log::Error(std::string(kSandboxTag) + reason);
    // Failure is delayed too, so the listener is not called back while its own call to Initialize
    // is still running.
    answers_.After(0, [this, reason] { listener_->OnInitializeFailed(reason); });
    return;
  }
  std::vector<Product> products;
  for (const ProductDefinition& d : builder.products()) {
    const SandboxProduct* known = catalog_->Find(d.id);
    bool registered = false;
    for (const Product& p : products) registered = registered || p.id() == d.id;
    // Ids unknown to the catalog are left out without a log line, and of a repeated id only the
    // first registration counts. For a, b, a with b unknown, the list holds a single a.
    if (!known || registered) continue;
    Product p;
    p.definition = d;
    p.localizedPrice = known->price;
    p.isoCurrencyCode = known->currency;
    p.availableToPurchase = known->available;
    products.push_back(std::move(p));
  }
  // The list travels inside the task, so all() stays empty until the answer is due. The lambda is
  // mutable because it moves its captured list out.
  answers_.After(catalog_->answerSeconds, [this, products = std::move(products)]() mutable {
    products_ = std::move(products);
    // The service is its own controller and extension provider. products_ is already filled here,
    // so the listener may look up products or start a purchase from this call.
    listener_->OnInitialized(*this, *this);
  });
}

void SandboxPurchaseService::InitiatePurchase(const Product& product) {
  if (!listener_) return;
  // The id is copied for the delayed task, since the caller's product may be gone by then.
  const std::string id = product.id();
  // Counted before the pending test, so an attempt refused there is included.
  ++started_;
  if (pending_) {
    answers_.After(0, [this, id] {
      Product p;
      p.definition.id = id;
      // Looked up when the answer runs; an unknown product is reported with its id alone.
      if (const Product* known = WithID(id)) p = *known;
      listener_->OnPurchaseFailed(p, PurchaseFailureReason::ExistingPurchasePending);
    });
    return;
  }
  pending_ = true;
  // Without a catalog Answer still works: products_ is empty, so it reports ProductUnavailable
  // before it would use catalog_.
  answers_.After(catalog_ ? catalog_->answerSeconds : 0, [this, id] { Answer(id); });
}

void SandboxPurchaseService::Answer(const std::string& productId) {
  // Cleared before the listener is called, so that the listener can start the next purchase from
  // within its callback.
  pending_ = false;
  const Product* known = WithID(productId);
  Product product;
  if (known) product = *known;
  product.definition.id = productId;
  if (!known || !known->availableToPurchase) {
    listener_->OnPurchaseFailed(product, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  // catalog_ is set here, because a product can be in products_ only if Initialize found it in a
  // catalog.
  const SandboxRule rule = catalog_->RuleFor(productId);
  switch (rule.outcome) {
    case SandboxOutcome::Completed: {
      // Written to the copy, so the entry in products_ keeps its empty transactionID.
      product.transactionID = kTransactionPrefix + std::to_string(++transactionCounter);
      PurchaseEventArgs args{product};
      // Pending is only logged: the purchase is not kept or reported again, and pending_ is
      // already false.
      if (listener_->ProcessPurchase(args) == PurchaseProcessingResult::Pending)
        engine::Log::Info(std::string(kSandboxTag) + "purchase of " + productId +
                          " left pending by the listener");
      return;
    }
    case SandboxOutcome::Cancelled:
      listener_->OnPurchaseFailed(product, PurchaseFailureReason::UserCancelled);
      return;
    case SandboxOutcome::Failed:
      listener_->OnPurchaseFailed(product, rule.reason);
      return;
  }
}

PurchaseServiceFactory SandboxServiceFactory(SandboxCatalogResult result) {
  std::shared_ptr<const SandboxCatalog> catalog;
  // Held by shared_ptr so that copies of the factory and every service use one catalog, which
  // lives as long as the last of them.
  if (result.catalog) catalog = std::make_shared<const SandboxCatalog>(std::move(*result.catalog));
  std::string error = result.error;
  return [catalog, error](engine::Component& owner) -> std::unique_ptr<PurchaseService> {
    return std::make_unique<SandboxPurchaseService>(owner, catalog, error);
  };
}

}  // namespace store
