/*
 * Takes the player through one gift per showing: closed box, revealed amount, collected. OnShowing
 * resets the state, the tap on the box draws the amount into pending_, and Earn hands that amount
 * over once and closes the popup. Two nested timers carry the change from box to amount, and the
 * input of the two groups is switched along with them so that only the visible one can be pressed.
 * The claim date, the draw and the gold balance are reached through the three bindings, each of
 * which may be unset.
 */
#include "screens/DailyGiftPopup.h"

#include <string>

#include "content/localization_helper.h"
#include "engine/log.h"
#include "screens/GoldBalance.h"
#include "screens/SoundManager.h"
#include "ui/look.h"
#include "ui/timer.h"
#include "ui/ui_animation.h"

namespace look = ScreenObjFrameWork::look;

using ScreenObjFrameWork::AnimationCurve;
using ScreenObjFrameWork::Timer;
using ScreenObjFrameWork::UIAnimation;

namespace screens {

namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr unsigned kBox = 0x2e7d5b;
constexpr unsigned kBoxLid = 0x27694d;
constexpr unsigned kRibbon = 0xf2c14e;
constexpr unsigned kHintInk = look::kCaption;
constexpr unsigned kRewardInk = 0x8f6410;  // gold dark enough on the cream card

// Opacity and input are separate settings of a group. Setting them together keeps a hidden group
// from catching presses.
void SetGroup(engine::FadeGroup* g, float alpha, bool input) {
  if (!g) return;
  g->alpha = alpha;
  g->interactable = input;
  g->blocksRaycasts = input;
}

void Fade(SceneObject* o, float to, float seconds) {
  if (!o) return;
  if (UIAnimation* a = UIAnimation::Alpha(o, to, seconds)) a->Play();
}

// A closed box with a ribbon and a bow, drawn from shapes, that takes the tap.
void BuildBox(SceneObject* box) {
  look::AddShape(look::AddObject(box, "body", {380, 300}, {0, -70}), kBox,
                 engine::Image::Shape::RoundedRectangle, 24, true);
  look::AddShape(look::AddObject(box, "lid", {430, 110}, {0, 120}), kBoxLid,
                 engine::Image::Shape::RoundedRectangle, 20, true);
  look::AddShape(look::AddObject(box, "ribbonDown", {70, 410}, {0, -15}), kRibbon,
                 engine::Image::Shape::Rectangle, 0, false);
  look::AddShape(look::AddObject(box, "ribbonAcross", {430, 50}, {0, 120}), kRibbon,
                 engine::Image::Shape::Rectangle, 0, false);
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* loop =
        look::AddObject(box, side < 0 ? "bowLeft" : "bowRight", {130, 90}, {side * 62, 215});
    loop->rect.rotationZ = side * -25;
    look::AddShape(loop, kRibbon, engine::Image::Shape::Circle, 0, false);
  }
  look::AddShape(look::AddObject(box, "knot", {60, 60}, {0, 205}), 0xd9a62e,
                 engine::Image::Shape::Circle, 0, false);
}

}  // namespace

// ----------------------------------------------------------------------------- DailyGiftPopup

void DailyGiftPopup::Initialize() {
  // The builder leaves the title empty; its text comes from here.
  if (engine::TextBox* t = giftTitle.get())
    look::SetRtl(*t, content::LocalizationHelper::Localize("dailyGifts"));
}

void DailyGiftPopup::OnShowing(const PopUpFrameWork::PopupData& /*inData*/) {
  opened_ = false;
  pending_ = 0;
  // Fades left from an earlier showing could go on changing the opacity after the reset below, so
  // they are removed first.
  for (SceneObject* o : {giftContainer.get(), giftInfor.get()})
    if (o) UIAnimation::DestroyAllAnimations(o);
  SetGroup(giftContainerGroup.get(), 1, true);
  SetGroup(giftInforGroup.get(), 0, false);
  if (engine::Button* b = btn_x2Reward.get()) b->gameObject().SetActive(false);
  // Earn turned the closing buttons off at the end of the last showing.
  VisibleButtonDaily(true);
}

void DailyGiftPopup::OnEventGiftClicked() {
  // The box stays on screen while it fades; without this check a second tap would draw again and
  // overwrite the first amount.
  if (opened_) return;
  opened_ = true;
  // The claim is dated before the draw: leaving now does not bring a second gift today.
  if (stampClaimDate) stampClaimDate();
  // The box takes no more input from here on, but keeps full opacity as the start of its fade.
  SetGroup(giftContainerGroup.get(), 1, false);
  goldEarn = drawGift ? drawGift() : 0;
  // goldEarn goes on holding the amount drawn, while pending_ is what is still owed and drops to 0
  // when Earn takes it. A draw of 50 shows "+50" and leaves both at 50 until then.
  pending_ = goldEarn;
  if (engine::TextBox* t = rewardText.get()) t->text = "+" + std::to_string(goldEarn);
  Fade(giftContainer.get(), 0, kBoxFadeSeconds);
  engine::Ref<DailyGiftPopup> self(this);
  // The box is gone at 0.3 s, the amount fades in from 0.3 to 0.5 s, and its buttons accept input
  // from 0.45 s, slightly before that fade ends. Each callback checks the Ref again because the
  // popup may have gone in the meantime.
  Timer::Schedule(this, kBoxFadeSeconds, [self] {
    DailyGiftPopup* p = self.get();
    if (!p) return;
    Fade(p->giftInfor.get(), 1, kInforFadeSeconds);
    Timer::Schedule(p, kInforInputDelaySeconds, [self] {
      if (DailyGiftPopup* q = self.get()) SetGroup(q->giftInforGroup.get(), 1, true);
    });
  });
}

