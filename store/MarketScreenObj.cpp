/*
 * Runs the market: it joins the configured package groups with the service's products into a strip
 * of cards, moves between them and buys the chosen package. SetupProducts belongs before the first
 * Show, which builds the cards from its groups. Arrows, swipes and taps on side cards lead to
 * SetProduct, the counter to ChangeCount; both set currentPackageData, from which a purchase is
 * made. Cards only pass their clicks on to the screen, so a card's index, currentProdPos and the
 * entries of storePackagesGroups must keep meaning the same position.
 */
#include "store/MarketScreenObj.h"

#include <algorithm>

#include "engine/log.h"
#include "ui/look.h"
#include "ui/timer.h"

using ScreenObjFrameWork::Timer;

namespace store {

namespace {

constexpr const char* kMarketTag = "[MarketScreenObj] ";

// Steps at most maxStep along the straight line and returns the target itself once it is in reach,
// so it cannot overshoot. With a step of 30 towards 600, 0 becomes 30 and 590 becomes 600.
engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxStep) {
  const engine::Vec2 d = to - from;
  const float length = d.Length();
  if (length <= maxStep || length == 0) return to;
  return from + d * (maxStep / length);
}

}  // namespace

// ---------------------------------------------------------------------------------- MarketItem

void MarketItem::Setup(const MarketItemData& data, MarketScreenObj* owner) {
  market = owner;
  title = data.title;
  description = data.description;
  if (engine::Image* i = image.get()) {
    i->sprite = data.sprite;
    // Without a picture the image is made fully transparent, or its plain white rectangle would
    // show.
    i->color = data.sprite ? engine::Color::White() : engine::Color{1, 1, 1, 0};
  }
  if (engine::TextBox* t = titleText.get()) ScreenObjFrameWork::look::SetRtl(*t, title);
  if (engine::TextBox* t = descriptionText.get()) ScreenObjFrameWork::look::SetRtl(*t, description);
  // While the card is inactive this sets only the opacity, as SetupScale starts its routine on an
  // active component only.
  SetupScale(false);
}

void MarketItem::fillValues(const StorePackageData& package, int maxCount, int number) {
  const Product& p = package.product;
  if (engine::TextBox* t = price.get()) {
    t->gameObject().SetActive(p.availableToPurchase);
    t->text = p.isoCurrencyCode + " " + p.localizedPrice;
  }
  if (engine::SceneObject* o = notAvailable.get()) o->SetActive(!p.availableToPurchase);
  if (engine::SceneObject* c = counter.get()) c->SetActive(maxCount > 1);
  if (engine::TextBox* t = count.get()) t->text = std::to_string(number);
}

void MarketItem::SetupScale(bool isCurrent) {
  // The earlier routine has to stop first, or two with different goals would pull the scale both
  // ways.
  if (scaleRoutine_) StopRoutine(scaleRoutine_);
  scaleRoutine_ = 0;
  if (engine::Image* b = backGround.get()) b->color.a = isCurrent ? 1.0f : kOtherAlpha;
  if (IsActiveAndEnabled()) scaleRoutine_ = StartRoutine(ScaleTo(isCurrent ? 1.0f : kOtherScale));
}

// The step is half the time run so far, so the change speeds up from frame to frame. At 60 frames
// a second the steps are 0.0083, 0.0167, 0.025 and so on; going from 1 to 0.85 on both axes is a
// distance of 0.212, covered on the seventh step.
engine::Routine MarketItem::ScaleTo(float target) {
  float t = 0;
  for (;;) {
    // Looked up anew each frame, since the card may go away while the routine waits.
    engine::SceneObject* c = card.get();
    if (!c) co_return;
    const engine::Vec2 goal{target, target};
    if (engine::Distance(c->rect.localScale, goal) <= 0.001f) co_return;
    t += scene().time().deltaTime;
    c->rect.localScale = MoveTowards(c->rect.localScale, goal, t / 2);
    co_await engine::NextFrame{};
  }
}

