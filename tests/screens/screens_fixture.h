// The settings and levels screens as the app builds them, on a headless scene with the real
// screen manager, the shipped Quran index and ranges, and the real level selection. The game
// above them is a fake host that records what the screens ask of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/frame.h"
#include "common/pointer.h"
#include "common/screen_stage.h"
#include "content/quran_index.h"
#include "engine/network.h"
#include "engine/platform/offscreen.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "player/level_selection.h"
#include "player/ranges.h"
#include "player/sqlite_helper.h"
#include "screens/AdvacedSettings.h"
#include "screens/LevelsScreenItems.h"
#include "screens/LevelsScreenObj.h"
#include "screens/ScreensHost.h"
#include "ui/screen_obj.h"

namespace screens_test {

// The game: saved state, header, level selection and navigation, with a record of the calls.
class FakeHost : public screens::ScreensHost, public player::LevelSelectionHost {
 public:
  FakeHost(engine::Scene& scene, content::QuranIndex& index, player::RangesData ranges)
      : quranIndex(index), selection(*this, index, std::move(ranges), network, scene.random()) {}

  content::QuranIndex& quranIndex;
  player::DataInGame data;
  int saves = 0;
  std::vector<std::vector<std::string>> headers;  // every ShowHeaderInfor, in order
  std::vector<std::string> analytics;             // "SetDifficulty 2", "SetRange FQ", ...
  std::vector<std::string> screensAsked;
  std::vector<std::tuple<std::string, bool, bool>> setUps;  // SetUpGame(level, daily, part)
  std::vector<bool> plays;                                  // PlayGameLastLevel(fromList)
  int indexRefreshes = 0;
  player::SqliteHelper* database = nullptr;  // counts come from here when set
  ScreenObjFrameWork::ScreenObjManager* manager = nullptr;
  engine::FixedNetworkReachability network{true};
  player::LevelSelection selection;

  // ScreensHost
  player::DataInGame& GetDataInGame() override { return data; }
  void SaveData(const std::string&) override { ++saves; }
  void ShowHeaderInfor(const std::vector<std::string>& infors) override {
    headers.push_back(infors);
  }
  void setCurrentRange(player::Ranges r) override { selection.setCurrentRange(r); }
  const player::RangeData& currentRange() const override { return selection.currentRange(); }
  const player::RangeData& rangeData(player::Ranges r) const override {
    return selection.rangesData.Get(r);
  }
  void updateCurrentAya(const std::string& cu) override { selection.updateCurrentAya(cu); }
  void PlayGameLastLevel(bool fromList) override {
    plays.push_back(fromList);
    selection.PlayGameLastLevel(fromList);
  }
  const std::vector<content::QuranIndexSura>& quranIndexList() const override {
    return quranIndex.quranIndexList;
  }
  void UpdateQuranIndexList() override {
    ++indexRefreshes;
    if (database) database->UpdateQuranIndexList();
  }
  void ShowScreen(const std::string& id) override {
    screensAsked.push_back(id);
    if (manager) manager->Show(id);
  }
  void EventSetDifficulty(int32_t dif) override {
    analytics.push_back("SetDifficulty " + std::to_string(dif));
  }
  void EventSetRandom(bool random) override {
    analytics.push_back(std::string("SetRandom ") + (random ? "1" : "0"));
  }
  void EventSetRange(player::Ranges r) override {
    analytics.push_back("SetRange " + std::string(player::RangeName(r)));
  }

  // LevelSelectionHost
  player::RangeProgress* assignCurrentProgress() override {
    if (!data.rangesProgress) data.rangesProgress.emplace();
    return data.rangesProgress->Assign(data.currentRangeName);
  }
  bool DailyChallengeMode() const override { return false; }
  void SetUpGame(const std::string& level, bool daily, bool part) override {
    setUps.emplace_back(level, daily, part);
  }
  bool CheckCanShowMotivation() override { return true; }
  void ShowPopup(const std::string&) override {}
  void HideAfterWait(const std::string&) override {}
  void DisablePlayButton() override {}
};

inline content::QuranIndex& ShippedIndex() {
  static content::QuranIndex index = [] {
    content::QuranIndex i;
    i.loadQuranIndex();
    return i;
  }();
  return index;
}

class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    index = ShippedIndex();
    host = std::make_unique<FakeHost>(scene, index,
                                      player::LoadRangesData(engine::Resources::Default(), index));
    host->data.diffLevel = 1;
    host->selection.setCurrentRange(player::Ranges::FQ);
    host->saves = 0;

