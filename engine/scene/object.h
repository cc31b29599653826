// Object: a node of the scene graph, with a transform and components.
//
// Owned by its Scene; create objects through Scene::CreateObject or a
// template, remove them with Scene::Remove (takes effect at the end of the
// frame, children included). A hidden object (SetActive(false)) and all its
// children are neither updated nor drawn. Transforms are stored locally
// (position, rotation, scale relative to the parent); world values are
// computed by walking up the parents.
//
// World matrices are cached until the object or an ancestor changes (see
// ChangeStamp). Not here: non-uniform scale under rotation (world rotation
// ignores parent scale; uniform scale is all the engine supports).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

class Object;
class Scene;

// Told when a watched object's local transform, shown flag or parent
// changes, which moves its ChangeStamp and those of all its descendants on.
class TouchWatcher {
 public:
  // `object` changed; called from inside the change, so read nothing of it here.
  virtual void Touched(const Object& object) = 0;

 protected:
  ~TouchWatcher() = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Tag() const { return tag_; }
  // A new tag moves the tree stamps, as a new name does, and counts as a
  // change of the object (Touch): physics hears by tags.
  void SetTag(std::string tag);
  Scene& GetScene() const { return *scene_; }
  ObjectHandle Handle() const { return handle_; }
  // True once Scene::Remove was called for it or an ancestor.
  bool PendingRemoval() const;

  // Kept across scene loads (like a menu that outlives the level): a root
  // object with this flag stays, children and all, when a scene load clears
  // the scene; its components are neither rebuilt nor started again and its
  // timed sequences run on. It goes only when removed, or with the scene.
  // Only roots are kept: on an object with a parent the flag does nothing.
  void SetKeepOnLoad(bool keep) { keepOnLoad_ = keep; }
  bool KeepOnLoad() const { return keepOnLoad_; }

  // Shown/hidden. Hidden objects and their children do not update or draw.
  void SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Touch();
    ++Component::activationClock_;
  }
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;

  // Local transform, relative to the parent.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
  }
  // Local Euler angles in degrees (Z, X, Y order), each read back in [0, 360).
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World transform.
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;
  // Local-to-world matrix (translation, rotation, scale of every ancestor).
  glm::mat4 WorldMatrix() const;
  // A stamp that changes whenever this object's or an ancestor's local
  // transform, shown flag or parent changes, and never repeats: systems that
  // mirror world poses (physics) skip the objects whose stamp stayed put.
  uint64_t ChangeStamp() const;
  // A stamp that changes whenever an object joins or leaves this object's
  // subtree or an object of it is renamed, re-tagged or gains a component, and never
  // repeats (see Scene::StructureStamp): walks of the subtree for components
  // can be kept while it stays put.
  uint64_t TreeStamp() const { return treeStamp_; }
  // The one watcher told of this object's changes (physics, for its still
  // colliders); null for none. It must outlive the object.
  void SetTouchWatcher(TouchWatcher* watcher) { watcher_ = watcher; }
  // World directions of local +z, +x, +y.
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  // Moves by `delta` in world space.
  void Translate(const glm::vec3& delta) { SetPosition(Position() + delta); }
  // Turns so that forward points at `target`, keeping world up up.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
  // World point of a local point, and back.
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Hierarchy.
  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  // Re-parents (null: a root). With keepWorld the world placement stays; without
  // it the local values stay and the world placement follows the new parent.
  // Refuses (returns false) to make an object its own ancestor.
  bool SetParent(Object* parent, bool keepWorld = true);
  // A direct child by name, or null.
  Object* FindChild(std::string_view name) const;
  // A descendant by path relative to this object ("Body/Arm"), or null.
  Object* FindPath(std::string_view path) const;
  // The first descendant (depth first, not this object) with this name, or null.
  Object* FindDescendant(std::string_view name) const;
  // The topmost ancestor (this object if it has no parent).
  Object* Root();
  // "Level/Door" style path from the scene root.
  std::string Path() const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->hearsTriggers_ = kHearsTriggers<T>;
    c->exactType_ = ComponentTypeKey<T>();
    T& ref = *c;
    Attach(std::move(c), {}, /*awakeNow=*/true);
    return ref;
  }
  // Adds an already created component (from the registry); `typeName` is kept.
  // Awake is not called: the template loader calls it once the copy is built.
  Component& AddComponent(std::unique_ptr<Component> c, std::string typeName);
  // Calls Awake on every component of this object and its children not yet awake.
  void AwakeAll();
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (T* t = As<T>(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (Object* child : children_) {
      if (!includeHidden && !child->ActiveSelf()) continue;
      if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = true) const {
    for (const auto& c : components_) {
      if (T* t = As<T>(*c)) out.push_back(t);
    }
    for (Object* child : children_) {
      if (!includeHidden && !child->ActiveSelf()) continue;
      child->GetComponentsInChildren(out, includeHidden);
    }
  }
  // The component registered under this type name, or null.
  Component* GetComponentByName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  // `c` as a T, or null. Its exact type known, a match is a compare, and a
  // final T that does not match is no T: the dynamic_cast (slow: it compares
  // type names up the class chain) only for a base class or an unknown type.
  template <class T>
  static T* As(Component& c) {
    if (c.exactType_ == ComponentTypeKey<std::remove_cv_t<T>>()) return static_cast<T*>(&c);
    if constexpr (std::is_final_v<T>) {
      if (c.exactType_ != nullptr) return nullptr;
    }
    return dynamic_cast<T*>(&c);
  }
  Object(Scene& scene, ObjectHandle handle, std::string name);
  void Attach(std::unique_ptr<Component> c, std::string typeName, bool awakeNow);
  void Touch() {
    changeStamp_ = ++stampClock_;
    if (watcher_) watcher_->Touched(*this);
  }

  static uint64_t stampClock_;  // shared by all scenes; only ever grows

  Scene* scene_;
  // Read together by every walk up the parents (ChangeStamp, ActiveInHierarchy).
  Object* parent_ = nullptr;
  uint64_t changeStamp_ = ++stampClock_;
  TouchWatcher* watcher_ = nullptr;
  bool active_ = true;
  bool removed_ = false;
  bool keepOnLoad_ = false;
  // ActiveInHierarchy as last worked out, valid while Component's activation
  // clock (moved by every change of a shown flag or a parent) equals activeClock_.
  mutable bool activeInHierarchy_ = true;
  mutable uint64_t activeClock_ = ~uint64_t{0};
  ObjectHandle handle_;
  uint64_t treeStamp_ = 0;
  size_t nameSlot_ = 0;  // its place among the scene's objects of its name
  std::string name_;
  std::string tag_ = "Untagged";
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // World matrix and its inverse, valid while ChangeStamp() equals their stamp.
  mutable uint64_t worldStamp_ = 0;
  mutable uint64_t inverseStamp_ = 0;
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 inverseWorld_{1.0f};
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
