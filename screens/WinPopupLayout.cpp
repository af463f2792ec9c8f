// The authored form of the win popup: a cream card zooming in over a dimmed game screen, with
// the crescent count in the middle and the buttons under it, laid out for the 1080 x 1920
// canvas. The daily panel shares the card and replaces the normal one after a daily level.
#include <string>

#include "screens/GoldBalance.h"
#include "screens/HilalIcon.h"
#include "screens/SettingsIcons.h"
#include "screens/WinPopup.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

using ScreenObjFrameWork::AnimationCurve;
namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr unsigned kCountColour = 0xb5841c;      // the listen button's gold
constexpr unsigned kCrescentOnCream = 0x8f6410;  // the crescent's gold, 3:1 on the pale card
constexpr unsigned kShareColour = 0x3c6f86;

// The two wide buttons leave the card's left side to the round listen button.
constexpr float kWideButtonWidth = 560;
constexpr float kWideButtonX = 70;

// A number box with its own fade group, so the counting fades never add one of their own.
engine::TextBox* AddCount(SceneObject* parent, const std::string& name, Vec2 size, float fontSize,
                          unsigned colour) {
  engine::TextBox* box = look::AddLabel(parent, name, size, {0, 0}, fontSize, colour);
  box->direction = engine::TextDirection::Ltr;
  auto* fade = box->gameObject().AddComponent<engine::FadeGroup>();
  fade->blocksRaycasts = false;
  return box;
}

void BuildNormalPanel(SceneObject* card, WinPopup* popup) {
  SceneObject* panel = look::AddStretched(card, "normalWinObj");
  popup->normalWinObj = panel;
  engine::Ref<WinPopup> ref(popup);

  look::AddLabel(panel, "title", {840, 150}, {0, 470}, 118, look::kAccent, "أحسنت");
  look::AddLabel(panel, "subtitle", {840, 70}, {0, 362}, 44, look::kInk, "أتممت قراءة الآية");

  // The count: the old and the new total share the middle; "+N" sits under them and slides
  // away to the left.
  SceneObject* row = look::AddObject(panel, "hilalsRow", {780, 330}, {0, 110});
  look::AddShape(row, look::kPale, engine::Image::Shape::RoundedRectangle, 40, false);
  AddHilalIcon(row, "hilalIcon", 170, {215, 40}, kCrescentOnCream);
  SceneObject* counter = look::AddObject(row, "counter", {420, 160}, {-60, 40});
  popup->oldHilals = AddCount(counter, "oldHilals", {420, 160}, 120, look::kInk);
  popup->totalHilals = AddCount(counter, "totalHilals", {420, 160}, 120, look::kInk);
  SceneObject* plus = look::AddObject(row, "plusHolder", {300, 90}, {-60, -95});
  popup->hilalPlus = AddCount(plus, "hilalPlus", {300, 90}, 72, look::kAccent);

  look::AddLabel(panel, "caption", {840, 60}, {0, -100}, 36, look::kCaption, "هلالٌ لكل حرفٍ قرأته");

  engine::Button* next =
      look::AddTextButton(panel, "nextLevel", {kWideButtonWidth, 140}, {kWideButtonX, -270},
                          look::kAccent, "الآية التالية", 54);
  next->onClick.AddListener([ref] {
    if (WinPopup* p = ref.get()) p->OnEventNextLevel();
  });
  popup->nextLevelButton = next;

  engine::Button* share =
      look::AddTextButton(panel, "share", {kWideButtonWidth, 120}, {kWideButtonX, -435},
                          kShareColour, "شارك التطبيق", 46);
  share->onClick.AddListener([ref] {
    if (WinPopup* p = ref.get()) p->ShareBut();
  });
  popup->shareButton = share;

  // The recitation of the aya just read: a round speaker button beside the two, its label under.
  SceneObject* listenObj = look::AddObject(panel, "listen", {140, 140}, {-330, -300});
  look::AddShape(listenObj, kCountColour, engine::Image::Shape::Circle);
  SceneObject* speaker = look::AddObject(listenObj, "icon", {84, 84}, {0, 0});
  engine::Image* icon =
      look::AddShape(speaker, 0xffffff, engine::Image::Shape::Rectangle, 0, false);
  icon->sprite = MakeSettingsIcon(SettingsIcon::Sound);
  icon->preserveAspect = true;
  auto* listen = listenObj->AddComponent<engine::Button>();
  listen->pressScale = 0.95f;
  listen->onClick.AddListener([ref] {
    if (WinPopup* p = ref.get()) p->ListenBut();
  });
  popup->listenButton = listen;
  look::AddLabel(panel, "listenLabel", {180, 60}, {-330, -420}, 40, look::kInk, "استمع");
}

