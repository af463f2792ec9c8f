// One instance per component type, registered in the scene when the component is created.
//
//   class GameManager : public ScreenObjFrameWork::SingletonComponent<GameManager> { ... };
//   GameManager::Instance()->SaveData();
//
// Instance() without a scene uses the scene of the most recently created one-instance
// component; code that holds a scene can pass it explicitly.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/check.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace ScreenObjFrameWork {

// Base of the game's scene components.
class ComponentBase : public engine::Component {
 public:
  // Editor hook; does nothing at run time.
  virtual void GUIEditor() {}
};

namespace detail {
// The root of the scene the one-instance components belong to; reads empty once it is gone.
engine::Ref<engine::SceneObject>& SingletonRoot();
}  // namespace detail

template <class T>
class SingletonComponent : public ComponentBase {
 public:
  bool isInitialized = false;

  // The registered instance; else the first live T in the scene, which is then registered;
  // else null, with a warning.
  static T* Instance(engine::Scene& scene) {
    if (auto* c = scene.Registered(std::type_index(typeid(T)))) return static_cast<T*>(c);
    if (T* found = scene.FindObjectOfType<T>()) {
      scene.Register(std::type_index(typeid(T)), found);
      return found;
    }
    WarnNull();
    return nullptr;
  }
  static T* Instance() {
    engine::SceneObject* root = detail::SingletonRoot().get();
    if (!root) {
      WarnNull();
      return nullptr;
    }
    return Instance(root->scene());
  }
  static bool Exists() {
    engine::SceneObject* root = detail::SingletonRoot().get();
    return root && root->scene().Registered(std::type_index(typeid(T))) != nullptr;
  }

 protected:
  // The creation hook; subclasses that override it call it first.
  void Awake() override { SetInstance(); }

  // Registers this component unless another of its type is registered (that one stays).
  bool SetInstance() {
    detail::SingletonRoot() = &scene().root();
    engine::Component* existing = scene().Registered(std::type_index(typeid(T)));
    HEXAYA_ASSERT(!existing || existing == this,
                  "Instance already set for type " + engine::TypeName(typeid(T)) +
                      "; a scene holds one, so remove the second where it is added "
                      "(the first stays)");
    if (existing && existing != this) return false;
    scene().Register(std::type_index(typeid(T)), this);
    isInitialized = true;
    return true;
  }

 private:
  static void WarnNull() {
    engine::Log::Warning("[SingletonComponent] Returning null instance for component of type " +
                         engine::TypeName(typeid(T)) + ".");
  }
};

}  // namespace ScreenObjFrameWork
