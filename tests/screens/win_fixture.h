// The win popup as the app builds it, on a headless scene with the real popup manager and a
// real level record. The game around it is a fake that writes every call into one log, so
// tests can read the order in which a win is booked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/platform/offscreen.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "screens/WinHost.h"
#include "screens/WinPopup.h"
#include "ui/popup.h"

namespace win_test {

// The game: level selection, saved state, crescents, motivation and the level record's own
// calls into the progress database, all logged in call order.
class FakeGame : public screens::WinHost, public content::LevelHost {
 public:
  std::vector<std::string> log;
  player::DataInGame data;
  std::vector<int32_t> hilalsAtSave;  // the crescents each SaveData saw
  bool daily = false;
  bool canShowMotivation = true;
  bool rewardDue = true;  // today's daily reward not taken yet
  content::LevelData* level = nullptr;

  // WinHost
  player::DataInGame& GetDataInGame() override { return data; }
  void SaveData(const std::string& caller) override {
    log.push_back("SaveData " + caller);
    hilalsAtSave.push_back(data.hilals);
  }
  bool DailyChallengeMode() const override { return daily; }
  content::LevelData* GetCurrentLevelData() const override { return level; }
  void GetNextLevel() override { log.push_back("GetNextLevel"); }
  void PlayGameLastLevel(bool fromList) override {
    log.push_back(std::string("PlayGameLastLevel ") + (fromList ? "true" : "false"));
  }
  void UpdateHilals(int32_t n) override {
    data.hilals += n;
    log.push_back("UpdateHilals " + std::to_string(n));
  }
  bool CheckCanShowMotivation() override {
    log.push_back("CheckCanShowMotivation");
    return canShowMotivation;
  }
  void ShowMotivation() override { log.push_back("ShowMotivation"); }
  void SoundPlayOneShot(const std::string& id) override { log.push_back("sound " + id); }
  void ShowScreen(const std::string& id) override { log.push_back("ShowScreen " + id); }
  bool DailyRewardDue() const override { return rewardDue; }
  int32_t DailyRewardGold() const override { return 60; }
  void EndDailyChallenge(bool credit) override {
    log.push_back(std::string("EndDailyChallenge ") + (credit ? "credit" : "nothing"));
  }
  void OnLevelWon(bool isDaily) override {
    log.push_back(std::string("OnLevelWon ") + (isDaily ? "daily" : "normal"));
  }

  // LevelHost (the record's view of the game)
  bool makeLevelPosition() const override { return false; }
  bool randomLevels() const override { return false; }
  int diffLevel() const override { return 1; }
  void updateCurrentAya(const std::string& id) override { log.push_back("updateCurrentAya " + id); }
  void addAyaProgress(int sura, int aya) override {
    log.push_back("addAyaProgress " + std::to_string(sura) + ":" + std::to_string(aya));
  }

  int Count(const std::string& prefix) const {
    return int(std::count_if(log.begin(), log.end(),
                             [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
};

class WinFixture : public ::testing::Test {
 protected:
  // Aya 2 of sura 1: 20 letters once normalised. Aya 3: three parts.
  static constexpr const char* kTwentyLetters = "الحمد لله رب العالمين لم";
  static constexpr const char* kThreeParts = "قل هو الله احد\nالله الصمد\nلم يلد ولم يولد";

  void SetUp() override {
    index.quranIndexList = {{1, 7, "الفاتحة", {}, 0}};
    texts["quran/001/002"] = kTwentyLetters;
    texts["quran/001/003"] = kThreeParts;
    game.data.hilals = 100;

    engine::SceneObject* holder = scene.CreateObject("Popups");
    holder->rect.Stretch();
    popups = holder->AddComponent<PopUpFrameWork::PopupManager>();
    popup = screens::BuildWinPopup(holder, &game);
    popups->popupInfos.push_back({screens::WinPopup::kPopupId, popup});
    Frames(1);
  }

  // A record set up on the aya, with every part of it played through.
  void PlayLevel(const std::string& id) {
    content::TextLoader loader = [this](const std::string& path) {
      engine::TextResult r;
      r.path = path;
      if (auto it = texts.find(path); it != texts.end())
        r.text = it->second;
      else
        r.reason = "no such resource";
      return r;
    };
    level = std::make_unique<content::LevelData>(game, index, loader, random);
    ASSERT_TRUE(level->SetUp(id));
    while (level->hasAyaParts) ASSERT_TRUE(level->SetUpPart());
    game.level = level.get();
    game.log.clear();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // Runs frames until the counting animation has ended (bounded, so a stuck one fails).
  void RunCountToEnd() {
    for (int i = 0; i < 600 && popup->animating(); ++i) scene.Frame(kFrame);
  }
  void ShowWin() {
    popups->Show(screens::WinPopup::kPopupId);
    Frames(1);
  }
  static float Alpha(const engine::Ref<engine::TextBox>& box) {
    auto* g = box->gameObject().GetComponent<engine::FadeGroup>();
    return g ? g->alpha : 1.0f;
  }

  engine::Scene scene;
  engine::Random random{7};
  content::QuranIndex index;
  std::map<std::string, std::string> texts;
  FakeGame game;
  std::unique_ptr<content::LevelData> level;
  PopUpFrameWork::PopupManager* popups = nullptr;
  screens::WinPopup* popup = nullptr;
};

}  // namespace win_test
