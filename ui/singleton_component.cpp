/*
 * Holds the one scene-root reference shared by all SingletonComponent types.
 */
#include "ui/singleton_component.h"

namespace ScreenObjFrameWork::detail {

engine::Ref<engine::SceneObject>& SingletonRoot() {
  static engine::Ref<engine::SceneObject> root;
  return root;
}

}  // namespace ScreenObjFrameWork::detail