void BuildDailyPanel(SceneObject* card, WinPopup* popup) {
  SceneObject* panel = look::AddStretched(card, "dailyWinObj");
  popup->dailyWinObj = panel;
  engine::Ref<WinPopup> ref(popup);

  look::AddLabel(panel, "title", {840, 150}, {0, 470}, 104, look::kAccent, "تحدي اليوم");
  popup->dailyRewardText = look::AddLabel(panel, "dailyRewardText", {800, 130}, {0, 320}, 40,
                                          look::kInk, WinPopup::kDailyRewardLine);
  popup->dailyRewardText->wrapping = true;

  SceneObject* slider = look::AddObject(panel, "progressSliderObj", {720, 44}, {0, 200});
  look::AddShape(slider, look::kPale, engine::Image::Shape::RoundedRectangle, 22, false);
  popup->progressSliderObj = slider;
  SceneObject* fill = look::AddObject(slider, "progressSlider", {720, 44}, {0, 0});
  popup->progressSlider =
      look::AddShape(fill, look::kGold, engine::Image::Shape::RoundedRectangle, 22, false);
  popup->progressText =
      look::AddLabel(panel, "progressText", {300, 60}, {0, 140}, 36, look::kCaption);
  popup->progressText->text = "1/1";
  popup->rewardPoint = look::AddObject(panel, "rewardPoint", {10, 10}, {0, 10});

  // The day's reward: a coin and its amount.
  SceneObject* amount = look::AddObject(panel, "dailyRewardAmount", {520, 200}, {0, 0});
  look::AddShape(amount, look::kPale, engine::Image::Shape::RoundedRectangle, 40, false);
  AddCoinIcon(amount, "coin", 130, {150, 0});
  popup->dailyRewardGold = AddCount(amount, "dailyRewardGold", {300, 150}, 100, kCountColour);
  popup->dailyRewardGold->rect().anchoredPosition = {-70, 0};
  popup->dailyRewardAmount = amount;

  engine::Button* x2 = look::AddTextButton(panel, "btn_x2Reward", {640, 140}, {0, -200},
                                           look::kAccent, "ضاعف المكافأة", 52);
  x2->onClick.AddListener([ref] {
    if (WinPopup* p = ref.get()) p->OnEarnx2Reward();
  });
  x2->gameObject().SetActive(false);
  popup->btn_x2Reward = x2;
  popup->x2RewardPoint = look::AddObject(panel, "x2RewardPoint", {10, 10}, {0, -200});

  engine::Button* collect = look::AddTextButton(panel, "btn_noTks", {640, 140}, {0, -250},
                                                look::kAccent, WinPopup::kDailyCollect, 52);
  collect->onClick.AddListener([ref] {
    if (WinPopup* p = ref.get()) p->OnEarnReward();
  });
  popup->btn_noTks = collect;
  popup->noTksPoint = look::AddObject(panel, "noTksPoint", {10, 10}, {0, -250});
  panel->SetActive(false);
}

}  // namespace

WinPopup* BuildWinPopup(SceneObject* parent, WinHost* host) {
  SceneObject* root = look::AddStretched(parent, "Win");
  // The backdrop takes every touch meant for the game below.
  look::AddShape(root, 0x000000, engine::Image::Shape::Rectangle, 0)->color =
      engine::Color::Hex(0x0b1f1b, 0.72f);
  auto* popup = root->AddComponent<WinPopup>();
  popup->host = host;
  popup->canAndroidBackClosePopup = false;  // the back key leaves for the menu instead

  SceneObject* card = look::AddObject(root, "card", {920, 1200}, {0, 30});
  look::AddShape(card, look::kCard, engine::Image::Shape::RoundedRectangle, 56);
  popup->animType = WinPopup::AnimType::Zoom;
  popup->animContainer = card;
  popup->animDuration = 0.3f;
  popup->animCurve = AnimationCurve({{0, 0, 0, 3}, {0.7f, 1.06f, 0, 0}, {1, 1, 0, 0}});

  BuildNormalPanel(card, popup);
  BuildDailyPanel(card, popup);
  root->SetActive(false);
  return popup;
}

}  // namespace screens