void MarketItem::plusClick() {
  if (MarketScreenObj* m = market.get()) m->ChangeCount(1);
}

void MarketItem::minusClick() {
  if (MarketScreenObj* m = market.get()) m->ChangeCount(-1);
}

void MarketItem::ClickItem() {
  if (MarketScreenObj* m = market.get()) m->ClickItem(index);
}

// ----------------------------------------------------------------------------- MarketScreenObj

void MarketScreenObj::Awake() { instance = this; }

void MarketScreenObj::OnDestroy() {
  // Another screen may have set itself as the instance since; that one must stay.
  if (instance.get() == this) instance = nullptr;
}

void MarketScreenObj::SetupProducts(const std::vector<services::PackagesGroup>& groups,
                                    const std::optional<std::string>& defaultGroupId) {
  if (productsSetUp_) {
    engine::Log::Warning(std::string(kMarketTag) + "products are registered once; ignored");
    return;
  }
  productsSetUp_ = true;
  defaultGroupIndex = 0;
  std::vector<std::string> ids;
  // Packages without an id are passed over here and again in BuildCards, so the cards offer only
  // registered ids.
  for (const services::PackagesGroup& g : groups)
    for (const services::PackageData& p : g.packages)
      if (p.id && !p.id->empty()) ids.push_back(*p.id);
  packagesGroups = groups;
  // The first test matters because both sides are optional: with no default given, a group without
  // an id would otherwise compare equal. When nothing matches, the index stays 0.
  for (size_t i = 0; i < groups.size(); ++i)
    if (defaultGroupId && groups[i].group_id == defaultGroupId) {
      defaultGroupIndex = int(i);
      break;
    }
  if (marketManager) marketManager->Setup(ids);
}

// storeProducts also tells whether the cards were ever built, as BuildCards sets it even to an
// empty list. Later shows return to the default card, which puts its counter back to 1.
void MarketScreenObj::Show(bool back, bool immediate) {
  if (!storeProducts)
    BuildCards();
  else
    SetProduct(defaultCardPos_);
  ShowStoreState();
  ScreenObj::Show(back, immediate);
  for (auto& b : marketButtonImage)
    if (engine::SceneObject* o = b.get()) o->SetActive(false);
}

void MarketScreenObj::Hide(bool back, bool immediate) {
  for (auto& b : marketButtonImage)
    if (engine::SceneObject* o = b.get()) o->SetActive(true);
  ScreenObj::Hide(back, immediate);
}

void MarketScreenObj::ShowStoreState() {
  const bool test = marketManager && marketManager->IsTestStore();
  const bool live = marketManager && marketManager->IsInitialized();
  if (engine::SceneObject* o = testStoreBadge.get()) o->SetActive(test);
  if (engine::SceneObject* o = unavailableNote.get()) o->SetActive(!live);
  if (engine::SceneObject* o = supportButton.get()) o->SetActive(!live && !supportAddress.empty());
}

// Returns the first match as a pointer into marketItemData, valid until that vector changes.
const MarketItemData* MarketScreenObj::ItemDataFor(const std::string& groupId) const {
  for (const MarketItemData& d : marketItemData)
    if (d.group_id == groupId) return &d;
  return nullptr;
}

// The pointer leads into storeProducts, which the next BuildCards replaces; copy the product to
// keep it.
const Product* MarketScreenObj::getProductById(const std::string& productId) const {
  if (!storeProducts) return nullptr;
  for (const Product& p : *storeProducts)
    if (p.id() == productId) return &p;
  return nullptr;
}

void MarketScreenObj::OnStoreInitialized() {
  // Before the first show there is nothing to redo, as Show will build the cards with the
  // products.
  if (storeProducts) BuildCards();
}

