// The authored form of the shop on the 1080 x 1920 canvas: the title, the balance, the list of
// coin packs, the store's state, the confirmation message, the back button and the "thankyou"
// popup; and the gold balance pill with its coin button.
#include "screens/SoundManager.h"
#include "store/ShopManager.h"
#include "store/StoreLook.h"
#include "ui/look.h"

namespace store {

namespace {

using engine::SceneObject;
using engine::Vec2;
namespace sl = ScreenObjFrameWork::look;

// Fully opaque as written; both overlays lower its alpha to 0.6 after adding the shape.
constexpr unsigned kDim = 0x000000;
constexpr unsigned kPill = 0x153c35;
// Fits the 940-wide "offers" area with 20 to spare on either side.
constexpr Vec2 kOfferSize{900, 190};

// Left-to-right is set explicitly so that digits, signs and currency codes keep their order in a
// screen whose other texts are Arabic.
engine::TextBox* AddNumber(SceneObject* parent, const std::string& name, Vec2 size, Vec2 position,
                           float fontSize, unsigned colour) {
  engine::TextBox* t = sl::AddLabel(parent, name, size, position, fontSize, colour);
  t->direction = engine::TextDirection::Ltr;
  return t;
}

// Builds one row of the list and stores its parts in an OfferItem, for other code to fill in. The
// row is returned switched off, so its empty picture and texts do not show until it is activated.
SceneObject* BuildOffer(SceneObject* parent) {
  SceneObject* root = sl::AddObject(parent, "offer", kOfferSize, {0, 0});
  engine::Image* back = sl::AddShape(root, sl::kCard, engine::Image::Shape::RoundedRectangle, 40);
  auto* item = root->AddComponent<OfferItem>();
  auto* button = root->AddComponent<engine::Button>();
  button->pressScale = 0.97f;
  button->targetGraphic = back;
  item->button = button;
  root->AddComponent<screens::SoundButton>();
  // The handler holds a Ref and tests it on each click, so it does nothing when the item no longer
  // exists. The other click handlers here follow the same pattern.
  engine::Ref<OfferItem> ref(item);
  button->onClick.AddListener([ref] {
    if (OfferItem* i = ref.get()) i->buy();
  });
  // The parts run from right to left, as Arabic reads: picture at x = 340, amount at 140, coin at
  // 8, price pill at -262.
  SceneObject* icon = sl::AddObject(root, "coinImage", {150, 150}, {340, 0});
  item->coinImage = sl::AddShape(icon, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  item->coinImage->preserveAspect = true;
  item->coinText = AddNumber(root, "coinText", {220, 120}, {140, 0}, 70, sl::kInk);
  look::AddCoin(root, "coin", 58, {8, 0});
  SceneObject* pill = sl::AddObject(root, "pricePill", {330, 112}, {-262, 0});
  sl::AddShape(pill, sl::kAccent, engine::Image::Shape::RoundedRectangle, 56, false);
  item->priceText = AddNumber(pill, "priceText", {310, 110}, {0, 0}, 46, 0xffffff);
  // Lies exactly over priceText, with the same size and position, so only one of the two should be
  // visible at a time. It says "not available" and starts hidden.
  item->notAvailable =
      &sl::AddLabel(pill, "notAvailable", {310, 110}, {0, 0}, 44, 0xffffff, "غير متاح")
           ->gameObject();
  item->notAvailable->SetActive(false);
  root->SetActive(false);
  return root;
}

// Carries the two buttons back to BuildShopScreen for its result; the other parts of the message
// are stored directly in the ShopManager.
struct Confirm {
  engine::Button* confirm = nullptr;
  engine::Button* decline = nullptr;
};

// Fills the confirm fields of shop, which must already exist, and leaves the message hidden. Texts
// and pictures are still empty here and have to be set before it is shown.
Confirm BuildConfirmMessage(SceneObject* root, ShopManager* shop) {
  SceneObject* message = sl::AddStretched(root, "confirmMessage");
  engine::Image* dim = sl::AddShape(message, kDim, engine::Image::Shape::Rectangle, 0, true);
  dim->color.a = 0.6f;
  shop->confirmMessage = message;
  SceneObject* card = sl::AddObject(message, "card", {860, 760}, {0, 40});
  sl::AddShape(card, sl::kCard, engine::Image::Shape::RoundedRectangle, 48, true);
  sl::AddLabel(card, "title", {800, 110}, {0, 280}, 60, sl::kAccent, "تأكيد الشراء");
  SceneObject* value = sl::AddObject(card, "value", {600, 150}, {0, 110});
  SceneObject* icon = sl::AddObject(value, "confirmValImage", {140, 140}, {150, 0});
  shop->confirmValImage = sl::AddShape(icon, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  shop->confirmValImage->preserveAspect = true;
  shop->confirmValText = AddNumber(value, "confirmValText", {300, 140}, {-90, 0}, 90, sl::kInk);

  // The coin price and the heart price share one place, 600 x 110 at y = -60. The heart version is
  // switched off below, so the coin price is the default; code that shows one must hide the other.
  SceneObject* coinsPrice = sl::AddObject(card, "confirmCoinsPriceObject", {600, 110}, {0, -60});
  shop->confirmCoinsPriceObject = coinsPrice;
  shop->confirmCoinsPriceText =
      AddNumber(coinsPrice, "confirmCoinsPriceText", {600, 110}, {0, 0}, 60, sl::kInk);
  SceneObject* heartsPrice = sl::AddObject(card, "confirmHeartsPriceObject", {600, 110}, {0, -60});
  shop->confirmHeartsPriceObject = heartsPrice;
  SceneObject* priceIcon = sl::AddObject(heartsPrice, "confirmPriceImage", {90, 90}, {120, 0});
  shop->confirmPriceImage =
      sl::AddShape(priceIcon, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  shop->confirmPriceImage->preserveAspect = true;
  shop->confirmPriceText =
      AddNumber(heartsPrice, "confirmPriceText", {300, 110}, {-60, 0}, 60, sl::kInk);
  heartsPrice->SetActive(false);

  Confirm out;
  out.confirm = sl::AddTextButton(card, "confirm", {330, 130}, {190, -250}, sl::kAccent, "تأكيد");
  out.decline = sl::AddTextButton(card, "decline", {330, 130}, {-190, -250}, sl::kMuted, "إلغاء");
  engine::Ref<ShopManager> ref(shop);
  // Both buttons end in ConfirmMessageBut, with true for confirm and false for decline, so the
  // decision is handled in one method.
  out.confirm->onClick.AddListener([ref] {
    if (ShopManager* s = ref.get()) s->ConfirmMessageBut(true);
  });
  out.decline->onClick.AddListener([ref] {
    if (ShopManager* s = ref.get()) s->ConfirmMessageBut(false);
  });
  for (engine::Button* b : {out.confirm, out.decline})
    b->gameObject().AddComponent<screens::SoundButton>();
  // Gives the muted button dark text. The child is found by its name, "label", and must carry a
  // TextBox; if no such child is found, the colour is left as it was.
  if (SceneObject* label = out.decline->gameObject().FindChild("label"))
    label->GetComponent<engine::TextBox>()->color = engine::Color::Hex(sl::kInk);
  message->SetActive(false);
  return out;
}

// Builds the popup under its own parent, outside the shop's root. The popup is the return value,
// so the OK button goes out through ok, which must not be null.
PopUpFrameWork::Popup* BuildThankyou(SceneObject* parent, ShopManager* shop, engine::Button** ok) {
  SceneObject* root = sl::AddStretched(parent, ShopManager::kThankyouPopup);
  engine::Image* dim = sl::AddShape(root, kDim, engine::Image::Shape::Rectangle, 0, true);
  dim->color.a = 0.6f;
  auto* popup = root->AddComponent<PopUpFrameWork::Popup>();
  SceneObject* card = sl::AddObject(root, "card", {860, 700}, {0, 60});
  sl::AddShape(card, sl::kCard, engine::Image::Shape::RoundedRectangle, 48, true);
  // Only the card is the animContainer; the dim layer is its sibling and stays outside it.
  popup->animContainer = card;
  sl::AddLabel(card, "title", {800, 110}, {0, 240}, 64, sl::kAccent, "شكراً لك");
  sl::AddLabel(card, "text", {800, 90}, {0, 120}, 46, sl::kInk, "أضيف إلى رصيدك من الذهب");
  // Only the amount is kept in shop, since the sentence above it is fixed text; it is empty until
  // set.
  shop->giftCoins = AddNumber(card, "giftCoins", {320, 150}, {70, -20}, 100, 0xb8860b);
  look::AddCoin(card, "coin", 110, {-150, -20});
  *ok = sl::AddTextButton(card, "ok", {400, 130}, {0, -230}, sl::kAccent, "حسناً", 50);
  (*ok)->gameObject().AddComponent<screens::SoundButton>();
  engine::Ref<ShopManager> ref(shop);
  (*ok)->onClick.AddListener([ref] {
    if (ShopManager* s = ref.get()) s->ThankyouMessageBut();
  });
  root->SetActive(false);
  return popup;
}

}  // namespace

// Used inside the gold balance and callable by itself. The host is captured as a plain pointer, so
// it must stay valid for as long as the button can be clicked.
engine::Button* BuildCoinButton(SceneObject* parent, Vec2 position, StoreHost* host) {
  SceneObject* coin = sl::AddObject(parent, "coinButton", {118, 118}, position);
  sl::AddShape(coin, look::kCoin, engine::Image::Shape::Circle, 0, true);
  engine::TextBox* plus = AddNumber(coin, "plus", {118, 118}, {0, 6}, 80, sl::kInk);
  plus->text = "+";
  auto* button = coin->AddComponent<engine::Button>();
  button->pressScale = 0.92f;
  coin->AddComponent<screens::SoundButton>();
  engine::Ref<SceneObject> ref(coin);
  button->onClick.AddListener([ref, host] {
    // The scene is taken from the coin object at the time of the click, so the button needs no
    // scene pointer of its own.
    if (SceneObject* o = ref.get()) OpenShop(o->scene(), host, ShopManager::kScreenId);
  });
  return button;
}

// The button is a child of the pill's root and moves with it, yet sits outside its shape: the
// pill's left edge is at -165, and the button, 118 wide around -245, ends at -186, which leaves a
// gap of 21.
GoldObjects BuildGoldBalance(SceneObject* parent, Vec2 position, StoreHost* host) {
  GoldObjects out;
  SceneObject* root = sl::AddObject(parent, "goldBalance", {330, 120}, position);
  out.root = root;
  sl::AddShape(root, kPill, engine::Image::Shape::RoundedRectangle, 60, false);
  look::AddCoin(root, "coinIcon", 82, {105, 0});
  auto* balance = root->AddComponent<GoldBalance>();
  balance->host = host;
  balance->text = AddNumber(root, "gold", {200, 100}, {-45, 0}, 58, sl::kCard);
  out.balance = balance;
  // The coin button beside the balance: the way into the shop.
  out.coinButton = BuildCoinButton(root, {-245, 0}, host);
  return out;
}

// The ShopManager is created first because the later steps write into its fields. The returned
// struct holds what the caller needs besides it: the buttons, the screen and the popup.
ShopObjects BuildShopScreen(SceneObject* parent, SceneObject* popupParent,
                            const PurchaseServiceFactory& services, StoreHost* host,
                            std::vector<engine::TexturePtr> offerIcons) {
  ShopObjects out;
  SceneObject* root = sl::AddStretched(parent, ShopManager::kScreenId);
  sl::AddShape(root, sl::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* shop = root->AddComponent<ShopManager>();
  // BuildCoinButton opens the shop with this same constant, so the id and that call must stay in
  // step.
  shop->id = ShopManager::kScreenId;
  shop->host = host;
  shop->offerIcon = std::move(offerIcons);
  // An empty factory leaves service unset. Otherwise the shop becomes the owner, so the service's
  // answers run as routines of its scene; initialising is not started here.
  if (services) shop->service = services(*shop);
  out.screen = shop;
  engine::Ref<ShopManager> ref(shop);

  sl::AddLabel(root, "title", {1000, 150}, {0, 650}, 84, sl::kGold, "متجر الذهب");
  const look::StoreState state = look::AddStoreState(root, 545, -548);
  shop->testStoreBadge = state.testStoreBadge;
  shop->unavailableNote = state.unavailableNote;
  shop->supportButton = &state.supportButton->gameObject();
  state.supportButton->onClick.AddListener([ref] {
    if (ShopManager* s = ref.get()) s->OpenSupport();
  });
  GoldObjects balance = BuildGoldBalance(root, {0, 420}, host);
  // On the shop the pill only shows the balance.
  balance.coinButton->gameObject().SetActive(false);

  SceneObject* offers = sl::AddObject(root, "offers", {940, 820}, {0, -40});
  shop->offersTransform = offers;
  // A function rather than a finished object, so each call builds a fresh row under the parent it
  // is given. Coin and heart offers share the same layout.
  shop->coinOfferTemplate = [](SceneObject* p) { return BuildOffer(p); };
  shop->heartOfferTemplate = shop->coinOfferTemplate;

  const Confirm confirm = BuildConfirmMessage(root, shop);
  out.confirm = confirm.confirm;
  out.decline = confirm.decline;
  out.back = look::AddBackButton(root, {0, -840});
  // The message lies over the whole screen, the back button too.
  shop->confirmMessage->SetAsLastSibling();
  out.thankyou = BuildThankyou(popupParent, shop, &out.thankyouOk);
  return out;
}

}  // namespace store
