// A vertical list with one placeholder per data object; only placeholders inside the viewport
// hold a real item (taken from a pool), and one item at a time can open to a greater height.
//
// The container (the scroll view's content) gets a VerticalLayout and is anchored to the
// viewport's top edge; items are stretched over their placeholders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/widgets_layout.h"
#include "engine/widgets_scroll.h"
#include "ui/object_pool.h"
#include "ui/routine_starter.h"
#include "ui/ui_animation.h"

namespace ScreenObjFrameWork {

// Shows a vertical list in which each data object has an empty placeholder, while real items exist
// only for the placeholders in view. Setup builds the placeholders and listens to the scroll view;
// each scroll or Relayout compares their bounds with the viewport, and Place and Release move
// items between them and the pool. Opening or closing an item animates its placeholder's height
// with scrolling switched off. A routine lays the list out each frame until the height animations
// have reported their end. Callbacks and the routine hold a Ref to the handler, so they do nothing
// once it is gone.
template <class T>
class ExpandableListHandler;

// Base class for a row. One object serves many data objects in turn, so an override of Setup has
// to overwrite everything the previous data left behind.
template <class T>
class ExpandableListItem : public engine::Component {
 public:
  // Position in dataObjects, written by Place. It is -1 before the first placement and keeps its
  // old value while the item waits in the pool.
  int Index = -1;
  bool IsExpanded = false;
  // Non-owning back pointer set by Place. The type is written with its namespace because the
  // member has the same name as the template.
  ScreenObjFrameWork::ExpandableListHandler<T>* ExpandableListHandler = nullptr;

  // Called once, when the pool makes this item.
  virtual void Initialize(const T& /*data*/) {}
  // Fills the item for a data object each time it is placed.
  virtual void Setup(const T& data, bool isExpanded) = 0;
  // Runs when the closing starts, not when its animation ends, and only if the item is in view at
  // that moment.
  virtual void Collapsed() {}
  // Called when the item leaves the viewport and goes back to the pool.
  virtual void Removed() {}

  // The height is added to the template's own: a row of 100 with 200 extra opens to 300.
  void Expand(float extraHeight) {
    if (ExpandableListHandler) ExpandableListHandler->ExpandListItem(Index, extraHeight);
  }
  void Collapse() {
    if (ExpandableListHandler) ExpandableListHandler->CollapseListItem(Index, false);
  }
};

template <class T>
class ExpandableListHandler : public engine::Object {
 public:
  using Item = ExpandableListItem<T>;

  // Shares its indices with listItemPlaceholders and items_. After adding or removing entries,
  // call Setup again, since only Setup brings the three to the same length.
  std::vector<T> dataObjects;
  engine::Template listItemPrefab;
  engine::Ref<engine::SceneObject> listContainer;
  engine::Ref<engine::ScrollView> listScrollRect;
  float expandAnimDuration = 0.3f;
  ObjectPool listItemPool;
  std::vector<engine::Ref<engine::SceneObject>> listItemPlaceholders;
  // First and last index in view, both -1 when none is. UpdateVisibleItems works them out afresh
  // on each pass.
  int topItemIndex = -1;
  int bottomItemIndex = -1;
  int expandedItemIndex = -1;
  // Full height of the opened placeholder, with the template's height included.
  float expandedHeight = 0;
  std::function<void(Item*)> OnItemCreated;
  bool IsExpandingOrCollapsing = false;

  ExpandableListHandler(std::vector<T> data, engine::Template itemTemplate,
                        engine::SceneObject* container, engine::ScrollView* scroll,
                        float expandDuration)
      : dataObjects(std::move(data)),
        listItemPrefab(std::move(itemTemplate)),
        listContainer(container),
        listScrollRect(scroll),
        expandAnimDuration(expandDuration) {}

  // Builds the placeholders and shows the items in view.
  void Setup();
  // Returns every item to the pool and removes the placeholders.
  void Reset();
  // Fills the shown items again from their data.
  void Refresh();
  void ExpandListItem(int index, float extraHeight);
  void CollapseListItem(int index, bool isExpandingNewItem);

