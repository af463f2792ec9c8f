// The purchase services themselves: the test store's document, what it sells and how it
// answers, and the desktop service that has no store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "services/InitialData.h"
#include "store/DesktopPurchaseService.h"
#include "store/SandboxPurchaseService.h"

namespace {

using namespace store;

// Turns the listener's callbacks into short texts in the order they arrive, so a test can compare
// a whole exchange with the store at once.
struct Recorder : StoreListener {
  std::vector<std::string> events;
  StoreController* controller = nullptr;
  void OnInitialized(StoreController& c, ExtensionProvider&) override {
    // The pointer belongs to the service, so it may be used just as long as the service of the
    // test exists.
    controller = &c;
    std::string ids;
    // A space follows each id, the last one too, which is why the expected texts end in a space.
    for (const Product& p : c.all()) ids += p.id() + " ";
    events.push_back("initialized " + ids);
  }
  void OnInitializeFailed(const std::string& reason) override {
    events.push_back("failed " + reason);
  }
  PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) override {
    // Eight characters of the transaction id are kept, the length of "sandbox-"; the rest of the
    // id is left out of the comparison.
    events.push_back("purchased " + args.purchasedProduct.id() + " " +
                     args.purchasedProduct.transactionID.substr(0, 8));
    return PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const Product& p, PurchaseFailureReason reason) override {
    events.push_back("purchase failed " + p.id() + " " + ToString(reason));
  }
};

class ServiceTest : public ::testing::Test {
 protected:
  // The services need a component as their owner, and a plain one is enough here.
  ServiceTest() { owner = scene.CreateObject("owner")->AddComponent<engine::Component>(); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame. Plain truncation could lose a frame when the
    // division comes out just under a whole number.
    for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i) scene.Frame(kFrame);
  }
  // The result of parsing goes into the factory even when it holds an error, so a bad document
  // comes to light through Initialize and not here.
  std::unique_ptr<PurchaseService> Sandbox(const std::string& json) {
    return SandboxServiceFactory(ParseSandboxCatalog(json))(*owner);
  }
  static ConfigurationBuilder Ids(std::vector<std::string> ids) {
    ConfigurationBuilder b;
    for (auto& id : ids) b.AddProduct(id, ProductType::Consumable);
    return b;
  }

  engine::Scene scene;
  engine::Component* owner = nullptr;
  Recorder listener;
};

// The price of p1 is a text and that of p2 a number, and both forms are accepted. "off" is known
// but not for sale, and the rule makes purchases of p2 fail.
constexpr const char* kTwo = R"({"answerSeconds": 0.5, "products": [
  {"id": "p1", "price": "0.99", "currency": "USD"},
  {"id": "p2", "price": 4.5, "currency": "EUR"},
  {"id": "off", "price": "1", "currency": "USD", "available": false}],
  "purchaseRules": [{"product": "p2", "outcome": "failed", "reason": "DuplicateTransaction"}]})";

TEST_F(ServiceTest, TheTestStoreKnowsOnlyItsOwnProductsAndAnswersAfterItsDelay) {
  auto service = Sandbox(kTwo);
  EXPECT_TRUE(service->IsTestStore());
  // The list contains a duplicate and an unknown id. The answer "p2 p1" keeps the order of the
  // request, names p2 once and leaves the unknown one out.
  service->Initialize(listener, Ids({"p2", "unknown", "p1", "p2"}));
  // The checks at 0.4 s and 0.6 s lie on either side of the document's 0.5 s.
  Run(0.4f);
  EXPECT_TRUE(listener.events.empty()) << "not before the delay";
  Run(0.2f);
  ASSERT_EQ(listener.events, (std::vector<std::string>{"initialized p2 p1 "}));
  const Product* p2 = listener.controller->WithID("p2");
  ASSERT_NE(p2, nullptr);
  // The number 4.5 in the document arrives as the text "4.5".
  EXPECT_EQ(p2->localizedPrice, "4.5");
  EXPECT_EQ(p2->isoCurrencyCode, "EUR");
  EXPECT_TRUE(p2->availableToPurchase);
  EXPECT_EQ(listener.controller->WithID("unknown"), nullptr);
}

