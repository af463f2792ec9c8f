/*
 * Keeps every object it builds in one list with an in-use flag, so handing out and returning
 * change a flag and visibility, not the list. The list grows when no free entry is left, and
 * shrinks when destroyed objects are purged or the whole pool is destroyed. Build needs a living
 * parent.
 */
#include "ui/object_pool.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/widgets.h"

namespace ScreenObjFrameWork {

ObjectPool::ObjectPool(engine::Template tmpl, int initialCount, engine::SceneObject* p,
                       PoolBehaviour behaviour)
    : objectTemplate(std::move(tmpl)), parent(p), poolBehaviour(behaviour) {
  // A failed build is skipped, so the pool may start with fewer than initialCount objects.
  for (int i = 0; i < initialCount; ++i)
    if (engine::SceneObject* o = Build()) {
      Hide(*o);
      pooled_.push_back({o, false});
    }
}

engine::SceneObject* ObjectPool::Build() {
  if (!parent) {
    engine::Log::Error("object pool has no parent object");
    return nullptr;
  }
  return engine::Templates::Instantiate(objectTemplate, parent.get());
}

// In fade group mode the object stays active, so input has to be switched off along with the
// alpha.
void ObjectPool::Hide(engine::SceneObject& o) {
  if (poolBehaviour == PoolBehaviour::GameObject) {
    o.SetActive(false);
    return;
  }
  auto* g = o.GetComponent<engine::FadeGroup>();
  if (!g) g = o.AddComponent<engine::FadeGroup>();
  g->alpha = 0;
  g->interactable = false;
  g->blocksRaycasts = false;
}

void ObjectPool::Reveal(engine::SceneObject& o) {
  if (poolBehaviour == PoolBehaviour::GameObject) {
    o.SetActive(true);
    return;
  }
  if (auto* g = o.GetComponent<engine::FadeGroup>()) {
    g->alpha = 1;
    g->interactable = true;
    g->blocksRaycasts = true;
  }
}

engine::SceneObject* ObjectPool::GetObject(bool* created) {
  // Entries whose object has been destroyed read as null; they go first because the loop below
  // dereferences what it finds.
  std::erase_if(pooled_, [](const Entry& e) { return !e.object; });
  for (auto& e : pooled_)
    if (!e.inUse) {
      e.inUse = true;
      Reveal(*e.object);
      if (created) *created = false;
      return e.object.get();
    }
  // A new object is not passed through Reveal: it appears as the template made it.
  engine::SceneObject* o = Build();
  if (created) *created = o != nullptr;
  if (o) pooled_.push_back({o, true});
  return o;
}

void ObjectPool::ReturnObjectToPool(engine::SceneObject* o) {
  for (auto& e : pooled_)
    if (e.object.get() == o) {
      e.inUse = false;
      // A borrower may have moved the object elsewhere, so it goes back under the pool's parent.
      if (parent && o->parent() != parent.get()) o->SetParent(parent.get());
      Hide(*o);
      return;
    }
}

void ObjectPool::ReturnAllObjectsToPool() {
  for (auto& e : pooled_)
    if (e.object && e.inUse) ReturnObjectToPool(e.object.get());
}

// Objects still in use are destroyed too, so borrowers must drop their pointers.
void ObjectPool::DestroyAllObjects() {
  for (auto& e : pooled_)
    if (auto* o = e.object.get()) o->Destroy();
  pooled_.clear();
}

// Destroyed objects are not counted here, though Size() includes them until the next GetObject.
size_t ObjectPool::InUse() const {
  return size_t(std::count_if(pooled_.begin(), pooled_.end(),
                              [](const Entry& e) { return e.object && e.inUse; }));
}

}  // namespace ScreenObjFrameWork
