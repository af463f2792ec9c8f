/*
 * Builds a scene that goes straight into one level and checks up front that the level can be
 * played. BuildLevelScene makes the game screen and adds the boosters, loads the sura index, tests
 * the requested identifier against it and sets the level up once on a throwaway host. After that
 * it adds the plain menu, hooks up the win panel and starts the level. From then on callbacks
 * carry the flow: the menu button sets up the current level again, and the win panel moves to the
 * identifier from NextLevelId. Both hold the manager through a Ref and do nothing once it is gone.
 */
#include "app/level_scene.h"

#include <algorithm>

#include "app/app_context.h"
#include "boosters/BoosterRow.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "level/GameScreen.h"
#include "ui/screen_obj.h"

namespace hexaya {
namespace {

using engine::Color;
using engine::SceneObject;

// The aya after the level (after the whole group for joined ayat), wrapping after the last
// sura.
std::string NextLevelId(const content::QuranIndex& index, const content::LevelData& level) {
  // A joined level ends at its last aya, so one covering ayat 3 to 5 leads to aya 6. From the last
  // aya of sura 2 the result is sura 3, aya 1. When the sura number has reached the size of the
  // index list, the result is sura 1, aya 1.
  auto [sura, aya] = level.cuAya;
  if (!level.joinedAyat.empty()) aya = level.joinedAyat.back();
  const content::QuranIndexSura* entry = index.Sura(sura);
  if (entry && aya < entry->ayat_count) return content::QuranIndex::PosToId(sura, aya + 1);
  const int suras = int(index.quranIndexList.size());
  return content::QuranIndex::PosToId(suras > 0 && sura < suras ? sura + 1 : 1, 1);
}

// A plain menu: the level's title and a button that plays it again.
void BuildMenu(engine::Scene& scene, const level::GameScreen& game) {
  SceneObject* canvas = &scene.root();
  SceneObject* menuObj = canvas->AddChild("MenuScreen");
  menuObj->rect.Stretch();
  menuObj->SetSiblingIndex(game.screen->gameObject().GetSiblingIndex());
  auto* back = menuObj->AddComponent<engine::Image>();
  back->color = Color::Hex(0x1D4E45);
  back->raycastTarget = false;
  auto* menu = menuObj->AddComponent<ScreenObjFrameWork::ScreenObj>();
  menu->id = "menu";
  game.screens->screens.push_back(menu);
  game.screens->homeScreenId = menu->id;
  game.screens->popupsClosedByBack = {level::GameManager::kWinPopup,
                                      level::GameManager::kSuraStartPopup};

  SceneObject* title = menuObj->AddChild("Title");
  title->rect.sizeDelta = {1000, 200};
  title->rect.anchoredPosition = {0, 300};
  auto* titleBox = title->AddComponent<engine::TextBox>("hexaya");
  titleBox->fontSize = 120;
  titleBox->color = Color::Hex(0xFFB400);
  titleBox->alignment = engine::TextAlign::Center;

  SceneObject* play = menuObj->AddChild("PlayButton");
  play->rect.sizeDelta = {520, 160};
  auto* image = play->AddComponent<engine::Image>();
  image->shape = engine::Image::Shape::RoundedRectangle;
  image->cornerRadius = 80;
  image->color = Color::Hex(0xE8A33C);
  auto* button = play->AddComponent<engine::Button>();
  SceneObject* label = play->AddChild("Label");
  label->rect.sizeDelta = {520, 160};
  const std::string text = "\u0644\u0639\u0628";  // play
  auto* labelBox = label->AddComponent<engine::TextBox>(text);
  labelBox->fontSize = 64;
  labelBox->color = Color::Hex(0x3B2414);
  labelBox->alignment = engine::TextAlign::Center;
  engine::SetArabicText(*labelBox, text);

  engine::Ref<level::GameManager> gm(game.gameManager);
  engine::Ref<ScreenObjFrameWork::ScreenObjManager> screens(game.screens);
  button->onClick.AddListener([gm, screens] {
    level::GameManager* g = gm.get();
    // Without a current level there is no identifier to replay, so the press does nothing.
    if (!g || !g->GetCurrentLevelData()) return;
    if (auto* s = screens.get()) s->Show(level::GameManager::kGameScreen);
    g->SetUpGame(g->GetCurrentLevelData()->ID, false, false);
  });
}

}  // namespace

bool BuildLevelScene(engine::Scene& scene, AppContext& app, std::string* error) {
  scene.builtIn = "app/level_scene.cpp, BuildLevelScene";
  level::GameScreenSetup setup;
  setup.audio = app.audio;
  level::GameScreen game = level::BuildGameScreen(scene, setup);
  if (!game.ok()) {
    if (error) *error = game.error;
    return false;
  }
  boosters::InstallBoosters(game);
  level::GameManager* gm = game.gameManager;
  try {
    gm->loadQuranIndex();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  // An identifier that does not parse leaves sura null, so pos is read only when it holds a value.
  // The index sets the upper limit: 002286 passes because sura 2 has 286 ayat, and 002287 is
  // refused.
  const auto pos = content::QuranIndex::TryIdToPos(app.options.level);
  const content::QuranIndexSura* sura = pos ? gm->quranIndex().Sura(pos->first) : nullptr;
  if (!sura || pos->second < 1 || pos->second > sura->ayat_count) {
    if (error) *error = "level " + app.options.level + " is no aya of the Quran";
    return false;
  }
  {
    // A damaged aya text is a content error here: there is no range to skip along.
    content::StandaloneLevelHost probeHost;
    // The probe draws from its own generator, so the random sequence of the scene, which --seed
    // may have fixed, is not moved on by this check.
    engine::Random probeRandom(1);
    content::LevelData probe(probeHost, gm->quranIndex(),
                             content::ResourceTextLoader(engine::Resources::Default()),
                             probeRandom);
    if (!probe.SetUp(app.options.level)) {
      if (error) *error = probe.contentError;
      return false;
    }
  }
  player::DataInGame& data = gm->GetDataInGame();
  // Must be in place before the level starts below. With no --difficulty the level is played at 1.
  data.diffLevel = std::clamp(app.options.difficulty.value_or(1), 1, 3);
  data.randomLevels = false;
  BuildMenu(scene, game);

  engine::Ref<level::GameManager> gmRef(gm);
  game.win->onNext = [gmRef] {
    level::GameManager* g = gmRef.get();
    if (!g || !g->GetCurrentLevelData()) return;
    g->SetUpGame(NextLevelId(g->quranIndex(), *g->GetCurrentLevelData()), false, false);
  };
  level::StartLevelOnGameScreen(game, app.options.level);
  return true;
}

}  // namespace hexaya
