// Pools of the direction arrows and the booster trails: an item is taken by activating it and
// given back by deactivating it, so a hidden item is reused before a new one is cloned.
#pragma once

#include <vector>

#include "board/effects/ArrowDirectionObj.h"
#include "board/effects/CurveMove.h"
#include "engine/scene.h"
#include "ui/singleton_component.h"

namespace board {

class EffectManager : public ScreenObjFrameWork::SingletonComponent<EffectManager> {
 public:
  std::vector<engine::Ref<ArrowDirectionObj>> arrowDirectionObjs;
  std::vector<engine::Ref<CurveMove>> trails;
  engine::Ref<engine::SceneObject> arrowDirectionContainer;  // made on first use
  engine::Ref<engine::SceneObject> trailContainer;           // made on first use

  static constexpr const char* ARROW_CONTAINER_NAME = "Arrow_Direction_Container";
  static constexpr const char* TRAIL_CONTAINER_NAME = "Trail_Effect_Container";

  // An active arrow: the first hidden pooled one, else a new clone of the arrow template.
  // Null (logged) when there is no usable template.
  ArrowDirectionObj* RegisterArrowDirection();
  // The same for trails and the trail template.
  CurveMove* RegisterTrail();
  void HideAllArrowDirection();
  void HideAllTrail();

 private:
  engine::SceneObject* Holder(engine::Ref<engine::SceneObject>& holder, const char* holderName);
  template <class T>
  T* Register(std::vector<engine::Ref<T>>& pool, engine::Ref<engine::SceneObject>& holder,
              const char* holderName, const engine::Template* tmpl, const char* what);
};

}  // namespace board
