// Ref: a component held past a frame, safe once its object is removed.
//
// Keeps the component's object handle beside the pointer; Get answers null
// as soon as the object is gone, so a stale pointer is never followed.
// Components are never removed from a live object, so the object's liveness
// is the component's.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace game {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component) { Set(component); }  // NOLINT: implicit, like a pointer

  void Set(T* component) {
    component_ = component;
    object_ = component ? component->GetObject().Handle() : engine::ObjectHandle{};
  }
  void Reset() { Set(nullptr); }
  // The component while its object lives, else null.
  T* Get(const engine::Scene& scene) const { return scene.Resolve(object_) ? component_ : nullptr; }
  bool Empty() const { return component_ == nullptr; }

 private:
  T* component_ = nullptr;
  engine::ObjectHandle object_;
};

}  // namespace game