void MarketScreenObj::BuildCards() {
  // Cards of an earlier build go; hidden at once so that no tap reaches them this frame.
  for (auto& ref : marketItems)
    if (MarketItem* item = ref.get()) {
      item->gameObject().SetActive(false);
      item->gameObject().Destroy();
    }
  marketItems.clear();
  storePackagesGroups.packagesGroups.clear();
  currentPackageData.reset();
  currentProdPos = 0;
  count = 1;
  defaultCardPos_ = 0;
  // Without a store to ask (none on this machine, or it has not answered yet) the cards still
  // show what the configuration sells, each marked not available.
  const bool live = marketManager && marketManager->IsInitialized();
  storeProducts = live ? marketManager->GetProducts() : std::vector<Product>{};
  engine::SceneObject* strip = scroll.get();
  if (!strip) {
    engine::Log::Error(std::string(kMarketTag) + "no strip for the cards");
    return;
  }
  int cards = 0;
  for (size_t g = 0; g < packagesGroups.size(); ++g) {
    const services::PackagesGroup& group = packagesGroups[g];
    StorePackagesGroup store;
    store.group_id = group.group_id.value_or("");
    for (const services::PackageData& package : group.packages) {
      if (!package.id || package.id->empty()) continue;
      if (const Product* product = getProductById(*package.id)) {
        store.packages.push_back({package, *product});
      } else if (!live) {
        Product unavailable;
        unavailable.definition.id = *package.id;
        store.packages.push_back({package, unavailable});
      }
    }
    // A group left with no package gets no card and no gap. If the second of three groups is
    // empty, the third becomes card 1, which is why cards is counted apart from g.
    if (store.packages.empty()) continue;
    auto* item = engine::Templates::Instantiate<MarketItem>(cardTemplate, strip);
    if (!item) {
      engine::Log::Error(std::string(kMarketTag) + "the card template makes no card");
      return;
    }
    engine::SceneObject& o = item->gameObject();
    // Cards hang from the strip's right edge and run leftwards: with a cell of 600 their centres
    // lie at -300, -900 and -1500.
    o.rect.anchorMin = o.rect.anchorMax = {1, 0.5f};
    o.rect.anchoredPosition = {-productCellWidth / 2 - productCellWidth * float(cards), 0};
    MarketItemData none;
    none.group_id = store.group_id;
    const MarketItemData* data = ItemDataFor(store.group_id);
    if (!data)
      engine::Log::Warning(std::string(kMarketTag) + "no picture or texts for " + none.group_id);
    item->Setup(data ? *data : none, this);
    o.SetActive(true);
    // A default group that got no card leaves defaultCardPos_ at 0, the first card.
    if (int(g) == defaultGroupIndex) defaultCardPos_ = cards;
    item->index = cards++;
    marketItems.push_back(item);
    item->fillValues(store.packages.front(), int(store.packages.size()), 1);
    // Moved last, because fillValues above still reads it. One entry is added per card, so a
    // card's index also finds its group.
    storePackagesGroups.packagesGroups.push_back(std::move(store));
  }
  groupCount = cards;
  // Three cards make the strip 1800 wide. The pivot set below is then 1 - 0.5 / 3 = 0.833, which
  // is 300 from the right edge, the middle of card 0.
  strip->rect.sizeDelta.x = productCellWidth * float(groupCount);
  // The pivot sits on the first card, so the strip's position is productCellWidth x card.
  strip->rect.pivot.x = groupCount > 0 ? 1 - 0.5f / float(groupCount) : 0.5f;
  // The position is read when the timer fires, so a rebuild in the meantime is respected. Until
  // SetProduct or ChangeCount has run, currentPackageData is empty and a tap on the current card
  // buys nothing.
  if (groupCount > 0)
    Timer::Schedule(this, kBuildDelaySeconds, [this] { SetProduct(defaultCardPos_); });
}