  // The item shown for this data index, or null.
  Item* ItemAt(int index) const {
    // Null has two meanings: the index is out of range, or its placeholder is currently out of
    // view.
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
  }
  float TemplateHeight() const { return templateSize_.y; }
  // Lays the list out and updates which placeholders hold items.
  void Relayout();

 private:
  void UpdateVisibleItems();
  void Place(int index);
  void Release(int index);
  void StartAnimationWatch();
  void AnimationDone();
  static engine::Routine WatchWhileAnimating(engine::Ref<ExpandableListHandler> self);
  bool Valid(int index) const { return index >= 0 && size_t(index) < listItemPlaceholders.size(); }

  std::vector<engine::Ref<Item>> items_;
  engine::Vec2 templateSize_{0, 0};
  // Survives Reset, so a later Setup does not add a second listener to the same scroll view.
  bool subscribed_ = false;
  bool watching_ = false;
  // Height animations still to finish. The container's position animation is not counted.
  int pendingAnimations_ = 0;
};

// ------------------------------------------------------------------------------ implementation

template <class T>
void ExpandableListHandler<T>::Setup() {
  engine::SceneObject* container = listContainer.get();
  engine::ScrollView* scroll = listScrollRect.get();
  if (!container || !scroll) {
    engine::Log::Error("expandable list needs a container and a scroll view");
    return;
  }
  if (!listItemPlaceholders.empty()) Reset();
  if (!listItemPool.parent) {
    // Pooled items are kept beside the container where possible; as its children they could be
    // laid out as rows of the list.
    engine::SceneObject* poolParent = container->parent() ? container->parent() : container;
    listItemPool = ObjectPool(listItemPrefab, 0, poolParent);
  }
  if (templateSize_.y <= 0) {
    // Measured on a throw-away copy, so that every pooled item is made (and initialised) when
    // it is first placed.
    engine::SceneObject* probe =
        engine::Templates::Instantiate(listItemPrefab, listItemPool.parent.get());
    if (!probe) return;
    templateSize_ = probe->Size();
    probe->SetActive(false);
    probe->Destroy();
  }
  auto* layout = container->GetComponent<engine::VerticalLayout>();
  if (!layout) layout = container->AddComponent<engine::VerticalLayout>();
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  layout->fitHeight = true;
  // With anchor and pivot at the top edge, an anchored y of 0 shows the start of the list and
  // larger values move it up. ExpandListItem relies on this for its offset.
  container->rect.anchorMin = {0, 1};
  container->rect.anchorMax = {1, 1};
  container->rect.pivot = {0.5f, 1};
  for (size_t i = 0; i < dataObjects.size(); ++i) {
    engine::SceneObject* ph = container->AddChild("placeholder " + std::to_string(i));
    ph->rect.sizeDelta = templateSize_;
    listItemPlaceholders.push_back(ph);
  }
  items_.assign(dataObjects.size(), {});
  if (!subscribed_) {
    subscribed_ = true;
    // The scroll view may outlive the handler, so the listener holds a Ref and not a bare this.
    engine::Ref<ExpandableListHandler> self(this);
    scroll->onValueChanged.AddListener([self](engine::Vec2) {
      if (auto* h = self.get()) h->UpdateVisibleItems();
    });
  }
  Relayout();
}

template <class T>
void ExpandableListHandler<T>::Reset() {
  // Items are children of their placeholders and have to go back to the pool before those are
  // destroyed.
  for (size_t i = 0; i < items_.size(); ++i) Release(int(i));
  for (auto& ph : listItemPlaceholders)
    if (auto* o = ph.get()) o->Destroy();
  listItemPlaceholders.clear();
  items_.clear();
  expandedItemIndex = -1;
  expandedHeight = 0;
  topItemIndex = bottomItemIndex = -1;
  IsExpandingOrCollapsing = false;
  pendingAnimations_ = 0;
  // A reset may come in the middle of an animation, while scrolling is switched off.
  if (auto* s = listScrollRect.get()) s->SetEnabled(true);
}

template <class T>
void ExpandableListHandler<T>::Refresh() {
  // Items out of view are skipped; they read the current data when they are next placed.
  for (size_t i = 0; i < items_.size(); ++i)
    if (Item* item = items_[i].get()) item->Setup(dataObjects[i], int(i) == expandedItemIndex);
}

template <class T>
void ExpandableListHandler<T>::Relayout() {
  // Visibility is judged from the placeholders' bounds, which are correct only after the layout
  // has run.
  if (auto* c = listContainer.get()) engine::RebuildLayoutTree(*c);
  UpdateVisibleItems();
}

template <class T>
void ExpandableListHandler<T>::UpdateVisibleItems() {
  engine::ScrollView* scroll = listScrollRect.get();
  if (!scroll) return;
  engine::SceneObject* view = scroll->Viewport();
  engine::Vec2 vMin = view->LocalMin(), vMax = vMin + view->Size();
  topItemIndex = bottomItemIndex = -1;
  for (size_t i = 0; i < listItemPlaceholders.size(); ++i) {
    engine::SceneObject* ph = listItemPlaceholders[i].get();
    if (!ph) continue;
    engine::Vec2 mn, mx;
    engine::RectBoundsIn(*ph, *view, mn, mx);
    // Strict comparisons leave out a row that merely touches the edge: with a viewport from -500
    // to 0, a row from -600 to -500 holds no item.
    bool inView = mx.y > vMin.y && mn.y < vMax.y;
    if (inView) {
      if (topItemIndex < 0) topItemIndex = int(i);
      bottomItemIndex = int(i);
      Place(int(i));
    } else {
      Release(int(i));
    }
  }
}

template <class T>
void ExpandableListHandler<T>::Place(int index) {
  // A row that stays in view keeps its item, so scrolling does not call Setup on it again.
  if (items_[size_t(index)]) return;
  bool created = false;
  engine::SceneObject* o = listItemPool.GetObject(&created);
  if (!o) return;
  Item* item = o->GetComponent<Item>();
  if (!item) {
    engine::Log::Error("expandable list template has no list item component");
    listItemPool.ReturnObjectToPool(o);
    return;
  }
  o->SetParent(listItemPlaceholders[size_t(index)].get());
  // Stretched over its placeholder, the item follows the height that the animation gives to the
  // placeholder.
  o->rect.Stretch();
  item->Index = index;
  item->ExpandableListHandler = this;
  // Worked out again at each placement, so an opened row that left the view comes back opened.
  item->IsExpanded = index == expandedItemIndex;
  // Stored before the hooks below run, so ItemAt already finds the item from inside them.
  items_[size_t(index)] = item;
  const T& data = dataObjects[size_t(index)];
  if (created) {
    item->Initialize(data);
    if (OnItemCreated) OnItemCreated(item);
  }
  item->Setup(data, item->IsExpanded);
}

template <class T>
void ExpandableListHandler<T>::Release(int index) {
  Item* item = items_[size_t(index)].get();
  // Emptied before the hook and the return to the pool, so ItemAt gives null for this index while
  // Removed runs.
  items_[size_t(index)] = {};
  if (!item) return;
  item->Removed();
  listItemPool.ReturnObjectToPool(&item->gameObject());
}

template <class T>
void ExpandableListHandler<T>::ExpandListItem(int index, float extraHeight) {
  engine::ScrollView* scroll = listScrollRect.get();
  engine::SceneObject* container = listContainer.get();
  if (!Valid(index) || !scroll || !container) return;
  // Passing true makes the call start only the closing animation; the open index, the scroll lock
  // and the watch routine are handled here.
  if (expandedItemIndex != -1) CollapseListItem(expandedItemIndex, true);
  IsExpandingOrCollapsing = true;
  float target = templateSize_.y + extraHeight;

  // Centre the item as the list will be once every animation ends: only it is taller.
  auto* layout = container->GetComponent<engine::VerticalLayout>();
  float padTop = layout ? layout->padding.top : 0, padBottom = layout ? layout->padding.bottom : 0;
  float spacing = layout ? layout->spacing : 0;
  float n = float(listItemPlaceholders.size());
  float top = padTop + float(index) * (templateSize_.y + spacing);
  float finalHeight = padTop + padBottom + n * templateSize_.y + (n - 1) * spacing + extraHeight;
  float viewH = scroll->Viewport()->Size().y;
  // Example with rows of 100, spacing 10, no padding, 10 rows, 200 extra and a viewport of 500:
  // row 4 starts at 440, so the offset is 440 + 150 - 250 = 340. Row 0 would give -100 and is held
  // at 0; row 9 would give 890 and is held at 1290 - 500 = 790. The inner max keeps the upper
  // limit from falling below 0 when the list is shorter than the viewport.
  float offset =
      std::clamp(top + target * 0.5f - viewH * 0.5f, 0.0f, std::max(0.0f, finalHeight - viewH));
  if (UIAnimation* a = UIAnimation::PositionY(container, offset, expandAnimDuration)) a->Play();

  expandedItemIndex = index;
  expandedHeight = target;
  if (Item* item = ItemAt(index)) item->IsExpanded = true;
  if (UIAnimation* a = UIAnimation::Height(listItemPlaceholders[size_t(index)].get(), target,
                                           expandAnimDuration)) {
    // Counted before Play, so AnimationDone always finds this run included.
    ++pendingAnimations_;
    engine::Ref<ExpandableListHandler> self(this);
    a->OnAnimationFinished = [self](engine::SceneObject*) {
      if (auto* h = self.get()) h->AnimationDone();
    };
    a->Play();
  }
  // Ends any remaining glide; an active scroll view could otherwise move the container against the
  // position animation.
  scroll->StopMovement();
  scroll->SetEnabled(false);
  StartAnimationWatch();
}

template <class T>
void ExpandableListHandler<T>::CollapseListItem(int index, bool isExpandingNewItem) {
  engine::ScrollView* scroll = listScrollRect.get();
  if (!Valid(index) || !scroll) return;
  if (UIAnimation* a = UIAnimation::Height(listItemPlaceholders[size_t(index)].get(),
                                           templateSize_.y, expandAnimDuration)) {
    ++pendingAnimations_;
    engine::Ref<ExpandableListHandler> self(this);
    a->OnAnimationFinished = [self](engine::SceneObject*) {
      if (auto* h = self.get()) h->AnimationDone();
    };
    a->Play();
  }
  if (Item* item = ItemAt(index)) {
    item->IsExpanded = false;
    item->Collapsed();
  }
  if (!isExpandingNewItem) {
    // The open index is cleared only if it is this row, so closing another one leaves it alone.
    if (expandedItemIndex == index) expandedItemIndex = -1;
    IsExpandingOrCollapsing = true;
    scroll->StopMovement();
    scroll->SetEnabled(false);
    StartAnimationWatch();
  }
}

template <class T>
void ExpandableListHandler<T>::AnimationDone() {
  // Switching from row 2 to row 5 starts two height animations. The first to finish leaves 1 and
  // returns here; the second brings the count to 0 and unlocks the list.
  if (--pendingAnimations_ > 0) return;
  pendingAnimations_ = 0;
  IsExpandingOrCollapsing = false;
  if (auto* s = listScrollRect.get()) s->SetEnabled(true);
  Relayout();
}

template <class T>
void ExpandableListHandler<T>::StartAnimationWatch() {
  // One routine serves overlapping animations, because it runs until IsExpandingOrCollapsing is
  // false.
  if (watching_) return;
  engine::SceneObject* c = listContainer.get();
  if (!c) return;
  watching_ = true;
  // If the routine cannot be started the flag is taken back, so that the next expansion can try
  // again.
  if (!RoutineStarter::Run(c->scene(), WatchWhileAnimating(this))) watching_ = false;
}

// Lays the list out at the end of every frame while heights are animating.
template <class T>
engine::Routine ExpandableListHandler<T>::WatchWhileAnimating(
    engine::Ref<ExpandableListHandler> self) {
  for (;;) {
    co_await engine::EndOfFrame{};
    // Fetched again after every wait, since the handler may have been destroyed while the routine
    // slept. The Ref is a by-value parameter and so lives as long as the coroutine.
    ExpandableListHandler* h = self.get();
    if (!h) co_return;
    h->Relayout();
    // Tested after the layout, so the frame in which the animations end is still laid out with the
    // final heights.
    if (!h->IsExpandingOrCollapsing) {
      h->watching_ = false;
      co_return;
    }
  }
}

}  // namespace ScreenObjFrameWork
