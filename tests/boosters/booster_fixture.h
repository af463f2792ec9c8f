// The game screen of the level tests with the real booster row installed: the booster
// manager as the level controller's and the board's booster hook, its buttons pressed through
// pointer events, and hooks that record help reports and saves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boosters/BoosterManager.h"
#include "boosters/BoosterRow.h"
#include "level/game_fixture.h"

namespace boostertest {

using boosters::BoosterType;
using Path = std::vector<board::TesselObj*>;

struct HelpAnalytics : leveltest::RecordingAnalytics {
  std::vector<std::pair<level::HelpUseKind, std::string>> helps;
  void EventHelpUse(level::HelpUseKind kind, const std::string& path) override {
    helps.emplace_back(kind, path);
  }
  int Helps(level::HelpUseKind kind) const {
    int n = 0;
    for (const auto& h : helps) n += h.first == kind;
    return n;
  }
};

struct CountingSaving : level::LevelSaving {
  int saves = 0;
  void SaveData(const std::string&) override { ++saves; }
};

// One-shot effects by id, whatever clips the assets hold.
struct RecordingSound : level::LevelSound {
  std::vector<std::string> played;
  void SoundPlayOneShot(const std::string& id) override { played.push_back(id); }
  int Count(const std::string& id) const {
    int n = 0;
    for (const auto& p : played) n += p == id;
    return n;
  }
};

class BoosterFixture : public leveltest::GameFixture {
 protected:
  HelpAnalytics helpAnalytics;
  CountingSaving saving;
  RecordingSound sound;
  boosters::BoosterConfig config;
  boosters::BoosterManager* manager = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    config.costs = {11, 22, 33, 44};
    config.helpToolsDelay = 1;
    manager = boosters::InstallBoosters(game, config);
    ASSERT_NE(manager, nullptr);
    gm()->analytics = &helpAnalytics;
    gm()->saving = &saving;
    gm()->sound = &sound;
  }

  player::DataInGame& data() { return gm()->GetDataInGame(); }

  engine::Button* ButtonOf(BoosterType type) const {
    switch (type) {
      case BoosterType::WORD_HINT_TILE:
        return manager->buttonShowWordHintTile.get();
      case BoosterType::SHOW_FULL_WORD:
        return manager->buttonShowFullWordOnLayer.get();
      case BoosterType::SHUFFLE:
        return manager->buttonShuffle.get();
      default:
        return manager->buttonAdvance.get();
    }
  }
  // A finger taps the button.
  void Press(BoosterType type) {
    engine::Button* b = ButtonOf(type);
    ASSERT_NE(b, nullptr);
    bot->Tap(b->gameObject().CanvasPosition());
  }
  std::string Label(BoosterType type) {
    boosters::HintData* r = manager->Record(type);
    return r && r->boosterText ? r->boosterText->text : "<none>";
  }
  bool GoldShown(BoosterType type) {
    boosters::HintData* r = manager->Record(type);
    return r && r->goldObj && r->goldObj->activeSelf();
  }
  // Opens the level and waits until the buttons take presses.
  void StartAndEnable(const std::string& id, int difficulty = 1) {
    Start(id, difficulty);
    RunFor(float(manager->helpToolsDelay) + 0.1f);
    ASSERT_TRUE(manager->ButtonsInteractable());
  }

  // Hint letters revealed so far on the board in play.
  int HintsShown() const {
    int n = 0;
    if (board::TesselContainer* l = layer())
      for (const auto& w : l->ActualWordDatas) n += w ? w->hintShow : 0;
    return n;
  }

  // Looks through these levels for a word of the first board that can also be traced over
  // cells laid for other words; leaves that level in play. False when none can.
  bool FindForeignPath(Path& own, Path& foreign, int difficulty = 3) {
    const std::vector<std::string> candidates = {"002002", "002003", "002004", "002005",
                                                 "002006", "002008", "002009", "002010",
                                                 "002011", "002012", "002013", "002014"};
    for (const std::string& id : candidates) {
      Start(id, difficulty);
      auto words = OpenWords();
      if (words.size() < 2) continue;
      for (auto& w : words) {
        Path other = OtherPathSpelling(*layer(), Letters(w), w);
        for (auto* c : other)
          if (c->GetFullWord() != w.front()->GetFullWord()) {
            own = w;
            foreign = other;
            return true;
          }
      }
    }
    return false;
  }
};

}  // namespace boostertest
