// The authored form of the main menu on the 1080 x 1920 canvas: the crescent and gold counters
// under the header, an emblem of letter hexagons spelling the first revealed word, the play
// button, the daily challenge button and the achievements button with its badge.
#include <cmath>
#include <string>

#include "player/daily_challenge.h"
#include "screens/GoldBalance.h"
#include "screens/HilalIcon.h"
#include "screens/MenuScreenObj.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {
namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr unsigned kBadge = 0xd9482b;
constexpr unsigned kPill = 0x153c35;  // darker green behind the counters
constexpr unsigned kSecondary = 0x3c6f86;
constexpr unsigned kDaily = look::kGold;  // the gold of rewards, under dark ink
// What the daily button shows until today's challenge is won.
constexpr int32_t kDailyReward = player::DailyChallenge::GOLD_REWARD_DAILY_CHALLENGE;

// One hexagon of the emblem with a letter on it.
void AddLetterCell(SceneObject* parent, const std::string& name, Vec2 position, float side,
                   unsigned fill, unsigned ink, const std::string& letter) {
  SceneObject* cell = look::AddObject(parent, name, {side, side}, position);
  look::AddShape(cell, fill, engine::Image::Shape::HexagonPointy, 0, false);
  if (!letter.empty())
    look::AddLabel(cell, "letter", {side * 0.8f, side * 0.8f}, {0, side * 0.02f}, side * 0.44f, ink,
                   letter);
}

void BuildEmblem(SceneObject* root) {
  SceneObject* emblem = look::AddObject(root, "emblem", {760, 700}, {0, 250});
  // A ring of six cells around a gold one, pointy-top hexagons touching side to side.
  constexpr float kSide = 230;
  const float step = kSide * std::sqrt(3.0f) / 2 * 1.04f;
  AddLetterCell(emblem, "centre", {0, 0}, kSide, look::kGold, look::kInk, "ر");
  // The ring reads right to left from the upper right: the first word sent down.
  const char* ring[] = {"ا", "ق", "", "", "", "أ"};
  for (int i = 0; i < 6; ++i) {
    const float angle = (60.0f - 60.0f * float(i)) * 3.14159265f / 180.0f;
    const Vec2 at{step * std::cos(angle), step * std::sin(angle)};
    const bool lettered = ring[i][0] != '\0';
    AddLetterCell(emblem, "cell" + std::to_string(i), at, kSide, lettered ? look::kCard : 0x2e6a5e,
                  look::kInk, ring[i]);
  }
}

}  // namespace

MenuScreenObj* BuildMenuScreen(SceneObject* parent, MenuHost* host) {
  SceneObject* root = look::AddStretched(parent, MenuScreenObj::kScreenId);
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<MenuScreenObj>();
  screen->id = MenuScreenObj::kScreenId;
  screen->host = host;
  engine::Ref<MenuScreenObj> ref(screen);

  // The crescent counter, under the header lines at the top right, and the gold beside it.
  screen->hilalsText = AddHilalCounter(root, "hilalsCounter", {330, 120}, {330, 700});
  screen->ShowHilals(0);
  screen->goldBalance = BuildGoldPill(root, "goldCounter", {330, 120}, {-30, 700}, kPill, 58);

  BuildEmblem(root);
  look::AddLabel(root, "subtitle", {960, 90}, {0, -220}, 52, look::kCard,
                 "رحلة مع آيات القرآن الكريم");

  engine::Button* play = look::AddTextButton(root, "playButton", {640, 170}, {0, -400},
                                             look::kAccent, "تابع القراءة", 64);
  play->onClick.AddListener([ref] {
    if (MenuScreenObj* s = ref.get()) s->OnEventPlay();
  });
  screen->playButton = play;

  // Today's challenge: its reward until it is won, then a done mark.
  engine::Button* daily =
      look::AddTextButton(root, "dailyButton", {640, 130}, {0, -590}, kDaily, "التحدي اليومي", 44);
  daily->gameObject().FindChild("label")->rect.anchoredPosition.x = 100;
  daily->onClick.AddListener([ref] {
    if (MenuScreenObj* s = ref.get()) s->OnEventDailyChallenge();
  });
  screen->dailyButton = daily;
  SceneObject* reward =
      look::AddObject(&daily->gameObject(), "dailyRewardMark", {180, 80}, {-222, 0});
  look::AddShape(reward, kPill, engine::Image::Shape::RoundedRectangle, 40, false);
  AddCoinIcon(reward, "coin", 52, {62, 0});
  engine::TextBox* amount = look::AddLabel(reward, "amount", {120, 70}, {-28, 0}, 40, look::kGold);
  amount->direction = engine::TextDirection::Ltr;
  amount->text = "+" + std::to_string(kDailyReward);
  screen->dailyRewardMark = reward;
  SceneObject* done = look::AddObject(&daily->gameObject(), "dailyDoneMark", {170, 80}, {-210, 0});
  look::AddShape(done, look::kGold, engine::Image::Shape::RoundedRectangle, 40, false);
  look::AddLabel(done, "text", {160, 70}, {0, 0}, 38, look::kInk, "تمّ");
  done->SetActive(false);
  screen->dailyDoneMark = done;

  // The achievements share their row with the market button the store adds at its left.
  engine::Button* achievements = look::AddTextButton(root, "achievementsButton", {440, 130},
                                                     {230, -770}, kSecondary, "الإنجازات", 48);
  achievements->onClick.AddListener([ref] {
    MenuScreenObj* s = ref.get();
    if (s && s->host) s->host->ShowScreen(MenuScreenObj::kAchievementScreen);
  });
  SceneObject* badge =
      look::AddObject(&achievements->gameObject(), "notifAchievementObj", {76, 76}, {-200, 50});
  look::AddShape(badge, kBadge, engine::Image::Shape::Circle, 0, false);
  screen->notifAchievementObj = badge;
  screen->inforAchievement =
      look::AddLabel(badge, "inforAchievement", {70, 70}, {0, 0}, 40, 0xffffff);
  screen->inforAchievement->direction = engine::TextDirection::Ltr;
  badge->SetActive(false);
  return screen;
}

}  // namespace screens
