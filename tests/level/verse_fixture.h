// A headless scene holding the verse display and the hint rows as the game screen builds them,
// a level record filled by hand, and a fake level controller that records what is asked of it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/quran_index.h"
#include "engine/scene.h"
#include "level/HintHost.h"
#include "level/ShowWordSelected.h"
#include "level/SolvedWordsManager.h"
#include "level/VerseTemplates.h"
#include "level/WordHintTileManager.h"

namespace versetest {

using FakeRecordHost = content::StandaloneLevelHost;

class FakeHintHost : public level::IHintHost {
 public:
  int32_t position = 0;
  std::vector<std::string> saves;
  std::vector<float> pulses;
  int32_t GetWordHintTileShowPosition() const override { return position; }
  void SetWordHintTileShowPosition(int32_t p) override { position = p; }
  void SaveData(const std::string& from) override { saves.push_back(from); }
  engine::Routine ScaleAnimation(engine::SceneObject* rect, float scale) override {
    pulses.push_back(scale);
    return IHintHost::ScaleAnimation(rect, scale);
  }
};

inline std::shared_ptr<content::WordData> Entry(const std::string& word, bool filler = false) {
  auto w = std::make_shared<content::WordData>();
  w->word = word;
  w->isIgnored = filler;
  return w;
}

class VerseScene : public ::testing::Test {
 protected:
  VerseScene() : record(recordHost, index, {}, scene.random()) {
    screen = scene.CreateObject("GameScreen");
    level::VerseAndHintParents parents;
    parents.verse = screen->AddChild("VerseArea");
    parents.hintRows = screen->AddChild("HintArea");
    parents.selectedWord = screen->AddChild("SelectedArea");
    parents.praise = screen->AddChild("PraiseArea");
    objects = level::BuildVerseAndHints(parents, &hintHost);
    verse = objects.solvedWords;
    hints = objects.hintRows;
  }

  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void Run(float seconds) {
    const int frames = int(std::ceil(seconds * 60.0f - 1e-3f));
    for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 60.0f);
  }

  // Builds the display for these tokens and entries and waits for the build to end.
  void Show(const std::vector<std::string>& tokens, const content::WordList& words) {
    record.finalWordArray = tokens;
    record.wordsInLevel = words;
    verse->createWords(record);
    // Each step waits whole frames, so it takes up to two of them.
    Run(2.5f * level::VERSE_BUILD_STEP_SECONDS * float(tokens.size() + 3));
    ASSERT_FALSE(verse->Building());
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (level::SolvedWord* w : verse->WordObjects()) out.push_back(w->theWord);
    return out;
  }

  level::SolvedWord* WordAt(size_t i) const {
    auto words = verse->WordObjects();
    return i < words.size() ? words[i] : nullptr;
  }

  // The letters in a word's slots, in letter order ("" for an empty slot).
  static std::vector<std::string> Slots(const level::SolvedWord& w) {
    std::vector<std::string> out;
    for (const auto& s : w.lettersObj) out.push_back(s ? s->Letter() : "?");
    return out;
  }

  engine::Scene scene;
  FakeRecordHost recordHost;
  content::QuranIndex index;
  content::LevelData record;
  FakeHintHost hintHost;
  engine::SceneObject* screen = nullptr;
  level::VerseAndHintObjects objects;
  level::SolvedWordsManager* verse = nullptr;
  level::WordHintTileManager* hints = nullptr;
};

}  // namespace versetest
