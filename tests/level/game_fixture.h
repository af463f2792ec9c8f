// The game screen on a headless scene, driven through pointer events as a player would: the
// real level controller, board, verse display and hint rows, a plain "menu" screen to leave
// to, silent audio that records every effect, and hooks that record analytics and shuffles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/TesselContainerManager.h"
#include "board/effects/WorldSpace.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "level/GameManager.h"
#include "level/GameScreen.h"
#include "level/LevelBot.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/WordHintTileManager.h"

namespace leveltest {

struct RecordingAnalytics : level::LevelAnalytics {
  struct Event {
    std::string name, path;
    int sections = 0, ayat = 0;
  };
  std::vector<Event> events;
  void EventLevelStart(const std::string& path, int sections, int ayat) override {
    events.push_back({"start", path, sections, ayat});
  }
  void EventLevelEnd(const std::string& path, int sections, int ayat) override {
    events.push_back({"end", path, sections, ayat});
  }
  int Count(const std::string& name) const {
    return int(std::count_if(events.begin(), events.end(),
                             [&](const Event& e) { return e.name == name; }));
  }
};

// Shuffles as the default does, and remembers each request.
struct RecordingBoosters : level::LevelBoosters {
  std::vector<bool> shuffles;  // `free` of each request
  std::vector<bool> interactable, present;
  void OnEventBoosterShuffle(bool free) override {
    shuffles.push_back(free);
    LevelBoosters::OnEventBoosterShuffle(free);
  }
  void VisibleButtonBooster(bool v) override { interactable.push_back(v); }
  void hideBoosterButtons(bool v) override { present.push_back(v); }
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;
  engine::Scene scene;
  engine::SilentAudio audio;
  RecordingAnalytics analytics;
  RecordingBoosters boosters;
  level::GameScreen game;
  ScreenObjFrameWork::ScreenObj* menu = nullptr;
  std::unique_ptr<level::LevelBot> bot;

  void SetUp() override {
    scene.random().Seed(7);
    level::GameScreenSetup setup;
    setup.audio = &audio;
    game = level::BuildGameScreen(scene, setup);
    ASSERT_TRUE(game.ok()) << game.error;
    engine::SceneObject* menuObj = scene.root().AddChild("MenuScreen");
    menuObj->rect.Stretch();
    menu = menuObj->AddComponent<ScreenObjFrameWork::ScreenObj>();
    menu->id = "menu";
    game.screens->screens.push_back(menu);
    // What the app sets on the screens it builds.
    game.screens->homeScreenId = menu->id;
    game.screens->popupsClosedByBack = {level::GameManager::kWinPopup};
    gm()->analytics = &analytics;
    gm()->boosters = &boosters;
    game.board->boosterHost = &boosters;
    gm()->GetDataInGame().diffLevel = 1;
    bot = std::make_unique<level::LevelBot>(scene, *gm(), kDt);
  }

  level::GameManager* gm() const { return game.gameManager; }
  board::TesselContainerManager* board() const { return game.board; }
  board::TesselContainer* layer() const { return board()->GetCurrentTesselLayer(); }

  // Opens the level on the game screen and plays frames until its board waits for a finger
  // (the sura start message tapped away).
  void Start(const std::string& id, int difficulty = 1) {
    gm()->GetDataInGame().diffLevel = difficulty;
    if (game.screens->CurrentScreenId() == level::GameManager::kGameScreen) {
      gm()->SetUpGame(id, false, false);
    } else {
      level::StartLevelOnGameScreen(game, id);
      bot->Step();  // the screen manager starts, then the level is set up
    }
    WaitForBoard();
  }
  void WaitForBoard() {
    for (int i = 0; i < 3000; ++i) {
      if (game.suraStart->isShowing) bot->Tap({0, 0});
      if (bot->BoardReady() && !game.suraStart->isShowing) return;
      bot->Step();
    }
    FAIL() << "the board never opened";
  }
  void RunFor(float seconds) { bot->RunFor(seconds); }

  std::vector<std::vector<board::TesselObj*>> OpenWords() const {
    return layer() ? level::LevelBot::OpenWordPaths(*layer())
                   : std::vector<std::vector<board::TesselObj*>>{};
  }
  static std::string Spell(const std::vector<board::TesselObj*>& path) {
    std::string s;
    for (auto* c : path) s += c->word;
    return s;
  }
  static bool Found(const std::vector<board::TesselObj*>& path) {
    return std::all_of(path.begin(), path.end(), [](auto* c) { return c->isCompleted; });
  }
  int Played(const std::string& clip) const {
    return int(std::count_if(audio.played().begin(), audio.played().end(),
                             [&](const auto& p) { return p.clip == clip && p.oneShot; }));
  }
  // Plays every open word of every layer of the level in play, through the bot's traces, until
  // the level's controller stops taking touches (the last word found).
  void SolveAllLayers() {
    for (int guard = 0; guard < 200 && gm()->Play(); ++guard) {
      if (!bot->BoardReady()) {
        bot->Step();
        continue;
      }
      auto words = OpenWords();
      if (words.empty()) {
        bot->Step();
        continue;
      }
      bot->Trace(words.front());
      RunFor(0.06f);
    }
    ASSERT_FALSE(gm()->Play()) << "the level was not solved";
  }
  // A path of neighbouring cells in play spelling `letters` that is not `own`, or empty.
  static std::vector<board::TesselObj*> OtherPathSpelling(
      const board::TesselContainer& l, const std::vector<std::string>& letters,
      const std::vector<board::TesselObj*>& own) {
    std::vector<board::TesselObj*> path;
    std::function<bool(board::TesselObj*)> extend = [&](board::TesselObj* cell) -> bool {
      path.push_back(cell);
      if (path.size() == letters.size()) {
        if (path != own) return true;
      } else {
        for (board::TesselObj* n : cell->GetTesselsConnectAround()) {
          if (!n->gameObject().activeInHierarchy() || n->isCompleted) continue;
          if (std::find(path.begin(), path.end(), n) != path.end()) continue;
          if (n->word != letters[path.size()]) continue;
          if (extend(n)) return true;
        }
      }
      path.pop_back();
      return false;
    };
    for (board::TesselObj* c : l.GetTesselObjsInGame())
      if (!c->isCompleted && !letters.empty() && c->word == letters[0] && extend(c)) return path;
    return {};
  }
  static std::vector<std::string> Letters(const std::vector<board::TesselObj*>& path) {
    std::vector<std::string> out;
    for (auto* c : path) out.push_back(c->word);
    return out;
  }

  // The text given to header line i (its boxes shape it for display).
  std::string HeaderLine(size_t i) const {
    engine::TextBox* box = gm()->textInfors.at(i).get();
    if (!box || !box->gameObject().activeSelf()) return "<hidden>";
    auto* shaped = box->GetComponent<engine::ArabicShapedText>();
    return shaped ? shaped->fixedText : box->text;
  }

  // The verse display's word objects showing this normal form as found text.
  int VerseShowsFound(const std::string& word) const {
    auto it = game.verse->wordsObjs.find(word);
    if (it == game.verse->wordsObjs.end()) return 0;
    return int(std::count_if(it->second.begin(), it->second.end(),
                             [](const auto& w) { return w && w->ShowsText(); }));
  }
};

}  // namespace leveltest
