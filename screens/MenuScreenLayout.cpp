// The authored form of the main menu on the 1080 x 1920 canvas: the crescent counter under the
// header, an emblem of letter hexagons spelling the first revealed word, the play button and
// the achievements button with its badge.
#include <cmath>
#include <string>

#include "screens/HilalIcon.h"
#include "screens/MenuScreenObj.h"
#include "screens/ScreensLook.h"

namespace screens {
namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr unsigned kBadge = 0xd9482b;
constexpr unsigned kSecondary = 0x3c6f86;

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
  SceneObject* root = parent->AddChild(MenuScreenObj::kScreenId);
  root->rect.Stretch();
  look::AddShape(root, look::kBackground, engine::Image::Shape::Rectangle, 0, false);
  auto* screen = root->AddComponent<MenuScreenObj>();
  screen->id = MenuScreenObj::kScreenId;
  screen->host = host;
  engine::Ref<MenuScreenObj> ref(screen);

  // The crescent counter, under the header lines at the top right.
  screen->hilalsText = AddHilalCounter(root, "hilalsCounter", {330, 120}, {330, 700});
  screen->ShowHilals(0);

  BuildEmblem(root);
  look::AddLabel(root, "subtitle", {960, 90}, {0, -220}, 52, look::kCard,
                 "رحلة مع آيات القرآن الكريم");

  engine::Button* play = look::AddTextButton(root, "playButton", {640, 170}, {0, -470},
                                             look::kAccent, "تابع القراءة", 64);
  play->onClick.AddListener([ref] {
    if (MenuScreenObj* s = ref.get()) s->OnEventPlay();
  });
  screen->playButton = play;

  engine::Button* achievements = look::AddTextButton(root, "achievementsButton", {520, 130},
                                                     {0, -680}, kSecondary, "الإنجازات", 48);
  achievements->onClick.AddListener([ref] {
    MenuScreenObj* s = ref.get();
    if (s && s->host) s->host->ShowScreen(MenuScreenObj::kAchievementScreen);
  });
  SceneObject* badge =
      look::AddObject(&achievements->gameObject(), "notifAchievementObj", {76, 76}, {-240, 50});
  look::AddShape(badge, kBadge, engine::Image::Shape::Circle, 0, false);
  screen->notifAchievementObj = badge;
  screen->inforAchievement =
      look::AddLabel(badge, "inforAchievement", {70, 70}, {0, 0}, 40, 0xffffff);
  screen->inforAchievement->direction = engine::TextDirection::Ltr;
  badge->SetActive(false);
  return screen;
}

}  // namespace screens
