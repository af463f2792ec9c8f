// Weak handles: a Ref<T> reads empty once its target is destroyed, so delayed work never
// touches freed memory.
#pragma once

#include <memory>

#include "engine/check.h"

namespace engine {

// Base of everything a Ref can point at. The token dies with the object.
class Object {
 public:
  Object() : alive_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
  const std::shared_ptr<char>& AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) alive_ = static_cast<const Object*>(target)->AliveToken();
  }
  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  // Only on a live target: a handle that may be empty is tested first (if (ref), ref.get()).
  T* operator->() const {
    T* target = get();
    HEXAYA_ASSERT(target, "the Ref's object is gone or was never set; test the Ref first");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> alive_;
};

}  // namespace engine