TEST_F(ServiceTest, PurchasesEndByTheDocumentsRulesOneAtATime) {
  auto service = Sandbox(kTwo);
  service->Initialize(listener, Ids({"p1", "p2", "off"}));
  Run(0.6f);
  // Drops the event of the initialisation, so that the list compared below holds purchases alone.
  listener.events.clear();
  StoreController& c = *listener.controller;
  c.InitiatePurchase(*c.WithID("p1"));
  // p2 has a failure rule of its own, but the pending purchase of p1 is the reason given, so that
  // check comes first.
  c.InitiatePurchase(*c.WithID("p2"));  // while the first is pending
  // The refusal arrives within 0.1 s, while the answer for p1 is still outstanding.
  Run(0.1f);
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"purchase failed p2 ExistingPurchasePending"}));
  // Now 0.6 s have passed since p1 was started. Its purchase completes undisturbed by the refused
  // one.
  Run(0.5f);
  EXPECT_EQ(listener.events.back(), "purchased p1 sandbox-");
  // With nothing pending the same product gets the outcome and the reason from its rule.
  c.InitiatePurchase(*c.WithID("p2"));
  Run(0.6f);
  EXPECT_EQ(listener.events.back(), "purchase failed p2 DuplicateTransaction");
  // No rule names "off"; it fails because the document marks it as not available.
  c.InitiatePurchase(*c.WithID("off"));
  Run(0.6f);
  EXPECT_EQ(listener.events.back(), "purchase failed off ProductUnavailable");
}

TEST_F(ServiceTest, AnUnreadableDocumentMakesInitialisingFailWithTheReason) {
  auto service = Sandbox(R"({"products": [{"id": "p1", "price": "free", "currency": "USD"}]})");
  service->Initialize(listener, Ids({"p1"}));
  Run(0.1f);
  ASSERT_EQ(listener.events.size(), 1u);
  // The event has to name both the general failure and the path of the bad value, so that the
  // document can be corrected from the message.
  EXPECT_NE(listener.events[0].find("failed the test store cannot be read"), std::string::npos);
  EXPECT_NE(listener.events[0].find("products[0].price"), std::string::npos) << listener.events[0];
}

