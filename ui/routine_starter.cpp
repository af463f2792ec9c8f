#include "ui/routine_starter.h"

namespace ScreenObjFrameWork {

RoutineStarter* RoutineStarter::Get(engine::Scene& scene) {
  engine::SceneObject* holder = scene.root().FindChild("routine");
  if (holder)
    if (auto* s = holder->GetComponent<RoutineStarter>()) {
      holder->SetActive(true);  // routines only run on active objects
      return s;
    }
  if (!holder) holder = scene.CreateObject("routine");
  holder->rect.sizeDelta = {0, 0};  // draws nothing and takes no touches
  return holder->AddComponent<RoutineStarter>();
}

engine::RoutineId RoutineStarter::Run(engine::Scene& scene, engine::Routine routine) {
  return Get(scene)->StartRoutine(std::move(routine));
}

}  // namespace ScreenObjFrameWork
