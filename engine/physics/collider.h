// Collider: a box, sphere or capsule on a scene object, solid or a trigger.
//
// A solid collider blocks simulated rigid bodies; a trigger blocks nothing
// and reports: when a pair of colliders of which at least one is a trigger
// starts or stops overlapping, and a component of one of the two objects
// hears the other's tag (Component::HearsTriggersFrom), every component of
// both objects gets OnTriggerEnter / OnTriggerExit with the other collider
// (its tag is other.GetObject().Tag()). Reports arrive during the physics
// step at the start of a frame (physics_world.h tells the order).
//
// A collider follows its object's world transform, scale included: objects
// that code moves drive their colliders each step; objects never moved cost
// nothing per step beyond a comparison. The collider of a RigidBody's object
// is that body's shape (rigid_body.h).
//
// A disabled collider (SetEnabled(false)), or one on a hidden object, neither
// blocks nor reports, and the pairs it was in end without an exit report;
// removing its object does the same. Enabling it again reports fresh enters.
// Changes to shape, trigger flag and enabled state take effect at the next
// physics step.
//
// Template fields, common: "center" [x, y, z] (local offset, default 0),
// "isTrigger" (false), "enabled" (true).
//   "BoxCollider":     "size" [x, y, z] (1, 1, 1)
//   "SphereCollider":  "radius" (0.5)
//   "CapsuleCollider": "radius" (0.5), "height" (2, end to end, at least
//                      2 x radius), "direction" (0 = x, 1 = y, 2 = z; 1)
// Sizes are in the object's local units; the object's scale applies on top
// (a sphere or capsule takes the largest scale across its round axes).
//
// Not here: meshes as shapes, physics materials, layers, raycasts.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderShape Shape() const { return shape_; }

  // Trigger (reports, does not block) or solid (blocks bodies).
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // Local offset of the shape from its object's origin.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // Creation order among the scene's colliders; trigger reports are ordered by it.
  int64_t Order() const { return order_; }

  void Awake() override;
  void OnDestroy() override;
  void Load(Fields& fields) override;

 protected:
  explicit Collider(ColliderShape shape);
  // A shape value changed: rebuild at the next step.
  void Changed();
  void EnabledChanged() override;
  // Reads the fields of the concrete shape.
  virtual void LoadShape(Fields& fields) = 0;

 private:
  friend class PhysicsWorld;
  const ColliderShape shape_;
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  uint32_t version_ = 1;
  int64_t order_ = -1;
  PhysicsWorld* world_ = nullptr;  // set while registered
  PhysicsEntry* entry_ = nullptr;  // its collider's state in the world
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  // Full edge lengths in local units; each must be positive.
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

 protected:
  void LoadShape(Fields& fields) override;

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float Radius() const { return radius_; }
  // Must be positive.
  void SetRadius(float radius);

 protected:
  void LoadShape(Fields& fields) override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float Radius() const { return radius_; }
  // End-to-end length along the axis; a height below 2 x radius acts as a sphere.
  float Height() const { return height_; }
  // Axis of the capsule: 0 = local x, 1 = y, 2 = z.
  int Direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);

 protected:
  void LoadShape(Fields& fields) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