    const test_stage::ScreenStage stage =
        test_stage::BuildScreenStage(scene, {"Splash", "menu", "game"}, &pages, "screens");
    engine::SceneObject* canvas = stage.canvas;
    manager = stage.manager;
    host->manager = manager;
    settings = screens::BuildAdvacedSettings(canvas, host.get());
    levels = screens::BuildLevelsScreen(canvas, host.get());
    settings->levelsScreen = levels;
    manager->screens.push_back(settings);
    manager->screens.push_back(levels);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // A press and release over the object, as a finger would.
  void Tap(const engine::SceneObject& o) {
    TapAt(scene, Centre(o), [this] { Frames(1); });
  }
  void Tap(const engine::Component& c) { Tap(c.gameObject()); }
  void Open(const char* id) {
    manager->Show(id);
    Frames(1);
  }

  // What a box shows (the text handed to its shaping, when it has one).
  static std::string Shown(const engine::TextBox& box) {
    if (auto* shaped = box.GetComponent<engine::ArabicShapedText>()) return shaped->fixedText;
    return box.text;
  }

  // Draws the scene at 540 x 960 for a few frames under a stand-in of the game header showing
  // the last header lines asked for, and gives back the pixels. With HEXAYA_SCREENSHOT_DIR set,
  // the picture is also written there as name.png.
  engine::Bitmap Render(const std::string& name, int frames = 15) {
    engine::SceneObject* header = scene.root().FindChild("header");
    if (!header) {
      header = scene.CreateObject("header");
      header->rect.anchoredPosition = {0, 830};
      header->rect.sizeDelta = {1080, 260};
      auto* bar = header->AddComponent<engine::Image>();
      bar->color = engine::Color::Hex(0x163d36);
      bar->raycastTarget = false;
      engine::SceneObject* title = header->AddChild("title");
      title->rect.Stretch();
      auto* box = title->AddComponent<engine::TextBox>();
      box->fontSize = 60;
      box->alignment = engine::TextAlign::Center;
    }
    auto* box = header->FindChild("title")->GetComponent<engine::TextBox>();
    const std::string line =
        host->headers.empty() || host->headers.back().empty() ? "" : host->headers.back()[0];
    box->text = line;
    engine::OffscreenCanvas canvas(540, 960);
    EXPECT_TRUE(canvas.ok());
    if (!canvas.ok()) return {};
    for (int i = 0; i < frames; ++i) scene.Frame(kFrame, &canvas.renderer());
    mapping = canvas.renderer().mapping();
    if (const char* dir = std::getenv("HEXAYA_SCREENSHOT_DIR"))
      canvas.SavePng((std::filesystem::path(dir) / (name + ".png")).string());
    return canvas.ReadPixels();
  }
  // The pixel under a canvas point of the last render.
  engine::Color PixelAt(const engine::Bitmap& px, engine::Vec2 canvasPoint) const {
    engine::Vec2 p = mapping.ToPixel(canvasPoint);
    const uint8_t* c = px.At(int(p.x), int(p.y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  }
  static bool Near(engine::Color a, engine::Color b) {
    auto close = [](float x, float y) { return x - y < 0.04f && y - x < 0.04f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
  }

  engine::Scene scene;
  engine::CanvasMapping mapping;
  content::QuranIndex index;
  std::unique_ptr<FakeHost> host;
  ScreenObjFrameWork::ScreenObjManager* manager = nullptr;
  screens::AdvacedSettings* settings = nullptr;
  screens::LevelsScreenObj* levels = nullptr;
  std::vector<std::string> pages;
};

}  // namespace screens_test
