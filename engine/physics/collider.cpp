/*
 * Holds what a collider should look like to the physics world and builds the Bullet shape for it.
 * A collider registers with its scene's world in Awake and leaves it in OnDestroy or its
 * destructor. In between, setters store a value and notify the world, which takes it up at its
 * next step. MakeShape turns the stored local sizes and the object's scale into a new Bullet
 * shape; the centre plays no part there.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

// Shapes thinner than this would break Bullet's margins; a collider on an
// object scaled to zero keeps this size instead.
constexpr float kMinExtent = 1e-4f;
// Upper limit for a box's margin, equal to Bullet's own default.
constexpr float kBoxMargin = 0.04f;

// The finite check is there for infinity, which would pass v > 0; NaN fails either way.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

// --- Collider ------------------------------------------------------------

Collider::Collider(ColliderShape shape) : shape_(shape) { SetUpdates(false); }

// world_ is set only while registered, so a collider that never woke or has already been removed
// skips this.
Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

// Leaves version_ alone: the flag is not part of the shape, and the entry keeps its own copy to
// compare.
void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  if (world_) world_->Changed(*this);
}

// The count goes up even before registration. It starts at 1 and a new entry's shapeVersion at 0,
// so the two differ from the start.
void Collider::Changed() {
  ++version_;
  if (world_) world_->Changed(*this);
}

void Collider::EnabledChanged() {
  if (world_) world_->Changed(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    LOG_ERROR("collider on '%s': center is not finite; kept", GetObject().Name().c_str());
    return;
  }
  center_ = center;
  Changed();
}

void Collider::Awake() { PhysicsWorld::Of(GetScene()).Add(*this); }

void Collider::OnDestroy() {
  if (world_) world_->Remove(*this);
}

// Values go straight into the members, past the setters, so the one Changed() at the end announces
// them together.
void Collider::Load(Fields& fields) {
  fields.Get("center", center_);
  fields.Get("isTrigger", isTrigger_);
  bool enabled = Enabled();
  fields.Get("enabled", enabled);
  SetEnabled(enabled);
  LoadShape(fields);
  Changed();
}

// --- Shapes --------------------------------------------------------------

void BoxCollider::SetSize(const glm::vec3& size) {
  if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) {
    LOG_ERROR("box collider on '%s': size (%g, %g, %g) must be positive; kept", GetObject().Name().c_str(),
              size.x, size.y, size.z);
    return;
  }
  size_ = size;
  Changed();
}

void BoxCollider::LoadShape(Fields& fields) {
  fields.Get("size", size_);
  if (!Positive(size_.x) || !Positive(size_.y) || !Positive(size_.z)) fields.Fail("size", "must be positive");
}

void SphereCollider::SetRadius(float radius) {
  if (!Positive(radius)) {
    LOG_ERROR("sphere collider on '%s': radius %g must be positive; kept", GetObject().Name().c_str(), radius);
    return;
  }
  radius_ = radius;
  Changed();
}

void SphereCollider::LoadShape(Fields& fields) {
  fields.Get("radius", radius_);
  if (!Positive(radius_)) fields.Fail("radius", "must be positive");
}

void CapsuleCollider::SetRadius(float radius) {
  if (!Positive(radius)) {
    LOG_ERROR("capsule collider on '%s': radius %g must be positive; kept", GetObject().Name().c_str(), radius);
    return;
  }
  radius_ = radius;
  Changed();
}

// Unlike the radius, zero is allowed: MakeShape then makes a sphere.
void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height) || height < 0.0f) {
    LOG_ERROR("capsule collider on '%s': height %g must not be negative; kept", GetObject().Name().c_str(),
              height);
    return;
  }
  height_ = height;
  Changed();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    LOG_ERROR("capsule collider on '%s': direction %d is not 0, 1 or 2; kept", GetObject().Name().c_str(), axis);
    return;
  }
  direction_ = axis;
  Changed();
}

void CapsuleCollider::LoadShape(Fields& fields) {
  fields.Get("radius", radius_);
  fields.Get("height", height_);
  fields.Get("direction", direction_);
  if (!Positive(radius_)) fields.Fail("radius", "must be positive");
  if (!std::isfinite(height_) || height_ < 0.0f) fields.Fail("height", "must not be negative");
  if (direction_ < 0 || direction_ > 2) fields.Fail("direction", "must be 0 (x), 1 (y) or 2 (z)");
}

// --- Bullet shapes -------------------------------------------------------

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const glm::vec3& scale) {
  // Mirrored scales count by size and zero is lifted to the minimum: (-2, 0, 1) becomes (2,
  // 0.0001, 1).
  const glm::vec3 s = glm::max(glm::abs(scale), glm::vec3(kMinExtent));
  switch (collider.Shape()) {
    case ColliderShape::Box: {
      // The cast relies on each concrete class passing its own ColliderShape to the constructor;
      // shape_ is const afterwards.
      const auto& box = static_cast<const BoxCollider&>(collider);
      // Size (1, 0.1, 1) at scale 1 gives halves (0.5, 0.05, 0.5), hence a margin of 0.025 below.
      const glm::vec3 half = glm::max(box.Size() * s * 0.5f, glm::vec3(kMinExtent));
      auto shape = std::make_unique<btBoxShape>(ToBt(half));
      // The margin lies inside the box; thin boxes need a thinner one.
      shape->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
      return shape;
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // Radius 0.5 under scale (1, 3, 2) gives 1.5.
      const float r = std::max(sphere.Radius() * std::max({s.x, s.y, s.z}), kMinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int axis = capsule.Direction();
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      // The straight part must use this scaled radius. Radius 0.5 and height 2 along y give a
      // straight part of 1 at scale 1; at scale (3, 1, 1) r is 1.5, 2 - 3 is negative, and a
      // sphere remains.
      const float r = std::max(capsule.Radius() * across, kMinExtent);
      // Bullet's height is the straight part between the two caps.
      const float straight = std::max(capsule.Height() * s[axis] - 2.0f * r, 0.0f);
      // Bullet's plain capsule runs along y, so x and z need their own classes.
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
  }
  // Reached only for a value outside the enum; callers still get a shape, not null.
  return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace engine
