// A pool of objects built from one template: handed out, returned, reused.
#pragma once

#include <vector>

#include "engine/scene.h"

namespace ScreenObjFrameWork {

class ObjectPool {
 public:
  // 0: a pooled object is deactivated; 1: it stays active, hidden through its fade group.
  enum class PoolBehaviour { GameObject = 0, CanvasGroup = 1 };

  ObjectPool() = default;
  ObjectPool(engine::Template objectTemplate, int initialCount, engine::SceneObject* parent,
             PoolBehaviour behaviour = PoolBehaviour::GameObject);

  engine::Template objectTemplate;
  engine::Ref<engine::SceneObject> parent;  // where returned objects wait
  PoolBehaviour poolBehaviour = PoolBehaviour::GameObject;

  // A free pooled object or a new one; created tells which. Null when the template fails.
  engine::SceneObject* GetObject(bool* created = nullptr);
  // Hides the object and keeps it for reuse; objects not from this pool are ignored.
  void ReturnObjectToPool(engine::SceneObject* o);
  void ReturnAllObjectsToPool();
  void DestroyAllObjects();
  size_t Size() const { return pooled_.size(); }
  size_t InUse() const;

 private:
  struct Entry {
    engine::Ref<engine::SceneObject> object;
    bool inUse = false;
  };
  engine::SceneObject* Build();
  void Hide(engine::SceneObject& o);
  void Reveal(engine::SceneObject& o);
  std::vector<Entry> pooled_;
};

}  // namespace ScreenObjFrameWork