void DailyGiftPopup::OnEarnx2Reward() { Earn(); }
void DailyGiftPopup::OnEarnReward() { Earn(); }

// Does nothing until the box has been opened. The buttons go off first, so that neither can be
// pressed again during the wait before closing.
void DailyGiftPopup::Earn() {
  if (!opened_) return;
  VisibleButtonDaily(false);
  const int32_t gold = pending_;
  // Cleared before the credit, so another call in the same showing finds 0 and credits nothing.
  pending_ = 0;
  // A draw of 0 skips the credit, but the popup still closes.
  if (gold > 0) {
    if (earnGold)
      earnGold(gold);
    else
      engine::Log::Error("[DailyGiftPopup] no gold balance to credit " + std::to_string(gold));
  }
  engine::Ref<DailyGiftPopup> self(this);
  Timer::Schedule(this, kCloseSeconds, [self] {
    if (DailyGiftPopup* p = self.get()) p->Hide(false);
  });
}

void DailyGiftPopup::VisibleButtonDaily(bool visible) {
  for (engine::Button* b : {btn_x2Reward.get(), btn_noTks.get()})
    if (b) b->SetInteractable(visible);
}

// ------------------------------------------------------------------------------------ builder

DailyGiftPopup* BuildDailyGiftPopup(SceneObject* parent) {
  SceneObject* root = look::AddStretched(parent, "DailyGift");
  // The colour passed to AddShape is replaced at once, because the backdrop needs an opacity of
  // 0.72 as well.
  look::AddShape(root, 0x000000, engine::Image::Shape::Rectangle, 0)->color =
      engine::Color::Hex(0x0b1f1b, 0.72f);
  auto* popup = root->AddComponent<DailyGiftPopup>();
  // The gift waits for its tap; the back key does not throw it away.
  popup->canAndroidBackClosePopup = false;
  popup->animType = DailyGiftPopup::AnimType::Zoom;
  // The zoom grows from 0 to 1.06 at 70 % of the time, then settles back to 1, which gives a small
  // bounce.
  popup->animCurve = AnimationCurve({{0, 0, 0, 3}, {0.7f, 1.06f, 0, 0}, {1, 1, 0, 0}});
  engine::Ref<DailyGiftPopup> ref(popup);

  SceneObject* card = look::AddObject(root, "card", {900, 1080}, {0, 20});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 56);
  popup->animContainer = card;
  popup->giftTitle = look::AddLabel(card, "giftTitle", {840, 130}, {0, 420}, 84, look::kAccent);
  look::AddLabel(card, "subtitle", {840, 70}, {0, 320}, 44, look::kInk,
                 content::LocalizationHelper::Localize("dailyGiftsTitle"));

  // The closed box, with the hint under it.
  SceneObject* box = look::AddObject(card, "giftContainer", {520, 560}, {0, -40});
  popup->giftContainer = box;
  popup->giftContainerGroup = box->AddComponent<engine::FadeGroup>();
  BuildBox(box);
  auto* tap = box->AddComponent<engine::Button>();
  tap->pressScale = 0.96f;
  tap->onClick.AddListener([ref] {
    if (DailyGiftPopup* p = ref.get()) p->OnEventGiftClicked();
  });
  box->AddComponent<SoundButton>();
  look::AddLabel(box, "hint", {800, 70}, {0, -320}, 42, kHintInk, "اضغط على الهدية لتفتحها");

  // The amount, hidden until the box has faded.
  SceneObject* infor = look::AddObject(card, "giftInfor", {840, 700}, {0, -80});
  popup->giftInfor = infor;
  popup->giftInforGroup = infor->AddComponent<engine::FadeGroup>();
  AddCoinIcon(infor, "coin", 220, {0, 200});
  popup->rewardText = look::AddLabel(infor, "rewardText", {600, 150}, {0, 10}, 120, kRewardInk);
  // Left to right keeps the plus sign in front of the number within the Arabic screen.
  popup->rewardText->direction = engine::TextDirection::Ltr;
  look::AddLabel(infor, "caption", {800, 70}, {0, -90}, 44, look::kInk, "قطعة ذهبية لرصيدك");

  engine::Button* x2 = look::AddTextButton(infor, "btn_x2Reward", {560, 130}, {0, -200},
                                           look::kAccent, "ضاعف الهدية", 48);
  x2->onClick.AddListener([ref] {
    if (DailyGiftPopup* p = ref.get()) p->OnEarnx2Reward();
  });
  // Its area, -265 to -135, overlaps that of the collect button, -330 to -190, so showing both
  // needs a new layout.
  x2->gameObject().SetActive(false);
  popup->btn_x2Reward = x2;
  engine::Button* collect =
      look::AddTextButton(infor, "btn_noTks", {560, 140}, {0, -260}, look::kAccent, "اجمع", 56);
  collect->onClick.AddListener([ref] {
    if (DailyGiftPopup* p = ref.get()) p->OnEarnReward();
  });
  collect->gameObject().AddComponent<SoundButton>();
  popup->btn_noTks = collect;
  // Depends on AddTextButton naming the button's text child "label"; the result is used without a
  // check.
  popup->btn_noTks_text = collect->gameObject().FindChild("label")->GetComponent<engine::TextBox>();

  // The same hidden state OnShowing sets, so the amount does not show before the first opening.
  popup->giftInforGroup->alpha = 0;
  popup->giftInforGroup->interactable = false;
  popup->giftInforGroup->blocksRaycasts = false;
  root->SetActive(false);
  return popup;
}

}  // namespace screens
