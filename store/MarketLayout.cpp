// The authored form of the market on the 1080 x 1920 canvas: the title, the strip of cards
// between two arrows, the store's state under it, the back button, and the success popup.
#include "screens/SoundManager.h"
#include "store/MarketScreenObj.h"
#include "store/StoreLook.h"
#include "ui/look.h"

namespace store {

namespace {

using engine::SceneObject;
using engine::Vec2;
namespace sl = ScreenObjFrameWork::look;

constexpr Vec2 kCardSize{560, 940};
constexpr float kStripY = 20;
constexpr unsigned kDim = 0x000000;
constexpr unsigned kArrowDisc = 0x153c35;

// Makes a 110-unit disc with a centred label and a click sound. The caller adds the click listener
// to the returned button.
engine::Button* AddRoundButton(SceneObject* parent, const std::string& name, Vec2 position,
                               const std::string& label) {
  SceneObject* o = sl::AddObject(parent, name, {110, 110}, position);
  sl::AddShape(o, sl::kAccent, engine::Image::Shape::Circle, 0, true);
  auto* b = o->AddComponent<engine::Button>();
  b->pressScale = 0.92f;
  engine::TextBox* t = sl::AddLabel(o, "label", {110, 110}, {0, 6}, 72, 0xffffff);
  t->text = label;
  t->direction = engine::TextDirection::Ltr;
  o->AddComponent<screens::SoundButton>();
  return b;
}

// One card, as the strip's template makes it.
SceneObject* BuildCard(SceneObject* parent) {
  // The button and the MarketItem sit on the root, while all that is drawn hangs from the child
  // "card". MarketItem scales that child alone, so the root keeps its full size and its place in
  // the strip.
  SceneObject* root = sl::AddObject(parent, "marketItem", kCardSize, {0, 0});
  auto* item = root->AddComponent<MarketItem>();
  SceneObject* card = sl::AddObject(root, "card", kCardSize, {0, 0});
  item->card = card;
  item->backGround =
      sl::AddShape(card, sl::kCard, engine::Image::Shape::RoundedRectangle, 48, true);
  auto* button = root->AddComponent<engine::Button>();
  // A scale of 1 means a press does not resize the card; its size belongs to
  // MarketItem::SetupScale.
  button->pressScale = 1.0f;
  button->targetGraphic = item->backGround.get();
  // The listeners capture a Ref and look it up at each click, so a click that arrives after the
  // item is gone does nothing.
  engine::Ref<MarketItem> ref(item);
  button->onClick.AddListener([ref] {
    if (MarketItem* i = ref.get()) i->ClickItem();
  });

  SceneObject* picture = sl::AddObject(card, "image", {300, 300}, {0, 280});
  item->image = sl::AddShape(picture, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  item->image->preserveAspect = true;
  item->titleText = sl::AddLabel(card, "title", {520, 90}, {0, 72}, 54, sl::kInk);
  item->descriptionText = sl::AddLabel(card, "description", {500, 220}, {0, -80}, 31, sl::kInk);
  item->descriptionText->wrapping = true;

  // Each button is centred 165 out and 55 in half width, so it ends at 220, inside the counter's
  // half width of 230. Its inner edge at 110 leaves room for the number, whose box reaches 80.
  SceneObject* counter = sl::AddObject(card, "counter", {460, 120}, {0, -262});
  item->counter = counter;
  engine::Button* minus = AddRoundButton(counter, "minus", {-165, 0}, "-");
  engine::Button* plus = AddRoundButton(counter, "plus", {165, 0}, "+");
  minus->onClick.AddListener([ref] {
    if (MarketItem* i = ref.get()) i->minusClick();
  });
  plus->onClick.AddListener([ref] {
    if (MarketItem* i = ref.get()) i->plusClick();
  });
  item->count = sl::AddLabel(counter, "count", {160, 110}, {0, 0}, 64, sl::kInk);
  item->count->direction = engine::TextDirection::Ltr;

  // The price and the "not available" label share this pill at the same position.
  // MarketItem::fillValues switches them by availability, so one shows at a time.
  SceneObject* pill = sl::AddObject(card, "pricePill", {430, 116}, {0, -388});
  sl::AddShape(pill, sl::kAccent, engine::Image::Shape::RoundedRectangle, 58, false);
  item->price = sl::AddLabel(pill, "price", {400, 110}, {0, 0}, 52, 0xffffff);
  item->price->direction = engine::TextDirection::Ltr;
  // The item keeps the label's object rather than its TextBox, because the text is fixed and only
  // its visibility changes.
  item->notAvailable = &sl::AddLabel(pill, "notAvailable", {400, 110}, {0, 0}, 48, 0xffffff,
                                     MarketScreenObj::kNotAvailable)
                            ->gameObject();
  item->notAvailable->SetActive(false);
  // The card leaves here inactive. MarketScreenObj::BuildCards activates it once its texts and
  // place are set.
  root->SetActive(false);
  return root;
}

// Both arrows take their height from kStripY, as the viewport does, so moving the strip moves them
// along with the cards.
engine::Button* AddArrow(SceneObject* root, const std::string& name, float x, bool pointsLeft) {
  SceneObject* o = sl::AddObject(root, name, {120, 120}, {x, kStripY});
  engine::Image* disc = sl::AddShape(o, kArrowDisc, engine::Image::Shape::Circle, 0, true);
  disc->color.a = 0.85f;
  SceneObject* icon = sl::AddObject(o, "icon", {76, 76}, {0, 0});
  engine::Image* chevron = sl::AddShape(icon, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  chevron->sprite = look::MakeChevron(pointsLeft);
  auto* b = o->AddComponent<engine::Button>();
  b->pressScale = 0.92f;
  o->AddComponent<screens::SoundButton>();
  return b;
}

// The popup comes back as the result and its button through close, which is written without a
// check and must not be null. The caller still has to set popup->market, from which the picture is
// taken.
PurchaseSuccessMessage* BuildSuccessPopup(SceneObject* parent, engine::Button** close) {
  SceneObject* root = sl::AddStretched(parent, MarketScreenObj::kSuccessPopup);
  // The dim covers the whole parent and takes touches, so a tap beside the card does not fall
  // through to what lies beneath.
  engine::Image* dim = sl::AddShape(root, kDim, engine::Image::Shape::Rectangle, 0, true);
  dim->color.a = 0.6f;
  auto* popup = root->AddComponent<PurchaseSuccessMessage>();
  popup->canAndroidBackClosePopup = true;
  SceneObject* card = sl::AddObject(root, "card", {900, 940}, {0, 60});
  sl::AddShape(card, sl::kCard, engine::Image::Shape::RoundedRectangle, 48, true);
  popup->animContainer = card;
  sl::AddLabel(card, "title", {820, 110}, {0, 360}, 64, sl::kAccent, "شكراً لدعمك");
  SceneObject* picture = sl::AddObject(card, "image", {360, 360}, {0, 100});
  popup->image = sl::AddShape(picture, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  popup->image->preserveAspect = true;
  engine::TextBox* text = sl::AddLabel(card, "text", {800, 150}, {0, -170}, 44, sl::kInk,
                                       "تمّ الشراء بنجاح، جزاك الله خيراً.");
  text->wrapping = true;
  engine::Button* ok =
      sl::AddTextButton(card, "close", {400, 130}, {0, -350}, sl::kAccent, "حسناً", 50);
  ok->gameObject().AddComponent<screens::SoundButton>();
  engine::Ref<PurchaseSuccessMessage> ref(popup);
  ok->onClick.AddListener([ref] {
    if (PurchaseSuccessMessage* p = ref.get()) p->Close();
  });
  *close = ok;
  // Hidden until MarketScreenObj::OnPurchaseComplete asks the popup manager for kSuccessPopup, the
  // same name the root was given above.
  root->SetActive(false);
  return popup;
}

}  // namespace

MarketObjects BuildMarketScreen(SceneObject* parent, SceneObject* popupParent,
                                const PurchaseServiceFactory& services, StoreHost* host) {
  MarketObjects out;
  SceneObject* root = sl::AddStretched(parent, MarketScreenObj::kScreenId);
  // It takes the touches, so that a swipe anywhere on the market reaches MarketSwip.
  sl::AddShape(root, sl::kBackground, engine::Image::Shape::Rectangle, 0, true);
  auto* screen = root->AddComponent<MarketScreenObj>();
  // MarketSwip compares the current screen's id with this constant, so swipes work only while the
  // two agree.
  screen->id = MarketScreenObj::kScreenId;
  screen->host = host;
  out.screen = screen;
  // The factory takes the screen as the service's owner, so the component has to exist by now.
  // With an empty factory there is no manager at all; the cards can still be built, each marked
  // not available.
  if (services) screen->marketManager = std::make_unique<MarketManager>(services(*screen));
  // The manager's callbacks and the buttons all hold this Ref instead of the raw pointer, and skip
  // the call once the screen is gone.
  engine::Ref<MarketScreenObj> ref(screen);
  if (screen->marketManager)
    screen->marketManager->onPurchased = [ref](const Product& p) {
      if (MarketScreenObj* s = ref.get()) s->OnPurchaseComplete(p);
    };
  if (screen->marketManager)
    screen->marketManager->onInitialized = [ref] {
      if (MarketScreenObj* s = ref.get()) s->OnStoreInitialized();
    };
  auto* swipe = root->AddComponent<MarketSwip>();
  swipe->market = screen;

  sl::AddLabel(root, "title", {1000, 150}, {0, 650}, 84, sl::kGold, "المتجر");
  const look::StoreState state = look::AddStoreState(root, 545, -548);
  screen->testStoreBadge = state.testStoreBadge;
  screen->unavailableNote = state.unavailableNote;
  // The screen keeps the button's object because ShowStoreState switches it on and off.
  screen->supportButton = &state.supportButton->gameObject();
  state.supportButton->onClick.AddListener([ref] {
    if (MarketScreenObj* s = ref.get()) s->OpenSupport();
  });

  // The mask is 1080 wide against a card cell of 600, so the neighbours show in part. A side card
  // at 0.85 scale is 476 wide and centred 600 away; its inner edge lies at 362 and 178 units of it
  // stay visible before the cut at 540.
  SceneObject* viewport = sl::AddObject(root, "viewport", {1080, kCardSize.y + 20}, {0, kStripY});
  viewport->AddComponent<engine::RectMask>();
  // The width is left at zero here, since it depends on the number of cards; BuildCards sets it.
  SceneObject* strip = sl::AddObject(viewport, "scroll", {0, kCardSize.y}, {0, 0});
  screen->scroll = strip;
  screen->cardTemplate = [](SceneObject* p) { return BuildCard(p); };

  // The strip reads right to left: the next card comes in from the left.
  out.next = AddArrow(root, "nextArrow", -478, true);
  // Centred 478 out with a half width of 60, each arrow ends at 538, just inside the canvas edge
  // at 540.
  out.previous = AddArrow(root, "previousArrow", 478, false);
  out.next->onClick.AddListener([ref] {
    if (MarketScreenObj* s = ref.get()) s->ChangeProduct(1);
  });
  out.previous->onClick.AddListener([ref] {
    if (MarketScreenObj* s = ref.get()) s->ChangeProduct(-1);
  });
  out.back = look::AddBackButton(root, {0, -840});

  // The popup hangs from its own parent, not from the market's root, so it needs the explicit link
  // to the screen set next.
  out.success = BuildSuccessPopup(popupParent, &out.successClose);
  out.success->market = screen;
  return out;
}

}  // namespace store
