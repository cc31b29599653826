/*
 * Keeps one body's settings and queues its pushes; the simulating itself happens in PhysicsWorld.
 * Setters for settings check the value, store it and raise version_. Forces, torques and
 * velocities go into pushes_ in call order, but only while entry_ is set. Awake registers the body
 * with its scene's world, and OnDestroy or the destructor takes it out again.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Covers a body that goes without OnDestroy; world_ is set only while registered, so an
// unregistered body skips the call.
RigidBody::~RigidBody() {
  if (world_) world_->Remove(*this);
}

void RigidBody::Changed() { ++version_; }

void RigidBody::SetMass(float kilograms) {
  // The finite test is needed beside the sign test: NaN <= 0 is false, so NaN would otherwise be
  // stored.
  if (!std::isfinite(kilograms) || kilograms <= 0.0f) {
    LOG_ERROR("rigid body on '%s': mass %g must be positive; kept", GetObject().Name().c_str(), kilograms);
    return;
  }
  mass_ = kilograms;
  Changed();
}

void RigidBody::SetUseGravity(bool on) {
  useGravity_ = on;
  Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  Changed();
}

void RigidBody::SetConstraints(Freeze frozen) {
  // Bits outside the six axes are dropped because Simulated() compares with Freeze::All exactly:
  // 0x7f would differ from 0x3f and count as not fully frozen.
  constraints_ = frozen & Freeze::All;
  Changed();
}

void RigidBody::SetDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    LOG_ERROR("rigid body on '%s': drag %g must not be negative; kept", GetObject().Name().c_str(), drag);
    return;
  }
  drag_ = drag;
  Changed();
}

void RigidBody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    LOG_ERROR("rigid body on '%s': angular drag %g must not be negative; kept", GetObject().Name().c_str(), drag);
    return;
  }
  angularDrag_ = drag;
  Changed();
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    LOG_ERROR("rigid body on '%s': force is not finite; ignored", GetObject().Name().c_str());
    return;
  }
  // Without an entry the push is dropped rather than kept, so nothing piles up to fire later.
  if (entry_) pushes_.push_back(Push{PushKind::Force, mode, force});
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    LOG_ERROR("rigid body on '%s': torque is not finite; ignored", GetObject().Name().c_str());
    return;
  }
  if (entry_) pushes_.push_back(Push{PushKind::Torque, mode, torque});
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    LOG_ERROR("rigid body on '%s': velocity is not finite; ignored", GetObject().Name().c_str());
    return;
  }
  // Stored at once, so Velocity() returns the new value before the next step and even without an
  // entry; the queued request is what carries it to the simulation.
  velocity_ = velocity;
  if (entry_) pushes_.push_back(Push{PushKind::SetVelocity, ForceMode::VelocityChange, velocity});
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
  if (!Finite(velocity)) {
    LOG_ERROR("rigid body on '%s': angular velocity is not finite; ignored", GetObject().Name().c_str());
    return;
  }
  angularVelocity_ = velocity;
  if (entry_) pushes_.push_back(Push{PushKind::SetAngularVelocity, ForceMode::VelocityChange, velocity});
}

void RigidBody::Awake() { PhysicsWorld::Of(GetScene()).Add(*this); }

void RigidBody::OnDestroy() {
  if (world_) world_->Remove(*this);
}

void RigidBody::Load(Fields& fields) {
  fields.Get("mass", mass_);
  if (!std::isfinite(mass_) || mass_ <= 0.0f) fields.Fail("mass", "must be positive");
  fields.Get("useGravity", useGravity_);
  fields.Get("isKinematic", isKinematic_);
  fields.Get("drag", drag_);
  fields.Get("angularDrag", angularDrag_);
  if (!std::isfinite(drag_) || drag_ < 0.0f) fields.Fail("drag", "must not be negative");
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0.0f) fields.Fail("angularDrag", "must not be negative");

  bool all = false;
  fields.Get("freezeAll", all);
  struct Axis {
    const char* name;
    Freeze bit;
  };
  static const Axis kAxes[] = {
      {"freezePositionX", Freeze::PositionX}, {"freezePositionY", Freeze::PositionY},
      {"freezePositionZ", Freeze::PositionZ}, {"freezeRotationX", Freeze::RotationX},
      {"freezeRotationY", Freeze::RotationY}, {"freezeRotationZ", Freeze::RotationZ},
  };
  // The axis flags only add to this start value, so an axis set to false does not free it under
  // freezeAll. With freezeAll off, freezePositionY and freezeRotationX give 0x02 | 0x08 = 0x0a.
  Freeze frozen = all ? Freeze::All : Freeze::None;
  for (const Axis& axis : kAxes) {
    // Declared inside the loop so that one axis's true cannot carry over to the next.
    bool on = false;
    fields.Get(axis.name, on);
    if (on) frozen = frozen | axis.bit;
  }
  constraints_ = frozen;
  Changed();
}

}  // namespace engine
