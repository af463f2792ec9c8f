/*
 * Answers the first Initialize with a failure queued on answers_ instead of calling the listener
 * directly, and supplies the factory that makes this service for an owning component.
 */
#include "store/DesktopPurchaseService.h"

#include "engine/log.h"

namespace store {

void DesktopPurchaseService::Initialize(StoreListener& listener, const ConfigurationBuilder&) {
  if (initializing_) {
    engine::Log::Warning("[DesktopPurchaseService] initialised twice; the second call is ignored");
    return;
  }
  initializing_ = true;
  // The queued lambda holds a bare pointer, so the listener must still exist when the answer is
  // delivered.
  StoreListener* l = &listener;
  answers_.After(0, [l] { l->OnInitializeFailed(kNoStoreReason); });
}

PurchaseServiceFactory DesktopServiceFactory() {
  return [](engine::Component& owner) -> std::unique_ptr<PurchaseService> {
    return std::make_unique<DesktopPurchaseService>(owner);
  };
}

}  // namespace store
