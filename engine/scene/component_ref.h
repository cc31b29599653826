// ComponentRef: a component held past a frame, safe once its object is removed.
//
// Keeps the component's object handle beside the pointer; Scene::Resolve
// answers null as soon as the object is gone, so a stale pointer is never
// followed. Components are never removed from a live object, so the object's
// liveness is the component's. Like an ObjectHandle, it is resolved each time
// it is used, and Scene::Resolve is the only way to reach the component.
//
// Not here: finding the component (Object::GetComponent), holding an object
// without a component (handle.h).
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace engine {

class Scene;

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component) { Set(component); }  // NOLINT: implicit, like a pointer

  // Holds `component` (null: nothing); it stays owned by its object.
  void Set(T* component) {
    component_ = component;
    object_ = component ? component->GetObject().Handle() : ObjectHandle{};
  }
  void Reset() { Set(nullptr); }
  // True when nothing was set (a set reference whose object is gone is not empty).
  bool Empty() const { return component_ == nullptr; }

 private:
  friend class Scene;
  T* component_ = nullptr;
  ObjectHandle object_;
};

}  // namespace engine
