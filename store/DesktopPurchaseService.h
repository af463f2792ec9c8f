// The purchase service of the desktop, used unless the test store is asked for: there is no
// store to buy from, so initialising always fails with kNoStoreReason and no purchase is ever
// reported as done.
#pragma once

#include "store/PurchaseService.h"
#include "store/ServiceAnswers.h"

namespace store {

class DesktopPurchaseService : public PurchaseService {
 public:
  static constexpr const char* kNoStoreReason = "no store on this platform";

  explicit DesktopPurchaseService(engine::Component& owner) : answers_(owner) {}
  // The failure reaches the listener in the next frame.
  void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;

 private:
  ServiceAnswers answers_;
  bool initializing_ = false;
};

// The factory of the desktop service.
PurchaseServiceFactory DesktopServiceFactory();

}  // namespace store