void MarketScreenObj::SetProduct(int pos) {
  // The vector's size is checked as well as groupCount, because BuildCards clears the groups first
  // and can return before it updates the count.
  if (pos < 0 || pos >= groupCount || size_t(pos) >= storePackagesGroups.packagesGroups.size()) {
    engine::Log::Warning(std::string(kMarketTag) + "no card at " + std::to_string(pos));
    return;
  }
  count = 1;
  currentProdPos = pos;
  if (scrollRoutine_) StopRoutine(scrollRoutine_);
  // The strip moves right to bring in cards that lie to the left: card 2 is centred at x = 1200.
  newPos = {productCellWidth * float(pos), 0};
  scrollRoutine_ = StartRoutine(ScrollToPos(scroll, newPos, kScrollSeconds));
  const StorePackagesGroup& group = storePackagesGroups.packagesGroups[size_t(pos)];
  for (auto& ref : marketItems) {
    MarketItem* item = ref.get();
    if (!item) continue;
    if (item->index != pos) {
      item->SetupScale(false);
      continue;
    }
    currentPackageData = group.packages.front();
    item->fillValues(group.packages.front(), int(group.packages.size()), 1);
    item->SetupScale(true);
  }
  const MarketItemData* data = ItemDataFor(group.group_id);
  // Kept for the success popup, which reads it when it is shown.
  selectedItemImage = data ? data->sprite : nullptr;
}

// The duration divides the step and does not fix the time taken. At 60 frames a second with 0.3,
// the steps are 11.1, 22.2, 33.3 and so on, so one cell of 600 is crossed on the tenth step.
engine::Routine MarketScreenObj::ScrollToPos(engine::Ref<engine::SceneObject> strip,
                                             engine::Vec2 target, float duration) {
  float t = 0;
  stopClick = true;
  // The pause is a routine of its own, so clicks come back after kClickPauseSeconds even if the
  // scroll is stopped. An older pause must be stopped, or it would end the new one early.
  if (clickPauseRoutine_) StopRoutine(clickPauseRoutine_);
  clickPauseRoutine_ = StartRoutine(ClickPause());
  for (;;) {
    engine::SceneObject* s = strip.get();
    if (!s || engine::Distance(s->rect.anchoredPosition, target) <= 0.1f) co_return;
    t += 2 * scene().time().deltaTime;
    s->rect.anchoredPosition = MoveTowards(s->rect.anchoredPosition, target, t * 100 / duration);
    co_await engine::NextFrame{};
  }
}

engine::Routine MarketScreenObj::ClickPause() {
  co_await engine::WaitSeconds{kClickPauseSeconds};
  stopClick = false;
}

// A dir of zero counts as back. At either end nothing happens.
void MarketScreenObj::ChangeProduct(int dir) {
  if (dir > 0) {
    if (currentProdPos < groupCount - 1) SetProduct(currentProdPos + 1);
  } else if (currentProdPos > 0) {
    SetProduct(currentProdPos - 1);
  }
}

// count starts at 1 and stays between 1 and the number of packages, so count - 1 is a valid index.
// With three packages, plus at 2 selects index 2, and a further plus leaves it there.
void MarketScreenObj::ChangeCount(int dir) {
  if (currentProdPos < 0 || size_t(currentProdPos) >= storePackagesGroups.packagesGroups.size())
    return;
  const StorePackagesGroup& group = storePackagesGroups.packagesGroups[size_t(currentProdPos)];
  const int packages = int(group.packages.size());
  if (dir > 0) {
    if (count < packages) ++count;
  } else if (count > 1) {
    --count;
  }
  currentPackageData = group.packages[size_t(count - 1)];
  for (auto& ref : marketItems)
    if (MarketItem* item = ref.get(); item && item->index == currentProdPos)
      item->fillValues(*currentPackageData, packages, count);
}

void MarketScreenObj::ClickItem(int index) {
  // Without this, the second tap of a quick double tap on a side card would find it current and
  // start a purchase.
  if (stopClick) return;
  if (index == currentProdPos)
    PurchaseSelectedItem();
  else
    SetProduct(index);
}

void MarketScreenObj::PurchaseSelectedItem() {
  if (!currentPackageData || !marketManager) return;
  // The card said it cannot be bought; the store's later word does not change what was shown.
  if (!currentPackageData->product.availableToPurchase) {
    engine::Log::Info(std::string(kMarketTag) + "'" + currentPackageData->product.id() +
                      "' is not available to purchase");
    return;
  }
  marketManager->BuyProductID(currentPackageData->product.id());
}

