/*
 * Lends out arrows and trails from two pools that share one routine, Register. The active flag is
 * the only record of what is in use: Register activates what it returns, and whoever hides an item
 * frees it for the next caller. Templates come from the scene's TemplateContainer and are needed
 * only when no hidden item is left.
 */
#include "board/effects/EffectManager.h"

#include <algorithm>
#include <string>

#include "board/effects/TemplateContainer.h"
#include "engine/log.h"
#include "engine/widgets.h"

namespace board {

// Made again if the earlier holder is gone, so the reference is checked on each call.
engine::SceneObject* EffectManager::Holder(engine::Ref<engine::SceneObject>& holder,
                                           const char* holderName) {
  if (!holder) {
    engine::SceneObject* o = gameObject().AddChild(holderName);
    o->rect.localScale = {1, 1};
    holder = o;
  }
  return holder.get();
}

template <class T>
T* EffectManager::Register(std::vector<engine::Ref<T>>& pool,
                           engine::Ref<engine::SceneObject>& holder, const char* holderName,
                           const engine::Template* tmpl, const char* what) {
  engine::SceneObject* parent = Holder(holder, holderName);
  // Items destroyed from outside leave the pool.
  std::erase_if(pool, [](const engine::Ref<T>& r) { return !r || r->gameObject().IsDestroyed(); });
  // Every reference left after the clean-up above is live, so the loop uses them unchecked.
  for (auto& item : pool) {
    if (!item->gameObject().activeSelf()) {
      item->gameObject().SetActive(true);
      return item.get();
    }
  }
  if (!tmpl || !*tmpl) {
    engine::Log::Error(std::string("EffectManager: no ") + what + " template to clone");
    return nullptr;
  }
  T* made = engine::Templates::Instantiate<T>(*tmpl, parent);
  if (!made) {
    engine::Log::Error(std::string("EffectManager: the ") + what + " template made no " + what);
    return nullptr;
  }
  // A clone left inactive would count as free and be lent out twice.
  made->gameObject().SetActive(true);
  pool.push_back(made);
  return made;
}

ArrowDirectionObj* EffectManager::RegisterArrowDirection() {
  TemplateContainer* templates = TemplateContainer::Instance(scene());
  return Register(arrowDirectionObjs, arrowDirectionContainer, ARROW_CONTAINER_NAME,
                  templates ? &templates->arrowDirectionObjTemplate : nullptr, "arrow");
}

CurveMove* EffectManager::RegisterTrail() {
  TemplateContainer* templates = TemplateContainer::Instance(scene());
  return Register(trails, trailContainer, TRAIL_CONTAINER_NAME,
                  templates ? &templates->trailTemplate : nullptr, "trail");
}

// Cells are not told: one that showed an arrow keeps its reference until HideArrow.
void EffectManager::HideAllArrowDirection() {
  for (auto& a : arrowDirectionObjs)
    if (a) a->gameObject().SetActive(false);
}

void EffectManager::HideAllTrail() {
  for (auto& t : trails)
    if (t) t->gameObject().SetActive(false);
}

}  // namespace board
