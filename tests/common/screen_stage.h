// The stage screen tests build on, set as the app's builder sets it: a stretched canvas holding
// the screen manager (home "menu", splash "Splash"), which notes each page entered, and plain
// screens standing in for the ones a test does not build.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "ui/screen_obj.h"

namespace test_stage {

struct ScreenStage {
  engine::SceneObject* canvas = nullptr;
  ScreenObjFrameWork::ScreenObjManager* manager = nullptr;
};

// A plain screen `id` on the stage's canvas, at the end of the manager's list.
inline ScreenObjFrameWork::ScreenObj* AddPlainScreen(const ScreenStage& stage, const char* id) {
  engine::SceneObject* o = stage.canvas->AddChild(id);
  o->rect.Stretch();
  auto* screen = o->AddComponent<ScreenObjFrameWork::ScreenObj>();
  screen->id = id;
  stage.manager->screens.push_back(screen);
  return screen;
}

// `pages`, when given, collects the pages entered, in order.
inline ScreenStage BuildScreenStage(engine::Scene& scene,
                                    std::initializer_list<const char*> plainScreens,
                                    std::vector<std::string>* pages = nullptr,
                                    const char* canvasName = "canvas") {
  ScreenStage stage;
  stage.canvas = scene.CreateObject(canvasName);
  stage.canvas->rect.Stretch();
  stage.manager = stage.canvas->AddComponent<ScreenObjFrameWork::ScreenObjManager>();
  stage.manager->homeScreenId = "menu";
  stage.manager->splashScreenId = "Splash";
  if (pages)
    stage.manager->onEnterPage = [pages](const std::string& page) { pages->push_back(page); };
  for (const char* id : plainScreens) AddPlainScreen(stage, id);
  return stage;
}

}  // namespace test_stage
