/*
 * Implements the transform, hierarchy and component handling of a scene node. Setters store local
 * values and call Touch, which takes a new number from a shared clock; world values are worked out
 * on request by going up the parents, and matrices are reused while the largest stamp on that
 * chain stays the same. Shown state is cached the same way against the activation clock. Changes
 * of name, tag, parent or components are also reported to the scene, so a new mutator has to move
 * whichever of these its change affects.
 */
#include "engine/scene/object.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/registry.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"

namespace engine {

// Stamps are taken with a pre-increment, so the first is 1 and the caches' initial stamp of 0
// matches no object: the first WorldMatrix call computes.
uint64_t Object::stampClock_ = 0;

Object::Object(Scene& scene, ObjectHandle handle, std::string name)
    : scene_(&scene), handle_(handle), name_(std::move(name)) {}

Object::~Object() = default;

void Object::SetName(std::string name) {
  if (name == name_) return;
  // Has to come before the assignment, while name_ is still the name the object is indexed under.
  scene_->UnindexName(*this);
  name_ = std::move(name);
  scene_->IndexName(*this);
  scene_->NoteStructureChange(this);
}

void Object::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  scene_->NoteStructureChange(this);
  // Physics hears by tags: its still colliders on this object look again.
  Touch();
}

bool Object::PendingRemoval() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (o->removed_) return true;
  }
  return false;
}

bool Object::ActiveInHierarchy() const {
  // Asked for every component at every frame (starts, updates, drawing): the
  // walk up the parents is kept until something is shown, hidden or moved.
  const uint64_t clock = Component::activationClock_;
  if (activeClock_ == clock) return activeInHierarchy_;
  bool active = true;
  for (const Object* o = this; o; o = o->parent_) {
    // An ancestor's answer from the same clock value already covers everything above it, so the
    // walk can stop there.
    if (o->activeClock_ == clock) {
      active = o->activeInHierarchy_;
      break;
    }
    if (!o->active_) {
      active = false;
      break;
    }
  }
  // The result is kept for this object alone; ancestors passed on the way fill their own cache
  // when asked.
  activeClock_ = clock;
  activeInHierarchy_ = active;
  return active;
}

glm::vec3 Object::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Object::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::mat4 Object::WorldMatrix() const {
  const uint64_t stamp = ChangeStamp();
  if (stamp != worldStamp_) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), local (1, 0, 0) lands at (7, 0, 0) in the parent. The recursion goes through the
    // parent's own cache, so siblings share its matrix.
    world_ = parent_ ? parent_->WorldMatrix() * local : local;
    worldStamp_ = stamp;
  }
  return world_;
}

glm::vec3 Object::Position() const {
  // The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Object::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Object::Rotation() const {
  // Normalized because rounding in a long chain of products would let the quaternion drift from
  // unit length.
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Object::SetRotation(const glm::quat& q) {
  // Solves parent * local = q for local. Under a parent turned 90 degrees about y, asking for that
  // same world rotation stores the identity.
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Object::EulerAngles() const { return QuatToEuler(Rotation()); }
void Object::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Object::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

uint64_t Object::ChangeStamp() const {
  // Every change takes a fresh, larger clock value, so the largest stamp on
  // the chain moves whenever any link of it changes.
  uint64_t stamp = 0;
  for (const Object* o = this; o; o = o->parent_) stamp = o->changeStamp_ > stamp ? o->changeStamp_ : stamp;
  return stamp;
}

glm::vec3 Object::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Object::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Object::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Object::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - Position();
  // A target this close gives no usable direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, up));
}

glm::vec3 Object::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Object::InverseTransformPoint(const glm::vec3& world) const {
  // This call must come before the stamp comparison: it brings worldStamp_ up to date. The inverse
  // is then computed when first needed for that stamp, so objects that are never asked don't pay
  // for it.
  const glm::mat4& m = WorldMatrix();
  if (inverseStamp_ != worldStamp_) {
    inverseWorld_ = glm::inverse(m);
    inverseStamp_ = worldStamp_;
  }
  return glm::vec3(inverseWorld_ * glm::vec4(world, 1.0f));
}

bool Object::SetParent(Object* parent, bool keepWorld) {
  // The same parent counts as success, and no stamp moves.
  if (parent == parent_) return true;
  // Starts at the new parent itself, so making an object its own parent is refused too, before
  // anything has changed.
  for (Object* p = parent; p; p = p->parent_) {
    if (p == this) return false;
  }
  // Read while parent_ is still the old parent; after the switch these getters would answer for
  // the new one.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  scene_->Unlink(*this);
  parent_ = parent;
  // The watcher is called from here while the object is in neither the new parent's children nor
  // the roots.
  Touch();
  ++Component::activationClock_;
  scene_->NoteStructureChange(this);
  if (parent) {
    parent->children_.push_back(this);
  } else {
    scene_->roots_.push_back(this);
  }
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // Divides the parent's scale out: world scale 2 under a parent of 4 becomes 0.5 locally. An
    // axis on which the parent's scale is 0 gets 0 instead of a division by zero.
    SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0));
  }
  return true;
}

Object* Object::FindChild(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

Object* Object::FindPath(std::string_view path) const {
  const Object* current = this;
  while (!path.empty() && current) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/Body//Arm" finds the same object as "Body/Arm", and an empty
    // path gives this object. A part without a match makes current null and ends the loop.
    if (!part.empty()) current = current->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(current);
}

Object* Object::FindDescendant(std::string_view name) const {
  for (Object* c : children_) {
    if (c->name_ == name) return c;
    // A child's whole subtree is searched before its next sibling, so a deeper match under an
    // earlier child wins over a direct child further along.
    if (Object* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

std::string Object::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Component& Object::AddComponent(std::unique_ptr<Component> c, std::string typeName) {
  Component& ref = *c;
  Attach(std::move(c), std::move(typeName), /*awakeNow=*/false);
  return ref;
}

void Object::AwakeAll() {
  // Index loops: Awake may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awake_) {
      // Set before the call, so an AwakeAll reached from inside Awake does not wake the component
      // twice.
      c->awake_ = true;
      c->Awake();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->AwakeAll();
}

Component* Object::GetComponentByName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->typeName_ == typeName) return c.get();
  }
  return nullptr;
}

void Object::Attach(std::unique_ptr<Component> c, std::string typeName, bool awakeNow) {
  assert(c && "null component");
  // Set before registration and Awake, because GetObject dereferences this pointer without a
  // check.
  c->object_ = this;
  c->typeName_ = typeName.empty() ? Registry().NameOf(*c) : std::move(typeName);
  // Taken before the move, which leaves c null; the component itself stays at the same address.
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(ref);
  scene_->NoteStructureChange(this);
  // A component that hears trigger reports changes which pairs physics forms.
  if (ref.hearsTriggers_) Touch();
  // False on the template path, where AwakeAll later wakes the component once its siblings and
  // children exist.
  if (awakeNow) {
    ref.awake_ = true;
    ref.Awake();
  }
}

}  // namespace engine