TEST_F(ServiceTest, AServiceGoneBeforeItAnswersCallsNobody) {
  {
    // The inner block destroys the service after 0.1 s, before its answer at 0.5 s. The listener
    // and the scene live on, so a late call would be recorded in the second run.
    auto service = Sandbox(kTwo);
    service->Initialize(listener, Ids({"p1"}));
    Run(0.1f);
  }
  Run(1.0f);
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(ServiceTest, TheDesktopHasNoStore) {
  auto service = DesktopServiceFactory()(*owner);
  EXPECT_FALSE(service->IsTestStore());
  service->Initialize(listener, Ids({"p1"}));
  service->Initialize(listener, Ids({"p1"}));  // ignored
  // The failure is not reported inside Initialize, so a caller can finish its own setup before the
  // listener is called.
  EXPECT_TRUE(listener.events.empty()) << "answered on a later frame";
  Run(0.1f);
  // Two calls to Initialize lead to a single answer.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"failed no store on this platform"}));
  Run(1.0f);
  EXPECT_EQ(listener.events.size(), 1u) << "and never anything else";
}

TEST(BuyProductID, IsRefusedWithoutAStoreOrAPurchasableProduct) {
  EXPECT_FALSE(BuyProductID(nullptr, false, "p1", ""));
  // A minimal controller that counts the purchases started, since a returned false alone would not
  // show that the store was left alone.
  struct One : StoreController {
    std::vector<Product> products;
    int started = 0;
    const std::vector<Product>& all() const override { return products; }
    void InitiatePurchase(const Product&) override { ++started; }
  } one;
  Product off;
  off.definition.id = "off";
  // Copying "off" and changing the id and the flag leaves availability as the difference that
  // decides between the two products.
  Product on = off;
  on.definition.id = "on";
  on.availableToPurchase = true;
  one.products = {off, on};
  // The product is for sale and the controller exists, so it is the flag alone that refuses.
  EXPECT_FALSE(BuyProductID(&one, false, "on", "")) << "not initialised";
  EXPECT_FALSE(BuyProductID(&one, true, "off", ""));
  EXPECT_FALSE(BuyProductID(&one, true, "missing", ""));
  // Covers the three refusals above together: none of them reached the store.
  EXPECT_EQ(one.started, 0);
  EXPECT_TRUE(BuyProductID(&one, true, "on", ""));
  EXPECT_EQ(one.started, 1);
}

// ----------------------------------------------------------------------------- the document

struct BadDocument {
  const char* json;
  const char* where;  // in the error
};

class SandboxDocumentTest : public ::testing::TestWithParam<BadDocument> {};

TEST_P(SandboxDocumentTest, ABadValueIsRefusedWithItsPath) {
  // A refused document yields no catalog at all, not one with the bad entry left out, and the
  // error contains the path.
  SandboxCatalogResult r = ParseSandboxCatalog(GetParam().json);
  EXPECT_FALSE(r.catalog);
  EXPECT_NE(r.error.find(GetParam().where), std::string::npos) << r.error;
}

// The prices show the limits of the format: no sign, no point without digits after it, no boolean.
// A repeated id is reported at its second place, products[1]. The cases about rules use an empty
// product list, which is itself accepted, so the error comes from the rule.
INSTANTIATE_TEST_SUITE_P(
    Values, SandboxDocumentTest,
    ::testing::Values(
        BadDocument{"[1]", "not a JSON object"}, BadDocument{"{", "not a JSON object"},
        BadDocument{R"({})", "products"},
        BadDocument{R"({"products": [{"price": "1", "currency": "USD"}]})", "products[0].id"},
        BadDocument{R"({"products": [{"id": "a", "price": "-1", "currency": "USD"}]})",
                    "products[0].price"},
        BadDocument{R"({"products": [{"id": "a", "price": "1.", "currency": "USD"}]})",
                    "products[0].price"},
        BadDocument{R"({"products": [{"id": "a", "price": true, "currency": "USD"}]})",
                    "products[0].price"},
        BadDocument{R"({"products": [{"id": "a", "price": "1", "currency": "usd"}]})",
                    "products[0].currency"},
        BadDocument{R"({"products": [{"id": "a", "price": "1", "currency": "USD"},
                                     {"id": "a", "price": "2", "currency": "USD"}]})",
                    "products[1].id"},
        BadDocument{R"({"products": [], "purchaseRules": [{"product": "a", "outcome": "maybe"}]})",
                    "purchaseRules[0].outcome"},
        BadDocument{R"({"products": [], "purchaseRules": [{"product": "a", "outcome": "failed",
                                                          "reason": "Sunspots"}]})",
                    "purchaseRules[0].reason"},
        BadDocument{R"({"products": [], "answerSeconds": 60})", "answerSeconds"},
        BadDocument{R"({"products": [], "otherPurchases": "never"})", "otherPurchases"}));

TEST(SandboxDocument, TheShippedOneSellsEverythingTheConfigurationOffersAndEndsSomeBadly) {
  // Reads the resources that ship with the program instead of a text in the test, so a change to
  // either document can break this test.
  const engine::Resources& resources = engine::Resources::Default();
  SandboxCatalogResult sandbox = LoadSandboxCatalog(resources);
  ASSERT_TRUE(sandbox.catalog) << sandbox.error;
  services::InitialDataResult config =
      services::ParseInitialData(resources.ReadTextOrThrow("config/initial_parameters"));
  ASSERT_TRUE(config) << config.error;
  // Gathers the ids from the package groups and from the coin packs, as both are sold through the
  // store.
  std::vector<std::string> ids;
  for (const auto& g : config.data->packagesGroups)
    for (const auto& p : g.packages) ids.push_back(p.id.value_or(""));
  for (const auto& p : config.data->coinPacks) ids.push_back(p.id.value_or(""));
  // Without a minimum, an empty configuration would pass the loop below with nothing checked.
  EXPECT_GE(ids.size(), 6u);
  for (const std::string& id : ids) EXPECT_NE(sandbox.catalog->Find(id), nullptr) << id;
  // The rules are looked up for the ids on offer, so a rule for a product that nobody can buy in
  // the game does not count.
  bool cancels = false, fails = false;
  for (const std::string& id : ids) {
    cancels = cancels || sandbox.catalog->RuleFor(id).outcome == SandboxOutcome::Cancelled;
    fails = fails || sandbox.catalog->RuleFor(id).outcome == SandboxOutcome::Failed;
  }
  EXPECT_TRUE(cancels && fails) << "every outcome can be tried";
  // The bad endings come from rules for single products; the document's general outcome has to
  // stay a completed purchase.
  EXPECT_EQ(sandbox.catalog->otherPurchases, SandboxOutcome::Completed);
}

}  // namespace