void MarketScreenObj::SetCurrentPackage(const StorePackageData& package) {
  currentPackageData = package;
}

void MarketScreenObj::OpenSupport() {
  if (supportAddress.empty()) return;
  if (host) host->OpenUrl(supportAddress);
}

void MarketScreenObj::OnPurchaseComplete(const Product&) {
  // The host and the popup manager are each optional; a missing one does not hold back the other.
  if (host) host->SetMotivationSnoozStart();
  if (auto* popups = scene().Get<PopUpFrameWork::PopupManager>()) popups->Show(kSuccessPopup);
}

// --------------------------------------------------------------------------------- MarketSwip

bool MarketSwip::Active() const {
  auto* screens = ScreenObjFrameWork::ScreenObjManager::Instance(scene());
  return screens && screens->CurrentScreenId() == MarketScreenObj::kScreenId;
}

void MarketSwip::OnBeginDrag(const engine::PointerEvent& e) {
  // Decided once per touch: a drag that began on another screen stays ignored until it ends.
  tracking_ = Active();
  if (!tracking_) return;
  // The touch began where it was pressed; this is its first movement report.
  fingerUp = fingerDown = e.pressPosition;
  hasDetectedFirst = false;
  // The first report is checked at once, unless swipes are judged only on release.
  OnDrag(e);
}

void MarketSwip::OnDrag(const engine::PointerEvent& e) {
  if (!tracking_ || detectSwipeOnlyAfterRelease) return;
  fingerDown = e.position;
  checkSwipe();
}

void MarketSwip::OnEndDrag(const engine::PointerEvent& e) {
  if (!tracking_) return;
  tracking_ = false;
  fingerDown = e.position;
  checkSwipe();
}

// fingerUp holds the point measured from and fingerDown the latest one. Pressed at (0, 0) and
// first reported at (30, 5), dx is 30, above the threshold of 20 and above dy, so card 0 gives way
// to card 1. Equal dx and dy match neither branch.
void MarketSwip::checkSwipe() {
  const float dy = std::abs(fingerDown.y - fingerUp.y);
  const float dx = std::abs(fingerDown.x - fingerUp.x);
  // Positions are measured from the middle of the canvas, so on 1080 x 1920 the limits are 540 and
  // 960 either way.
  const engine::Vec2 half = scene().canvasSize() * 0.5f;
  const bool onScreen = std::abs(fingerDown.x) <= half.x && std::abs(fingerDown.y) <= half.y;
  if (dy > SWIPE_THRESHOLD && dy > dx) {
    // A vertical swipe does nothing on the market.
    fingerUp = fingerDown;
  } else if (dx > SWIPE_THRESHOLD && dx > dy && onScreen) {
    MarketScreenObj* m = market.get();
    if (m && !hasDetectedFirst) {
      if (fingerDown.x > fingerUp.x) {
        if (m->currentProdPos < m->groupCount - 1) m->SetProduct(m->currentProdPos + 1);
      } else if (m->currentProdPos > 0) {
        m->SetProduct(m->currentProdPos - 1);
      }
    }
    fingerUp = fingerDown;
  }
  hasDetectedFirst = true;
}

// --------------------------------------------------------------------- PurchaseSuccessMessage

void PurchaseSuccessMessage::OnShowing(const PopUpFrameWork::PopupData&) {
  // With no market or no picture for the selected card, the image turns transparent.
  MarketScreenObj* m = market.get();
  if (engine::Image* i = image.get()) {
    i->sprite = m ? m->selectedItemImage : nullptr;
    i->color = i->sprite ? engine::Color::White() : engine::Color{1, 1, 1, 0};
  }
}

void PurchaseSuccessMessage::Close() {
  // The popup hides even when there is no screen manager to show the menu.
  if (auto* screens = ScreenObjFrameWork::ScreenObjManager::Instance(scene()))
    screens->Show("menu");
  Hide(false);
}

}  // namespace store
